// What the suite's installer left in its INI file (industry edition, application type, rebranding)
// and what the console derives from it: the product title, the edition record, and small system
// utilities of the same kind (DPI factor, ending the suite's client-cache process).
#pragma once

#include <QString>

class QWidget;

namespace qv::framework {

inline const QString kDefaultProductTitle = QStringLiteral("宁伽QAV锐阁版曜岚报表");

struct EditionInfo
{
    qint32 AppType = 0;
    QString AppName;
    bool OEM = false;
    QString IconPath;
};

// At most 254 characters; the default when the file or the key is missing.
QString ReadIniString(const QString &file, const QString &section, const QString &key, const QString &defaultValue);
// The suite's system directory, without a trailing "/".
QString GetSystemDir();
// GetSystemDir() + "/QAVCOM/".
QString GetComDirectory();
QString suiteIniPath();

void QAV_industryType(qint16 &industryID, QString &industryName, qint16 &demo);
qint32 QAV_GetAppType();
EditionInfo GetEditionInfo();
qint32 QAV_HangYeType();
QString GetEditionName(qint32 appType);
QString GetProductTitle();
// 96 / the screen's pixels per inch of the widget (horizontal or vertical).
double GetDpiFactor(const QWidget *widget, bool horizontal);
// Ends this user's processes of the suite's client-cache program.
void KillClientCacheProcesses() noexcept;

namespace Internal {
void resetInstallInfo(); // forget the edition record (tests)
}

} // namespace qv::framework

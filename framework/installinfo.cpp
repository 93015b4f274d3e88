/*
 * Reads the suite's INI file in the QAVCOM folder under the system directory and derives the
 * industry edition, the application type and the product title from it. INI texts pass through
 * conversion helpers that raise ComError on overflow or on non-numeric text. Each public reader
 * catches that error, shows a located message box, and returns 0 or leaves its outputs as they
 * were. The edition record is cached after the first successful read.
 */
#include "framework/installinfo.h"

#include "platform/com/comerror.h"
#include "platform/settings/configroot.h"
#include "platform/settings/privateprofile.h"
#include "platform/system/processcontrol.h"
#include "platform/ui/messagepresenter.h"
#include "platform/ui/screenmetrics.h"

#include <QRegularExpression>
#include <QWidget>
#include <cmath>

namespace qv::framework {

using namespace qv::platform;

namespace {

// Filled only by a successful QAV_GetAppType; mEditionLoaded guards it, and mAppTypeErrorShown
// keeps its error to one message.
EditionInfo mEditionInfo;
bool mEditionLoaded = false;
bool mAppTypeErrorShown = false;

const QString kIndustry = QStringLiteral("industry");
const QString kVersion = QStringLiteral("Version");
const QString kInstallInfoSource = QStringLiteral("QvMain.InstallInfo");

void showLocatedError(const QString &location, const QString &description)
{
    MessagePresenter::current()->show(QStringLiteral("位于：") + location + QStringLiteral("\r\n明细：") + description,
                                      QStringLiteral("错误"), MessagePresenter::Icon::Information,
                                      MessagePresenter::Buttons::OK);
}

// The number at the start of the text (blanks skipped), 0 when there is none.
double leadingNumber(const QString &text)
{
    // Accepts a numeric prefix: " 12abc" gives 12, "abc" gives 0, ".5e1x" gives 5.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?"));
    const auto m = number.match(text);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

qint16 toInteger16(double value)
{
    // nearbyint in the default rounding mode rounds halves to even, so 2.5 gives 2 and 3.5 gives
    // 4; a value still beyond the 16-bit range after rounding raises overflow.
    const double rounded = std::nearbyint(value);
    if (rounded < -32768 || rounded > 32767)
        raiseError(err::Overflow, kInstallInfoSource, QStringLiteral("溢出"));
    return qint16(rounded);
}

// The nearest 32-bit integer; overflow beyond.
qint32 toInteger32(double value)
{
    const double rounded = std::nearbyint(value);
    if (rounded < -2147483648.0 || rounded > 2147483647.0)
        raiseError(err::Overflow, kInstallInfoSource, QStringLiteral("溢出"));
    return qint32(rounded);
}

// The whole text as a number: anything else is a type mismatch.
qint32 toLong(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Unlike leadingNumber, this treats "12abc" as a type mismatch.
    if (!ok)
        raiseError(err::TypeMismatch, kInstallInfoSource, QStringLiteral("类型不匹配"));
    return toInteger32(value);
}

bool toBoolean(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // Any other text must be a whole number: "2" is true, "0" false, "yes" a type mismatch.
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok)
        raiseError(err::TypeMismatch, kInstallInfoSource, QStringLiteral("类型不匹配"));
    return value != 0.0;
}

QString iniValue(const QString &section, const QString &key, const QString &defaultValue)
{
    return ReadIniString(suiteIniPath(), section, key, defaultValue);
}

} // namespace

QString ReadIniString(const QString &file, const QString &section, const QString &key, const QString &defaultValue)
{
    return readPrivateProfileString(file, section, key, defaultValue);
}

QString GetSystemDir()
{
    QString dir = suiteSystemDir().trimmed();
    // Trailing slashes are cut while more than one character remains, so "C:/QAV//" gives "C:/QAV"
    // and "/" stays "/".
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}

QString GetComDirectory()
{
    return GetSystemDir() + QStringLiteral("/QAVCOM/");
}

QString suiteIniPath()
{
    return GetComDirectory() + QStringLiteral("QAVBaseScheme.ini");
}

void QAV_industryType(qint16 &industryID, QString &industryName, qint16 &demo)
{
    try {
        // An error stops the remaining reads and leaves their outputs untouched, e.g. an
        // industryID of "99999" overflows, shows the message, and none of the three outputs
        // changes.
        industryID = toInteger16(leadingNumber(iniValue(kIndustry, QStringLiteral("industryID"), QStringLiteral("0"))));
        industryName = iniValue(kIndustry, QStringLiteral("industryName"), QString()).trimmed();
        demo = toInteger16(leadingNumber(iniValue(kIndustry, QStringLiteral("Demo"), QStringLiteral("0"))));
    } catch (const ComError &e) {
        showLocatedError(QStringLiteral("QAV_industryType"), e.description());
    }
}

QString GetEditionName(qint32 appType)
{
    switch (appType) {
    case 0:
        return QStringLiteral("宁伽QAV锐阁版标准版");
    case 1:
        return QStringLiteral("宁伽QAV锐阁版业务版");
    case 2:
        return QStringLiteral("宁伽QAV锐阁版财务版");
    case 11:
        return QStringLiteral("宁伽QAV锐阁版专业版");
    case 12:
        return QStringLiteral("宁伽QAV锐阁版网络版");
    default:
        return QStringLiteral("Version Unknown");
    }
}

qint32 QAV_GetAppType()
{
    if (mEditionLoaded)
        return mEditionInfo.AppType;
    try {
        // The record is built locally, so a failure leaves mEditionInfo as it was and caches
        // nothing.
        EditionInfo info;
        info.AppType = toLong(iniValue(kVersion, QStringLiteral("AppType"), QStringLiteral("0")));
        // OEM defaults to false; with OEM the name comes from the file with its line breaks
        // removed and the icon path is fixed, otherwise the name comes from the edition table by
        // AppType.
        info.OEM = toBoolean(iniValue(kVersion, QStringLiteral("OEM"), QStringLiteral("0")));
        if (info.OEM) {
            info.AppName = iniValue(kVersion, QStringLiteral("AppName"), QString()).remove(QStringLiteral("\r\n"));
            info.IconPath = GetComDirectory() + QStringLiteral("bmp/QAV.ico");
        } else {
            info.AppName = GetEditionName(info.AppType);
        }
        mEditionInfo = info;
        mEditionLoaded = true;
        return info.AppType;
    } catch (const ComError &e) {
        // A broken INI value is shown once per process; the file is read again on the next call.
        if (!mAppTypeErrorShown) {
            mAppTypeErrorShown = true;
            showLocatedError(QStringLiteral("QAV_GetAppType"), e.description());
        }
        return 0;
    }
}

EditionInfo GetEditionInfo()
{
    // Called for its side effect; after a failed first read the default record (AppType 0, empty
    // name) is returned.
    QAV_GetAppType();
    return mEditionInfo;
}

qint32 QAV_HangYeType()
{
    try {
        // Here an overflow shows its message on every call, unlike QAV_GetAppType.
        return toInteger32(leadingNumber(iniValue(kVersion, QStringLiteral("HangYeType"), QStringLiteral("0"))));
    } catch (const ComError &e) {
        showLocatedError(QStringLiteral("QAV_HangYeType"), e.description());
        return 0;
    }
}

QString GetProductTitle()
{
    qint16 id = 0;
    qint16 demo = 0;
    QString name;
    QAV_industryType(id, name, demo);
    // Only a nonzero industry id with a name gives the title; one trailing NUL character is cut
    // first, and a name that was only that NUL falls back to the default.
    if (id != 0 && !name.isEmpty()) {
        if (name.back() == QChar(0))
            name.chop(1);
        if (!name.isEmpty())
            return name;
    }
    // No industry edition, or one without a name: the default title.
    return kDefaultProductTitle;
}

double GetDpiFactor(const QWidget *, bool horizontal)
{
    return ScreenMetrics::current().dpiFactor(horizontal);
}

void KillClientCacheProcesses() noexcept
{
    try {
        // The name is searched both with and without its extension, each time with 2000 as the
        // wait passed to terminateProcesses.
        terminateProcesses(findOwnProcesses(QStringLiteral("N5ClientCache.exe")), 2000);
        terminateProcesses(findOwnProcesses(QStringLiteral("N5ClientCache")), 2000);
    } catch (...) {
        // a process that cannot be ended is left to end with the session
    }
}

namespace Internal {
void resetInstallInfo()
{
    // The once-only error flag is cleared too, so the next failure shows its message again.
    mEditionInfo = EditionInfo();
    mEditionLoaded = false;
    mAppTypeErrorShown = false;
}
} // namespace Internal

} // namespace qv::framework

#include "framework/loginhelper.h"

#include "framework/foundation.h"
#include "framework/handover.h"
#include "framework/session.h"
#include "framework/shared.h"
#include "platform/com/dispatch.h"
#include "platform/settings/settingsstore.h"

#include <QUrl>

namespace qv::framework {

using namespace qv::platform;

namespace {
const QString kMutex = QStringLiteral("QAVNetControl.Mutex");
}

qint32 QVLoginHelper::TaskExec(qint32 lSubSysID, const QString &cFuncId, const QString &, qint16 iLockType,
                               qint16 iYear, qint16 iPeriod, const QVariant &lRowID)
{
    try {
        const QString station = GetWorkstationKey();
        const QString props = GetSharedProp(QStringLiteral("PropsString")).toString();
        ComPtr mutex = CreateObjectEx(kMutex, true);
        QVariantList args{props, lSubSysID, cFuncId, station, iLockType, iYear, iPeriod};
        if (lRowID.isValid())
            args << lRowID;
        return dispatch::callByRef(mutex.get(), QStringLiteral("TaskExec"), args).toInt();
    } catch (const ComError &e) {
        gErrHandler().reportError(e);
        return 0;
    }
}

int QVLoginHelper::BusTaskExec(int lSubSysID, const QString &cFuncId, int iLockType, int iYear, int iPeriod,
                               const QString &lRowID)
{
    return TaskExec(lSubSysID, cFuncId, QString(), qint16(iLockType), qint16(iYear), qint16(iPeriod),
                    lRowID.isEmpty() || lRowID == QLatin1String("-1") ? QVariant() : QVariant(lRowID));
}

bool QVLoginHelper::CommitTask(qint32 lTaskID)
{
    try {
        const QString props = GetSharedProp(QStringLiteral("PropsString")).toString();
        ComPtr mutex = CreateObjectEx(kMutex, true);
        QVariantList args{props, lTaskID};
        return dispatch::callByRef(mutex.get(), QStringLiteral("CommitTask"), args).toBool();
    } catch (const ComError &e) {
        gErrHandler().reportError(e);
        return false;
    }
}

bool QVLoginHelper::KillTaskByUserID()
{
    try {
        const QString props = GetSharedProp(QStringLiteral("PropsString")).toString();
        ComPtr mutex = CreateObjectEx(kMutex, true);
        QVariantList args{props, GetComputerNameUpper()};
        return dispatch::callByRef(mutex.get(), QStringLiteral("KillTaskByUserID"), args).toBool();
    } catch (const ComError &e) {
        gErrHandler().reportError(e);
        return false;
    }
}

QString portalAddressFor(int index)
{
    if (index == 0)
        return portalHomeAddress();
    if (index != 1)
        return QString();
    // Every error on this path is ignored; a value that cannot be read stays empty.
    QString userNumber;
    QString company;
    try {
        userNumber = platform::getSetting(QStringLiteral("QAV"), QStringLiteral("Portal"), QStringLiteral("UserNumber"));
    } catch (...) {
    }
    try {
        ComPtr profile = gObjectFactory().create(QStringLiteral("QAVWYSBase.SystemProfile"));
        company = dispatch::call(profile.get(), QStringLiteral("GetProfile"),
                                 {GetPropsString(), QStringLiteral("General"), QStringLiteral("CompanyName")})
                      .toString();
    } catch (...) {
    }
    // The values are percent-encoded: a company name may hold "&", "#" or blanks.
    return portalLoginAddress() + QStringLiteral("?userName=")
        + QString::fromLatin1(QUrl::toPercentEncoding(userNumber)) + QStringLiteral("&realName=")
        + QString::fromLatin1(QUrl::toPercentEncoding(company));
}

bool clsMain::LoginQavInternet(qint16 Index)
{
    const QString address = portalAddressFor(Index);
    if (Index == 1) {
        try {
            openUrl(address);
        } catch (...) {
        }
    } else {
        openUrl(address);
    }
    return false;
}

} // namespace qv::framework

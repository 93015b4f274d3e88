#include "framework/loginhelper.h"

#include "framework/automationbus.h"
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
const QString kHelperSource = QStringLiteral("QVMain.QVLoginHelper");
}

namespace {

// One call of the task locks with the session's login property string in front of the arguments.
// Failures are reported and answer the given value: the component's callers see no error.
QVariant callTaskLocks(const QString &member, QVariantList args, const QVariant &onFailure)
{
    try {
        args.prepend(GetSharedProp(QStringLiteral("PropsString")).toString());
        ComPtr mutex = CreateObjectEx(kMutex, true);
        return dispatch::callByRef(mutex.get(), member, args);
    } catch (const ComError &e) {
        gErrHandler().reportError(e);
        return onFailure;
    }
}

} // namespace

qint32 QVLoginHelper::TaskExec(qint32 lSubSysID, const QString &cFuncId, const QString &, qint16 iLockType,
                               qint16 iYear, qint16 iPeriod, const QVariant &lRowID)
{
    // The station is always this console's workstation key, whatever the caller passed.
    QVariantList args{lSubSysID, cFuncId, GetWorkstationKey(), iLockType, iYear, iPeriod};
    if (lRowID.isValid())
        args << lRowID;
    return callTaskLocks(QStringLiteral("TaskExec"), args, 0).toInt();
}

int QVLoginHelper::BusTaskExec(int lSubSysID, const QString &cFuncId, int iLockType, int iYear, int iPeriod,
                               const QString &lRowID)
{
    return replyErrorsToBus(this, [&] {
        const qsizetype held = requireBusText(kHelperSource, QStringLiteral("cFuncId"), cFuncId)
            + requireBusText(kHelperSource, QStringLiteral("lRowID"), lRowID);
        return serveInTurn(this, kHelperSource, held, [=, this] {
            const QVariant rowId = lRowID.isEmpty() || lRowID == QLatin1String("-1") ? QVariant() : QVariant(lRowID);
            return QVariant(TaskExec(lSubSysID, cFuncId, QString(), qint16(iLockType), qint16(iYear), qint16(iPeriod),
                                     rowId));
        });
    }).toInt();
}

bool QVLoginHelper::BusCommitTask(int lTaskID)
{
    return replyErrorsToBus(this, [&] {
        return serveInTurn(this, kHelperSource, 0, [=, this] { return QVariant(CommitTask(lTaskID)); });
    }).toBool();
}

bool QVLoginHelper::BusKillTaskByUserID()
{
    return replyErrorsToBus(this, [&] {
        return serveInTurn(this, kHelperSource, 0, [this] { return QVariant(KillTaskByUserID()); });
    }).toBool();
}

bool QVLoginHelper::CommitTask(qint32 lTaskID)
{
    return callTaskLocks(QStringLiteral("CommitTask"), {lTaskID}, false).toBool();
}

bool QVLoginHelper::KillTaskByUserID()
{
    // The computer name alone, without the session suffix of the workstation key.
    return callTaskLocks(QStringLiteral("KillTaskByUserID"), {GetComputerNameUpper()}, false).toBool();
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
        // no stored number: the portal opens without one
    }
    try {
        ComPtr profile = gObjectFactory().create(QStringLiteral("QAVWYSBase.SystemProfile"));
        company = dispatch::call(profile.get(), QStringLiteral("GetProfile"),
                                 {GetPropsString(), QStringLiteral("General"), QStringLiteral("CompanyName")})
                      .toString();
    } catch (...) {
        // no company name: the portal opens without one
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
            // the portal is a courtesy: a browser that fails changes nothing
        }
    } else {
        openUrl(address);
    }
    return false;
}

} // namespace qv::framework

#include "moc_loginhelper.cpp"

/*
 * Publishes the login's values as named properties of a shared-property component created by
 * ProgID, and reads them back. PublishSession copies from a live login object. BuildLoginSession
 * parses a property string into a dictionary that PublishSessionDict writes, and RestoreSession
 * writes back a dictionary that ReadSession produced. Each of these four creates a new store
 * object and leaves it in gShareProps. The getters, GetMainService and ChangeSubID create their
 * own store and leave gShareProps as it is. The login helper and the main service are created on
 * first request and kept until resetSessionModule.
 */
#include "framework/session.h"

#include "framework/loginhelper.h"
#include "framework/mainservice.h"
#include "framework/propsstring.h"
#include "framework/shared.h"
#include "platform/com/comerror.h"
#include "platform/com/dispatch.h"

#include <QCoreApplication>

namespace qv::framework {

using namespace qv::platform;

// The store last created by PublishSession, PublishSessionDict, ReadSession or RestoreSession.
// PublishSessionDict sets it to null when no store can be created.
ComPtr gShareProps;
// Set only by PublishSession and RestoreSession; BuildLoginSession and PublishSessionDict leave it
// unchanged, and resetSessionModule returns it to 0.
qint32 gAcctID = 0;

namespace {

const QString kShareProps = QStringLiteral("QAVPropsMgr.ShareProps");
const QString kSessionSource = QStringLiteral("QvMain.Session");

ComPtr gLoginHelper;
ComPtr gMainService;

ComPtr createStore()
{
    // Raises when the store cannot be created, with the ProgID added to the error's description.
    return CreateObjectEx(kShareProps, true);
}

void addProperty(QObject *store, const QString &name, const QVariant &value)
{
    QVariantList args{sessionProcessId(), name, value};
    dispatch::callByRef(store, QStringLiteral("addproperty"), args);
}

void delProperty(QObject *store, const QString &name)
{
    // delproperty takes the same three arguments as addproperty, with the value slot left empty.
    QVariantList args{sessionProcessId(), name, QVariant()};
    dispatch::callByRef(store, QStringLiteral("delproperty"), args);
}

QVariant getProperty(QObject *store, const QString &name)
{
    return dispatch::call(store, QStringLiteral("GetProperty"), {sessionProcessId(), name});
}

QVariant loginHelperVariant()
{
    // Creates the login helper on first use.
    return objectVariant(static_cast<QObject *>(GetLoginHelper()));
}

// Where "SubID=" starts and where its value ends; raises as a failed text operation when no ";"
// follows the value.
std::pair<qsizetype, qsizetype> subIdValueSpan(const QString &props)
{
    const qsizetype p = props.indexOf(QStringLiteral("SubID="));
    // The ';' search starts at the '=' of "SubID=", which cannot match, so the first ';' after the
    // value ends it. Example: "A=1;SubID=07;" gives p 4, value start 10 and end 12, the span of
    // "07". Only the first exact-case "SubID=" counts.
    const qsizetype end = p < 0 ? -1 : props.indexOf(QLatin1Char(';'), p + 5);
    if (p < 0 || end < 0)
        raiseError(err::InvalidCall, kSessionSource,
                   QStringLiteral("登录属性串中找不到完整的 SubID 项"));
    return {p + 6, end};
}

} // namespace

qint32 sessionProcessId()
{
    return qint32(QCoreApplication::applicationPid());
}

void PublishSession(QObject *login)
{
    gShareProps = createStore();
    QObject *store = gShareProps.get();
    auto fromLogin = [&](const QString &property) { return dispatch::get(login, property); };
    // A failure reading any of the first eight values from the login, or writing one, raises and
    // leaves the new store partly filled.
    addProperty(store, QStringLiteral("UserName"), fromLogin(QStringLiteral("UserName")));
    addProperty(store, QStringLiteral("PropsString"), fromLogin(QStringLiteral("PropsString")));
    addProperty(store, QStringLiteral("LogStatus"), fromLogin(QStringLiteral("LogStatus")));
    addProperty(store, QStringLiteral("AcctName"), fromLogin(QStringLiteral("AcctName")));
    addProperty(store, QStringLiteral("QAVLogin"), loginHelperVariant());
    addProperty(store, QStringLiteral("AcctType"), fromLogin(QStringLiteral("AcctType")));
    // The login's SetupType is filed as Setuptype, the name that ReadSession and RestoreSession
    // use.
    addProperty(store, QStringLiteral("Setuptype"), fromLogin(QStringLiteral("SetupType")));
    addProperty(store, QStringLiteral("AcctID"), fromLogin(QStringLiteral("AcctID")));
    addProperty(store, QStringLiteral("UsedInZoltRpt"), qint16(1));
    for (const QString &name : {QStringLiteral("UUID"), QStringLiteral("IP"), QStringLiteral("MachineName")}) {
        try {
            addProperty(store, name, fromLogin(name));
        } catch (const ComError &) {
            // these three may be missing on the login component
        }
    }
    // AcctID is read from the login a second time and converted to a 32-bit integer for gAcctID.
    gAcctID = dispatch::convertArgument(fromLogin(QStringLiteral("AcctID")), QMetaType::fromType<qint32>()).toInt();
}

void PublishSessionDict(Dictionary *dict) noexcept
{
    // A store that cannot be created clears gShareProps and nothing is published.
    ComPtr store = CreateObjectEx(kShareProps, false);
    gShareProps = store;
    if (!store)
        return;
    // Each property is written on its own, so one failure drops only that property. A null dict or
    // a missing key publishes the default, for example AcctID as the text "-1".
    auto put = [&](const QString &name, const QString &key, const QVariant &defaultValue) {
        try {
            addProperty(store.get(), name, dict && dict->exists(key) ? dict->item(key) : defaultValue);
        } catch (...) {
            // every step is independent
        }
    };
    put(QStringLiteral("UserName"), QStringLiteral("UserName"), QString());
    put(QStringLiteral("PropsString"), QStringLiteral("PropsString"), QString());
    put(QStringLiteral("AcctName"), QStringLiteral("AcctName"), QString());
    put(QStringLiteral("LogStatus"), QStringLiteral("LogStatus"), qint16(0));
    try {
        addProperty(store.get(), QStringLiteral("QAVLogin"), loginHelperVariant());
    } catch (...) {
        // a store that cannot hold objects only loses the login service
    }
    put(QStringLiteral("AcctType"), QStringLiteral("AcctType"), QString());
    put(QStringLiteral("Setuptype"), QStringLiteral("SetupType"), QString());
    put(QStringLiteral("AcctID"), QStringLiteral("AcctID"), QStringLiteral("-1"));
    // Unlike PublishSession, this publishes SubID and AcctClosed but not IP or MachineName.
    put(QStringLiteral("SubID"), QStringLiteral("SubID"), QString());
    put(QStringLiteral("AcctClosed"), QStringLiteral("AcctClosed"), qint16(0));
    put(QStringLiteral("UUID"), QStringLiteral("UUID"), QString());
}

void BuildLoginSession(const QString &propsString, qint32 acctID, qint32 logStatus, const QString &acctName,
                       qint32 acctClosed) noexcept
{
    DictionaryPtr dict = newDictionary();
    const QString sep = QStringLiteral(";");
    dict->setItem(QStringLiteral("PropsString"), propsString);
    // A key absent from propsString yields "" rather than leaving the entry out, so "" is what
    // gets published for it.
    dict->setItem(QStringLiteral("UserName"), GetPropValue(propsString, QStringLiteral("UserName"), sep));
    dict->setItem(QStringLiteral("LogStatus"), logStatus);
    dict->setItem(QStringLiteral("AcctType"), GetPropValue(propsString, QStringLiteral("AcctType"), sep));
    dict->setItem(QStringLiteral("SetupType"), GetPropValue(propsString, QStringLiteral("SetupType"), sep));
    dict->setItem(QStringLiteral("AcctID"), acctID);
    dict->setItem(QStringLiteral("AcctName"), acctName);
    dict->setItem(QStringLiteral("SubID"), GetPropValue(propsString, QStringLiteral("SubID"), sep));
    dict->setItem(QStringLiteral("AcctClosed"), acctClosed);
    dict->setItem(QStringLiteral("UUID"), GetPropValue(propsString, QStringLiteral("UUID"), sep));
    PublishSessionDict(dict.get());
}

DictionaryPtr ReadSession()
{
    DictionaryPtr dict = newDictionary();
    // The store is created outside the loop's try, so failing to create it raises. Only a ComError
    // on a single property leaves that property out.
    gShareProps = createStore();
    static const QStringList names{"UserName", "PropsString", "LogStatus", "AcctName", "AcctType", "Setuptype",
                                   "AcctID",   "UUID",        "IP",        "MachineName", "QAVLogin"};
    for (const QString &name : names) {
        try {
            dict->setItem(name, getProperty(gShareProps.get(), name));
        } catch (const ComError &) {
            // a property the store cannot give is skipped
        }
    }
    // Example: with UUID, IP and MachineName all unreadable, eight remain and the dictionary is
    // returned; one more failure gives null. SubID and AcctClosed are never read.
    return dict->count() > 7 ? dict : DictionaryPtr();
}

void RestoreSession(Dictionary *dict)
{
    if (!dict)
        return;
    // Writes in the same order as PublishSession, and any failed write raises with the store
    // partly filled.
    gShareProps = createStore();
    QObject *store = gShareProps.get();
    for (const char *name : {"UserName", "PropsString", "LogStatus", "AcctName"})
        addProperty(store, QString::fromLatin1(name), dict->item(QString::fromLatin1(name)));
    // QAVLogin is always this process's own helper, never the dictionary's entry.
    addProperty(store, QStringLiteral("QAVLogin"), loginHelperVariant());
    for (const char *name : {"AcctType", "Setuptype", "AcctID", "UUID", "IP", "MachineName"})
        addProperty(store, QString::fromLatin1(name), dict->item(QString::fromLatin1(name)));
    gAcctID = dispatch::convertArgument(dict->item(QStringLiteral("AcctID")), QMetaType::fromType<qint32>()).toInt();
}

QVariant GetSharedProp(const QString &name)
{
    // Each read gets a new store; gShareProps is neither used nor changed.
    ComPtr store = createStore();
    return getProperty(store.get(), name);
}

QString GetPropsString() { return GetSharedProp(QStringLiteral("PropsString")).toString(); }
QString GetUserName() { return GetSharedProp(QStringLiteral("UserName")).toString(); }
QString GetAcctName() { return GetSharedProp(QStringLiteral("AcctName")).toString(); }
QString GetAcctID() { return GetSharedProp(QStringLiteral("AcctID")).toString(); }

bool IsLogStatus2()
{
    // A value that does not convert to a number reads as 0, so the answer is false.
    return GetSharedProp(QStringLiteral("LogStatus")).toInt() == 2;
}

QVLoginHelper *GetLoginHelper()
{
    if (!gLoginHelper)
        gLoginHelper = adopt(new QVLoginHelper);
    return static_cast<QVLoginHelper *>(gLoginHelper.get());
}

QVMainService *GetMainService()
{
    if (!gMainService) {
        // gMainService is set only after the service is published as QVMainApp. If publishing
        // raises, the next call starts over with a new service.
        ComPtr service = adopt(new QVMainService);
        ComPtr store = createStore();
        addProperty(store.get(), QStringLiteral("QVMainApp"), objectVariant(service));
        gMainService = service;
    }
    return static_cast<QVMainService *>(gMainService.get());
}

void ChangeSubID(const QString &subID)
{
    ComPtr store = createStore();
    const QString props = getProperty(store.get(), QStringLiteral("PropsString")).toString();
    // An incomplete SubID item raises here, before any write, so the store stays unchanged.
    // Example: "A=1;SubID=07;" with subID "12" becomes "A=1;SubID=12;".
    const auto [valueStart, end] = subIdValueSpan(props);
    const QString changed = props.left(valueStart) + subID + props.mid(end);
    delProperty(store.get(), QStringLiteral("PropsString"));
    addProperty(store.get(), QStringLiteral("PropsString"), changed);
    delProperty(store.get(), QStringLiteral("SubID"));
    addProperty(store.get(), QStringLiteral("SubID"), subID);
}

QString GetSubID()
{
    const QString props = GetPropsString();
    const auto [valueStart, end] = subIdValueSpan(props);
    return props.mid(valueStart, end - valueStart);
}

namespace Internal {
void resetSessionModule()
{
    // Only this process's references are dropped; properties already written to a store are not
    // deleted.
    gShareProps.reset();
    gLoginHelper.reset();
    gMainService.reset();
    gAcctID = 0;
}
} // namespace Internal

} // namespace qv::framework

#include "suite/QAVDemoFunc/demosession.h"

#include "platform/com/comerror.h"
#include "platform/com/componentregistry.h"
#include "platform/com/comptr.h"
#include "platform/com/dispatch.h"

#include <QCoreApplication>

namespace qv::suite::Internal {

using namespace qv::platform;

namespace {

QVariant sessionProperty(const QString &name)
{
    ComPtr store = ComponentRegistry::instance().create(QStringLiteral("QAVPropsMgr.ShareProps"));
    return dispatch::call(store.get(), QStringLiteral("GetProperty"),
                          {qint32(QCoreApplication::applicationPid()), name});
}

} // namespace

QString sessionPropsString()
{
    return sessionProperty(QStringLiteral("PropsString")).toString();
}

QObject *sessionMainService()
{
    QObject *service = variantObject(sessionProperty(QStringLiteral("QVMainApp")));
    if (!service)
        raiseError(91, QStringLiteral("QAVDemoFunc"), QStringLiteral("控制台的服务对象不存在"));
    return service;
}

QString accountConnectionString(const QString &propsString)
{
    const qsizetype open = propsString.indexOf(QLatin1Char('{'));
    const qsizetype close = propsString.indexOf(QLatin1Char('}'));
    if (open < 0 || close < open + 1)
        raiseError(err::InvalidCall, QStringLiteral("QAVDemoFunc"), QStringLiteral("登录信息中没有账套的连接"));
    const QString text = propsString.mid(open + 1, close - open - 1).trimmed();
    if (text.isEmpty())
        raiseError(err::InvalidCall, QStringLiteral("QAVDemoFunc"), QStringLiteral("登录信息中没有账套的连接"));
    return text;
}

} // namespace qv::suite::Internal

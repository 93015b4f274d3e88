/*
 * Reads per-process session properties from the shared-property component: the props string, the
 * main service object, and the account connection string that connectionStringInBraces takes from
 * the props string. sessionMainService raises ObjectNotSet when no object is stored.
 */
#include "suite/QAVDemoFunc/demosession.h"

#include "platform/com/comerror.h"
#include "platform/com/componentregistry.h"
#include "platform/com/comptr.h"
#include "platform/com/dispatch.h"
#include "suite/common/loginprops.h"

#include <QCoreApplication>

namespace qv::suite::Internal {

using namespace qv::platform;

namespace {

QVariant sessionProperty(const QString &name)
{
    // Creates a new component instance for each read; properties are keyed by this process's id
    // and the property name.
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
        raiseError(err::ObjectNotSet, QStringLiteral("QAVDemoFunc"), QStringLiteral("控制台的服务对象不存在"));
    return service;
}

QString accountConnectionString(const QString &propsString)
{
    return connectionStringInBraces(propsString, QStringLiteral("QAVDemoFunc"));
}

} // namespace qv::suite::Internal

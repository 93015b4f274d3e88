/*
 * Keeps named properties in one process-wide table keyed by process id and lower-cased name, and
 * publishes the plain values in it on the session bus. The first ShareProps created registers the
 * bus adaptor and a service name derived from this process's id. GetProperty answers from the
 * local table when it can and otherwise calls the adaptor of the owning process, which reads that
 * process's table.
 */
#include "suite/QAVPropsMgr/shareprops.h"

#include "platform/com/comerror.h"
#include "platform/com/comptr.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QHash>
#include <QPointer>

namespace qv::suite {

namespace {

const QString kSource = QStringLiteral("QAVPropsMgr.ShareProps");

// A property holds either a value or a guarded object pointer, never both; isObject says which.
struct Property
{
    QVariant value;
    QPointer<QObject> object;
    bool isObject = false;
};

QHash<QString, Property> &store()
{
    // One table serves the whole process and is shared by every ShareProps instance and the bus
    // adaptor.
    static QHash<QString, Property> properties;
    return properties;
}

QString keyOf(qint32 pid, const QString &name)
{
    // Names are case-insensitive within a process id: pid 42 with "User" or "USER" both give
    // "42|user".
    return QString::number(pid) + QLatin1Char('|') + name.toLower();
}

QString busNameOf(qint64 pid)
{
    return QStringLiteral("com.quorvel.QAVPropsMgr.p%1").arg(pid);
}

[[noreturn]] void raiseMissing(const QString &name)
{
    platform::raiseError(platform::err::InvalidCall, kSource, QStringLiteral("共享属性不存在: %1").arg(name));
}

void exportOnce()
{
    // done is set before the bus check, so export is not tried again when no session bus was
    // available.
    static bool done = false;
    if (done)
        return;
    done = true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    static SharePropsBusAdaptor adaptor;
    bus.registerObject(QStringLiteral("/ShareProps"), &adaptor, QDBusConnection::ExportScriptableSlots);
    bus.registerService(busNameOf(QCoreApplication::applicationPid()));
}

QVariant localProperty(qint32 pid, const QString &name)
{
    const auto it = store().constFind(keyOf(pid, name));
    if (it == store().constEnd())
        raiseMissing(name);
    // QPointer turns null once the object is destroyed, so a stale property hands back a null
    // object.
    if (it->isObject)
        return platform::objectVariant(it->object.data());
    return it->value;
}

} // namespace

ShareProps::ShareProps()
{
    exportOnce();
}

void ShareProps::addproperty(qint32 &processId, const QString &name, const QVariant &value)
{
    Property p;
    // The object is kept only through a guarded pointer; the store does not own it.
    p.isObject = platform::isObjectVariant(value);
    if (p.isObject)
        p.object = platform::variantObject(value);
    else
        p.value = value;
    store().insert(keyOf(processId, name), p);
}

QVariant ShareProps::GetProperty(qint32 processId, const QString &name)
{
    // This process's own id, or any id it has stored this name under, is served locally; only
    // other ids go over the bus.
    if (processId == qint32(QCoreApplication::applicationPid()) || store().contains(keyOf(processId, name)))
        return localProperty(processId, name);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        raiseMissing(name);
    QDBusMessage call = QDBusMessage::createMethodCall(busNameOf(processId), QStringLiteral("/ShareProps"),
                                                       QStringLiteral("com.quorvel.QAVPropsMgr"),
                                                       QStringLiteral("GetProperty"));
    call << processId << name;
    // The call blocks for at most five seconds. No reply, no such service or an error reply all
    // raise the missing-property error.
    const QDBusReply<QDBusVariant> reply = bus.call(call, QDBus::Block, 5000);
    if (!reply.isValid())
        raiseMissing(name);
    return reply.value().variant();
}

void ShareProps::delproperty(qint32 processId, const QString &name, const QVariant &)
{
    store().remove(keyOf(processId, name));
}

QDBusVariant SharePropsBusAdaptor::GetProperty(int processId, const QString &name)
{
    const auto it = store().constFind(keyOf(processId, name));
    // Once an error reply has been sent, Qt does not send the placeholder value returned below.
    if (it == store().constEnd() || it->isObject || !it->value.isValid()) {
        // Objects live in this process only; other processes see them as missing.
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("no such property: %1").arg(name));
        return QDBusVariant(QString());
    }
    return QDBusVariant(it->value);
}

} // namespace qv::suite

#include "moc_shareprops.cpp"

/*
 * Decides whether this console is the only instance by registering the service name on the session
 * bus with no queueing and no replacement. The owner exports its scriptable slots at the instance
 * path. A second console that finds the name taken calls ActivateWindowByTitle there, which hands
 * the title to the activator callback.
 */
#include "platform/bus/singleinstance.h"

#include "platform/bus/busnames.h"
#include "platform/bus/sessionbus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcBus, "qv.bus")

namespace qv::platform::bus {

SingleInstance &SingleInstance::instance()
{
    // A function-local static gives one object for the process, built on the first call.
    static SingleInstance single;
    return single;
}

bool SingleInstance::busAvailable() const
{
    return QDBusConnection::sessionBus().isConnected();
}

SingleInstance::Claim SingleInstance::claim()
{
    QDBusConnection bus = servingSessionBus();
    if (!bus.isConnected()) {
        qCInfo(lcBus, "no session bus: this console is the only instance and serves no other process");
        return Claim::NoBus;
    }
    QDBusConnectionInterface *iface = bus.interface();
    const auto reply = iface->registerService(kServiceName, QDBusConnectionInterface::DontQueueService,
                                              QDBusConnectionInterface::DontAllowReplacement);
    // A failed registration counts as OtherRuns only when the name is now held; any other failure
    // treats the bus as unusable.
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        if (iface->isServiceRegistered(kServiceName).value())
            return Claim::OtherRuns;
        qCWarning(lcBus, "could not own %s: %s", qPrintable(kServiceName), qPrintable(reply.error().message()));
        return Claim::NoBus;
    }
    bus.registerObject(kInstancePath, this, QDBusConnection::ExportScriptableSlots);
    return Claim::Owner;
}

bool SingleInstance::askOwnerToActivate(const QString &title)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kServiceName, kInstancePath, kInstanceInterface,
                                                       QStringLiteral("ActivateWindowByTitle"));
    call << title;
    // The call blocks for up to ten seconds; a timeout or an error reply counts as false.
    const QDBusReply<bool> reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
    return reply.isValid() && reply.value();
}

bool SingleInstance::ActivateWindowByTitle(const QString &title)
{
    // With no activator set, every request is answered false.
    return m_activator ? m_activator(title) : false;
}

} // namespace qv::platform::bus

#include "moc_singleinstance.cpp"

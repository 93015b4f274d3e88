/*
 * Reports facts about the machine and session, each read from the system unless a process-wide
 * override, guarded by one mutex, supplies it. Each getter copies the override and uses a field
 * only when it holds a value, so tests can fix single facts and leave the rest live.
 */
#include "platform/system/machineidentity.h"

#include <QFile>
#include <QHostAddress>
#include <QMutex>
#include <QNetworkInterface>
#include <QSysInfo>

namespace qv::platform {

namespace {

QMutex gOverrideMutex;
MachineIdentityOverride gOverride;

MachineIdentityOverride currentOverride()
{
    QMutexLocker lock(&gOverrideMutex);
    return gOverride;
}

// The kernel's value for "no audit session" ((u32)-1).
constexpr qint64 kNoAuditSession = 4294967295LL;

} // namespace

void setMachineIdentityOverride(const MachineIdentityOverride &values)
{
    QMutexLocker lock(&gOverrideMutex);
    gOverride = values;
}

void clearMachineIdentityOverride()
{
    setMachineIdentityOverride({});
}

QString computerName()
{
    if (const auto o = currentOverride().computerName)
        return *o;
    return QSysInfo::machineHostName();
}

qint64 sessionId()
{
    if (const auto o = currentOverride().sessionId)
        return *o;
    // When this file is unreadable, or holds no number, a negative one or the no-session value,
    // the result is 0.
    QFile f(QStringLiteral("/proc/self/sessionid"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const qint64 id = f.read(32).trimmed().toLongLong(&ok);
    return (ok && id >= 0 && id != kNoAuditSession) ? id : 0;
}

bool isRemoteSession()
{
    if (const auto o = currentOverride().remoteSession)
        return *o;
    // Any one of these variables set and non-empty marks the session as remote.
    for (const char *name : {"SSH_CONNECTION", "SSH_CLIENT", "SSH_TTY"}) {
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    }
    return false;
}

QString localIpAddress()
{
    if (const auto o = currentOverride().localIpAddress)
        return *o;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const auto flags = iface.flags();
        // Down and loopback interfaces are skipped; the first IPv4 address found, in Qt's
        // interface order, is returned, else empty text.
        if (!flags.testFlag(QNetworkInterface::IsUp) || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const auto entries = iface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLoopback())
                return ip.toString();
        }
    }
    return QString();
}

} // namespace qv::platform

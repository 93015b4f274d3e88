// Identity of this machine and of the user's login session, as the console writes it into the
// login record and reports it to the middle tier: computer name, session id, remote login, address.
// Tests (and a deployment that must pin a value) can override each value.
#pragma once

#include <QString>
#include <optional>

namespace qv::platform {

// Values that replace what the system reports; an unset field keeps the system's value.
struct MachineIdentityOverride
{
    std::optional<QString> computerName;
    std::optional<qint64> sessionId;
    std::optional<bool> remoteSession;
    std::optional<QString> localIpAddress;
};

// Replaces any earlier override.
void setMachineIdentityOverride(const MachineIdentityOverride &values);
void clearMachineIdentityOverride();

// The host name as the system reports it (callers upper-case it where the login record needs it);
// empty when it cannot be obtained.
QString computerName();

// The id of the login session this process belongs to: the audit session id of the kernel
// (/proc/self/sessionid); 0 when there is none (unset, or not a login session).
qint64 sessionId();

// True for a remote login: the process runs under SSH (SSH_CONNECTION, SSH_CLIENT or SSH_TTY is
// set, which also covers X11 forwarded over SSH). A local desktop or console session gives False.
bool isRemoteSession();

// The first IPv4 address, not loopback, of an interface that is up; empty when there is none.
QString localIpAddress();

} // namespace qv::platform

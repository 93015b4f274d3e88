// One console per user session: owning the well-known bus name decides that this process is the
// only instance. A later process asks the owner, over the bus, to bring its top-level window of an
// exact title to the front; the owner answers whether it found one.
#pragma once

#include <QObject>
#include <functional>

namespace qv::platform::bus {

class SingleInstance : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.quorvel.QAVZOLTRptMain.Instance")
public:
    enum class Claim {
        Owner,       // this process owns the name: the only instance
        NoBus,       // no session bus: the only instance, serving no other process
        OtherRuns    // another process owns the name
    };

    static SingleInstance &instance();

    // Tries to own the name; on success also serves the activation request.
    Claim claim();
    // Asks the owner to activate its window of that exact title; False when it has none or the
    // owner cannot be reached.
    bool askOwnerToActivate(const QString &title);

    // How this process activates its window of a title when asked (set by the console).
    using Activator = std::function<bool(const QString &title)>;
    void setActivator(Activator activator) { m_activator = std::move(activator); }

    bool busAvailable() const;

public Q_SLOTS:
    Q_SCRIPTABLE bool ActivateWindowByTitle(const QString &title);

private:
    SingleInstance() = default;
    Activator m_activator;
};

} // namespace qv::platform::bus

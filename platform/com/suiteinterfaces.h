// Interfaces that the suite's components and the console implement for each other, besides calls
// by member name: a function component's console interface, and the listener a caller may hand
// over when it asks the console to host a control. "Does not implement" = qobject_cast gives null.
#pragma once

#include <QObject>
#include <QString>

namespace qv::platform {

class Dictionary;

// Required of every function component the console launches through its automation service.
class IBizConsole
{
public:
    virtual ~IBizConsole() = default;
    // The suite subsystem the function belongs to ("cg", "xs", "gl", ...).
    virtual QString SubSystemName() = 0;
    virtual QString PeriodCaption() = 0;
    // Starts the function with the launch dictionary; the component is expected to call the
    // service's ShowForm back to open its window.
    virtual void RunFunction(Dictionary *params, QObject *mainService) = 0;
    // Called before RunFunction on the first entry into the subsystem in this process.
    virtual void InitSubSystem() = 0;
};

// Optional listener of a hosted control's window while it loads.
class IEventListener
{
public:
    virtual ~IEventListener() = default;
    // Only True goes on; anything else closes the window before the control is shown.
    virtual bool OnControlAdded(QObject *container, QObject *thisForm) = 0;
    // True makes the window visible; False closes it.
    virtual bool OnShown() = 0;
};

// A listener that also implements this takes over showing the control.
class INoShowListener
{
public:
    virtual ~INoShowListener() = default;
};

} // namespace qv::platform

#define QvIBizConsole_iid "com.quorvel.IBizConsole/DC1EEDC8-AFB6-486A-A64F-9E97A176740A"
#define QvIEventListener_iid "com.quorvel.IEventListener/7CBB72CC-8011-4EF4-A51C-BB0FB8510E5F"
#define QvINoShowListener_iid "com.quorvel.INoShowListener/8F36A4DD-D6EB-4BE9-BA19-AFDB57175202"
Q_DECLARE_INTERFACE(qv::platform::IBizConsole, QvIBizConsole_iid)
Q_DECLARE_INTERFACE(qv::platform::IEventListener, QvIEventListener_iid)
Q_DECLARE_INTERFACE(qv::platform::INoShowListener, QvINoShowListener_iid)

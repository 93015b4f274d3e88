// The suite's timer service, "QAVTimerSrv.TimerSrv": timers that tick every n seconds on the
// thread's event loop; components connect to the Tick signal of the one service object that the
// console hands out.
#pragma once

#include "platform/com/componentplugin.h"

#include <QHash>

class QTimer;

namespace qv::suite {

class TimerSrv : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxSeconds = 24 * 60 * 60;

    // Starts a timer ticking every `seconds` seconds and returns its id (> 0, never reused in the
    // process). ComError 5 for a count below 1 or above a day.
    Q_INVOKABLE qint32 StartTimer(qint32 seconds);
    // Stops the timer and sets the id to 0; an id that is not running is left alone (and zeroed).
    Q_INVOKABLE void StopTimer(qint32 &timerID);
    // How many timers run now.
    Q_INVOKABLE int TimerCount() const { return int(m_timers.size()); }

Q_SIGNALS:
    // One tick of a running timer.
    void Tick(qint32 timerID);

private:
    QHash<qint32, QTimer *> m_timers;
};

class TimerSrvPlugin : public platform::SimpleComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvComponentPlugin_iid FILE "QAVTimerSrv.json")
    Q_INTERFACES(qv::platform::ComponentPlugin)
public:
    TimerSrvPlugin() { add<TimerSrv>(QStringLiteral("QAVTimerSrv.TimerSrv")); }
};

} // namespace qv::suite

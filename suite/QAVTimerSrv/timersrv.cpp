/*
 * StartTimer creates a QTimer owned by the service, keyed in m_timers by an id from one
 * process-wide atomic counter, and forwards its timeout as Tick(id); StopTimer removes the entry
 * and schedules the timer's deletion.
 */
#include "suite/QAVTimerSrv/timersrv.h"

#include "platform/com/comerror.h"

#include <QTimer>
#include <atomic>

namespace qv::suite {

using namespace qv::platform;

namespace {
std::atomic<qint32> gNextTimerId{1};
}

qint32 TimerSrv::StartTimer(qint32 seconds)
{
    if (seconds < 1 || seconds > kMaxSeconds)
        raiseError(err::InvalidCall, QStringLiteral("QAVTimerSrv.TimerSrv"),
                   QStringLiteral("定时间隔必须在 1 到 %1 秒之间：%2").arg(kMaxSeconds).arg(seconds));
    const qint32 id = gNextTimerId++;
    auto *timer = new QTimer(this);
    // At the upper bound of 86400 seconds this is 86,400,000 ms, inside the range of qint32, which
    // the check above guarantees.
    timer->setInterval(seconds * 1000);
    timer->setTimerType(Qt::CoarseTimer);
    connect(timer, &QTimer::timeout, this, [this, id] { Q_EMIT Tick(id); });
    m_timers.insert(id, timer);
    timer->start();
    return id;
}

void TimerSrv::StopTimer(qint32 &timerID)
{
    if (QTimer *timer = m_timers.take(timerID)) {
        timer->stop();
        timer->deleteLater();
    }
    timerID = 0;
}

} // namespace qv::suite

#include "moc_timersrv.cpp"

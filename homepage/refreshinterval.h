// The information board's auto-refresh: the stored interval setting, the one grammar that both the
// settings dialog and the reading of the stored text use, and the one-second timer with its tick
// count that calls the board's refresh.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QTimer;

namespace qv::homepage {

// Per-user setting: the interval in minutes, "0" for off (also when the key is missing).
inline const QString kRefreshApp = QStringLiteral("QAV");
inline const QString kRefreshSection = QStringLiteral("QAVZOLT");
inline const QString kRefreshKey = QStringLiteral("REFRESH");
inline const QString kRefreshOff = QStringLiteral("0");

QString ReadRefreshSetting();
// Raises when the settings store cannot be written.
void SaveRefreshSetting(const QString &text);

// Removes leading and trailing blanks (U+0020 only; tabs and line breaks stay).
QString TrimBlanks(const QString &text);

// An interval text is a number: an optional sign, then digits with at most one decimal point,
// at least one digit ("5", "1.5", ".5", "5.", "-1").
enum class IntervalCheck { Valid, Empty, NotNumber, NotPositive, LeadingDot };
// The dialog's checks on its text with blanks trimmed, in this order: empty, not a number, not
// above zero, begins with ".".
IntervalCheck CheckIntervalText(const QString &text);

// The number the text begins with, leading blanks skipped; 0 when it begins with none. Only
// infinite for a text of hundreds of digits.
double LeadingMinutes(const QString &text);
// Minutes x 60 to the nearest tick (a half to the even neighbour); none when that does not fit the
// 32-bit tick count.
std::optional<qint32> MinutesToTicks(double minutes);
// The period in ticks that a stored text other than "0" stands for.
std::optional<qint32> IntervalTicks(const QString &text);

// The timer tmrRefresh (1000 ms, stopped until switched on), the refresh period and the tick count
// behind the home page's RefreshTime and RefreshTimeIncreament.
class RefreshTicker : public QObject
{
    Q_OBJECT
public:
    // refresh fills the board; it is never entered a second time while it runs.
    explicit RefreshTicker(std::function<void()> refresh, QObject *parent = nullptr);

    QTimer *tmrRefresh() const { return m_timer; }
    bool isOn() const;
    qint32 period() const { return m_period; }
    void setPeriod(qint32 ticks) { m_period = ticks; }
    qint32 count() const { return m_count; }
    void setCount(qint32 ticks) { m_count = ticks; }

    // Switches on with the interval of the text ("0" or a text whose period does not fit: off),
    // the count back to 0. Switching off keeps the period and the count.
    void ApplySetting(const QString &text);
    void SwitchOff();

    // One timer tick: the count grows; when it reaches the period the board is refreshed and the
    // count starts again at 0. A tick that comes while a refresh runs (a loader's message box keeps
    // the timer going) is not counted and starts nothing.
    void Tick();
    // Refreshes the board unless a refresh is already running; the count is left alone.
    void Refresh();
    bool isRefreshing() const { return m_refreshing; }

private:
    std::function<void()> m_refresh;
    QTimer *m_timer;
    qint32 m_period = 0;
    qint32 m_count = 0;
    bool m_refreshing = false;
};

} // namespace qv::homepage

/*
 * Parses the stored refresh interval, turns it into one-second ticks, and drives a one-second
 * QTimer that counts ticks and calls the board's refresh when the count reaches the period.
 * numberLength and numberValue form the shared grammar: CheckIntervalText requires the whole
 * trimmed text to be one number, while LeadingMinutes takes only the number at the start.
 * ApplySetting sets the period through IntervalTicks and clears the count. Each timeout then runs
 * Tick, which calls Refresh; the m_refreshing flag keeps the callback from being entered twice.
 */
#include "homepage/refreshinterval.h"

#include "framework/foundation.h"
#include "platform/settings/settingsstore.h"

#include <QLocale>
#include <QTimer>

#include <cmath>
#include <limits>

namespace qv::homepage {

namespace {

const QChar kBlank = QLatin1Char(' ');

// The length of the number at the start of text (from `from` on), 0 when there is none.
qsizetype numberLength(const QString &text, qsizetype from)
{
    // Example: "+1.5x" from 0 skips the sign, reads '1', '.' and '5', and stops at 'x', returning
    // 4; "1.2.3" stops at the second point, returning 3.
    qsizetype i = from;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    bool digit = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = true;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            break;
    }
    // A sign or point with no digit is not a number, so the result is 0 rather than the count of
    // skipped characters.
    return digit ? i - from : 0;
}

double numberValue(QString number)
{
    // The text is a valid number by now; QLocale refuses only a value beyond double's range.
    const bool negative = number.startsWith(QLatin1Char('-'));
    // "5." is converted as "5.0"; the sign was noted before this change.
    if (number.endsWith(QLatin1Char('.')))
        number += QLatin1Char('0');
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    if (ok)
        return value;
    // Overflow keeps its sign, so a huge negative text reads as minus infinity and still counts as
    // not positive.
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
}

} // namespace

QString ReadRefreshSetting()
{
    return platform::getSetting(kRefreshApp, kRefreshSection, kRefreshKey, kRefreshOff);
}

void SaveRefreshSetting(const QString &text)
{
    platform::saveSetting(kRefreshApp, kRefreshSection, kRefreshKey, text);
}

QString TrimBlanks(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == kBlank)
        ++first;
    while (last > first && text[last - 1] == kBlank)
        --last;
    return text.mid(first, last - first);
}

IntervalCheck CheckIntervalText(const QString &text)
{
    const QString trimmed = TrimBlanks(text);
    if (trimmed.isEmpty())
        return IntervalCheck::Empty;
    // The whole trimmed text must be one number, so "5 min" stops at the blank and is NotNumber.
    if (numberLength(trimmed, 0) != trimmed.size())
        return IntervalCheck::NotNumber;
    // Written as !(x > 0) so that 0, -0 and negatives all give NotPositive.
    if (!(numberValue(trimmed) > 0))
        return IntervalCheck::NotPositive;
    // ".5" passes the number checks and is refused only here, after the sign check, so "-.5"
    // reports NotPositive rather than LeadingDot.
    if (trimmed.startsWith(QLatin1Char('.')))
        return IntervalCheck::LeadingDot;
    return IntervalCheck::Valid;
}

double LeadingMinutes(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start] == kBlank)
        ++start;
    // Trailing text is ignored: "  2.5 min" gives 2.5, and "abc" gives 0.0.
    const qsizetype length = numberLength(text, start);
    return length ? numberValue(text.mid(start, length)) : 0.0;
}

std::optional<qint32> MinutesToTicks(double minutes)
{
    // Example: 2.5 minutes give 150 ticks, one per second of the interval.
    const double ticks = std::nearbyint(minutes * 60.0); // the default rounding: a half to even
    // An infinite value from an overflowing number, or any count beyond qint32, gives no period
    // rather than an out-of-range conversion.
    if (!std::isfinite(ticks) || ticks < double(std::numeric_limits<qint32>::min())
        || ticks > double(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return qint32(ticks);
}

std::optional<qint32> IntervalTicks(const QString &text)
{
    return MinutesToTicks(LeadingMinutes(text));
}

RefreshTicker::RefreshTicker(std::function<void()> refresh, QObject *parent)
    : QObject(parent), m_refresh(std::move(refresh)), m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("tmrRefresh"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // The loaders report their own failures; anything else is reported here, and the timer goes on.
        try {
            Tick();
        } catch (const std::exception &e) {
            framework::gErrHandler().reportError(e);
        }
    });
}

bool RefreshTicker::isOn() const
{
    return m_timer->isActive();
}

void RefreshTicker::ApplySetting(const QString &text)
{
    // Only the exact text "0" is off here; other texts such as " 0" or "abc" go through
    // LeadingMinutes and give a period of 0 ticks.
    if (text == kRefreshOff) {
        SwitchOff();
        return;
    }
    const std::optional<qint32> ticks = IntervalTicks(text);
    if (!ticks) {
        // An interval beyond the tick count (a value stored by hand) leaves auto-refresh off.
        SwitchOff();
        return;
    }
    m_period = *ticks;
    // Clearing the count measures a new interval from now, not from the last refresh.
    m_count = 0;
    m_timer->start();
}

void RefreshTicker::SwitchOff()
{
    m_timer->stop();
}

void RefreshTicker::Tick()
{
    // A tick that arrives while a refresh runs is dropped without being counted.
    if (m_refreshing)
        return;
    ++m_count;
    // The test is >= so that a period of 0, or a count pushed past the period by setCount, still
    // triggers a refresh.
    if (m_count >= m_period) {
        // The count starts again once the refresh has returned, however it ended.
        try {
            Refresh();
        } catch (...) {
            m_count = 0;
            throw;
        }
        m_count = 0;
    }
}

void RefreshTicker::Refresh()
{
    if (m_refreshing || !m_refresh)
        return;
    m_refreshing = true;
    // The guard clears m_refreshing when m_refresh returns or throws, so a failed refresh does not
    // block later ones.
    struct Reset
    {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_refreshing};
    m_refresh();
}

} // namespace qv::homepage

#include "moc_refreshinterval.cpp"

/*
 * Computes the analysis panel's date bounds from one replaceable clock, maps the time-list presets
 * onto those bounds and looks up the inventory start date. CalcDateRanges has to fill a DateRanges
 * before PresetRange reads it, since the table only hands back stored bounds and an unfilled one
 * gives empty strings; presets ending today read the clock again at lookup. GetStockStartDate
 * reads the start year and period from the system profile, then queries the period table on a new
 * application connection for that period's first day.
 */
#include "analysis/dateranges.h"

#include "framework/foundation.h"
#include "framework/session.h"
#include "framework/shared.h"
#include "platform/com/comerror.h"
#include "platform/com/dispatch.h"
#include "platform/data/recordset.h"

#include <cmath>
#include <limits>

namespace qv::analysis {

namespace {

AnalysisClock &clockHolder()
{
    // A function-local static, created on first use and empty until set, so analysisToday falls
    // back to the system date.
    static AnalysisClock clock;
    return clock;
}

QDate firstOfMonth(const QDate &date) { return QDate(date.year(), date.month(), 1); }

const QString kStockStartSource = QStringLiteral("QvMain.GetStockStartDate");

// A profile value converted to a 32-bit whole number as the suite converts it: a fraction rounds
// to the nearest, a half to the even one ("3.5" is 4, "2.5" is 2). A value that is no number, or
// lies beyond the 32-bit range, is a type mismatch for the caller, never year or period 0.
qint32 profileNumber(QObject *profile, const QString &key)
{
    // The value goes through its text, so numeric and string results from the profile take the
    // same path.
    const QVariant value = platform::dispatch::call(
        profile, QStringLiteral("GetProfile"), {framework::GetPropsString(), QStringLiteral("IC"), key});
    const QString text = value.toString().trimmed();
    bool ok = false;
    const double number = text.toDouble(&ok);
    const double rounded = ok ? std::nearbyint(number) : 0.0;   // the default rounding: a half to even
    // The negated comparisons also reject a NaN, which compares false with everything.
    if (!ok || !(rounded >= double(std::numeric_limits<qint32>::min()))
        || !(rounded <= double(std::numeric_limits<qint32>::max())))
        platform::raiseError(platform::err::TypeMismatch, kStockStartSource,
                             QStringLiteral("类型不匹配: 系统参数 IC/%1 的值“%2”不是整数").arg(key, text));
    return qint32(rounded);
}

} // namespace

const std::array<DateRanges::Member, 15> &DateRanges::order()
{
    static const std::array<Member, 15> members{
        &DateRanges::mThisWeekStart, &DateRanges::mThisMonthStart, &DateRanges::mThisYearStart,
        &DateRanges::mYesterday,     &DateRanges::mTomorrow,       &DateRanges::mLastWeekStart,
        &DateRanges::mLastWeekEnd,   &DateRanges::mNextWeekStart,  &DateRanges::mNextWeekEnd,
        &DateRanges::mLastMonthStart, &DateRanges::mLastMonthEnd,  &DateRanges::mNextMonthStart,
        &DateRanges::mNextMonthEnd,  &DateRanges::mLastYearStart,  &DateRanges::mLastYearEnd};
    return members;
}

// The clock is moved in; passing an empty function makes analysisToday use the system date again.
void setAnalysisClock(AnalysisClock clock) { clockHolder() = std::move(clock); }

QDate analysisToday()
{
    const AnalysisClock &clock = clockHolder();
    return clock ? clock() : QDate::currentDate();
}

QString dateText(const QDate &date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

void CalcDateRanges(DateRanges &r)
{
    // Today is read once, so that every bound belongs to the same day even across midnight.
    const QDate t = analysisToday();
    // On a Wednesday (w = 3) this week starts 2 days back, last week runs from 9 to 3 days back
    // (Monday to Sunday) and next week from 5 to 11 days ahead; on a Sunday (w = 7) this week
    // starts 6 days back.
    const int w = t.dayOfWeek(); // Monday 1 .. Sunday 7
    const QDate monthStart = firstOfMonth(t);
    const QDate yearStart(t.year(), 1, 1);
    r.mThisWeekStart = dateText(t.addDays(1 - w));
    r.mThisMonthStart = dateText(monthStart);
    r.mThisYearStart = dateText(yearStart);
    r.mYesterday = dateText(t.addDays(-1));
    r.mTomorrow = dateText(t.addDays(1));
    r.mLastWeekStart = dateText(t.addDays(-w - 6));
    r.mLastWeekEnd = dateText(t.addDays(-w));
    r.mNextWeekStart = dateText(t.addDays(8 - w));
    r.mNextWeekEnd = dateText(t.addDays(14 - w));
    // addMonths clamps a day such as the 31st to the month's last day; taking the first of the
    // month makes that clamp irrelevant.
    r.mLastMonthStart = dateText(firstOfMonth(t.addMonths(-1)));
    r.mLastMonthEnd = dateText(monthStart.addDays(-1));
    r.mNextMonthStart = dateText(firstOfMonth(t.addMonths(1)));
    // The day before the first of the month after next, so month lengths and leap years come out
    // right without a table.
    r.mNextMonthEnd = dateText(firstOfMonth(t.addMonths(2)).addDays(-1));
    r.mLastYearStart = dateText(QDate(t.year() - 1, 1, 1));
    r.mLastYearEnd = dateText(yearStart.addDays(-1));
}

std::optional<DateRange> PresetRange(int preset, const DateRanges &r)
{
    // Open-ended bounds for presets 11 (up to yesterday) and 12 (from tomorrow on).
    static const QString kEarliest = QStringLiteral("1900-06-01");
    static const QString kLatest = QStringLiteral("2099-12-31");
    // Read fresh on each call, so bounds computed on an earlier day are mixed with today's date.
    const QString today = dateText(analysisToday());
    switch (preset) {
    case 0: return DateRange{r.mYesterday, r.mYesterday};
    case 1: return DateRange{today, today};
    case 2: return DateRange{r.mTomorrow, r.mTomorrow};
    case 3: return DateRange{r.mLastWeekStart, r.mLastWeekEnd};
    case 4: return DateRange{r.mThisWeekStart, today};
    case 5: return DateRange{r.mNextWeekStart, r.mNextWeekEnd};
    case 6: return DateRange{r.mLastMonthStart, r.mLastMonthEnd};
    case 7: return DateRange{r.mThisMonthStart, today};
    case 8: return DateRange{r.mNextMonthStart, r.mNextMonthEnd};
    case 9: return DateRange{r.mLastYearStart, r.mLastYearEnd};
    case 10: return DateRange{r.mThisYearStart, today};
    case 11: return DateRange{kEarliest, r.mYesterday};
    case 12: return DateRange{r.mTomorrow, kLatest};
    default: return std::nullopt;
    }
}

QString GetStockStartDate()
{
    qint32 period = 0;
    qint32 year = 0;
    {
        platform::ComPtr profile = framework::gObjectFactory().create(QStringLiteral("QAVWYSBase.SystemProfile"));
        // Period is read before year, so a bad period raises without the year ever being read.
        period = profileNumber(profile.get(), QStringLiteral("StartPeriod"));
        year = profileNumber(profile.get(), QStringLiteral("StartYear"));
    }
    platform::ComPtr connection = framework::CreateObjectEx(QStringLiteral("QAVConnection.AppConnection"));
    // Both values are 32-bit integers by now, so the formatted text holds only digits and a sign.
    const QString sql = QStringLiteral("select FStartDate,FEndDate from t_PeriodDate where FYear=%1  and FPeriod=%2")
                            .arg(year)
                            .arg(period);
    platform::ComPtr rows = platform::adopt(platform::variantObject(
        platform::dispatch::call(connection.get(), QStringLiteral("Execute"), {sql})));
    auto *rs = qobject_cast<platform::Recordset *>(rows.get());
    if (!rs)
        platform::raiseError(platform::err::ObjectNotSet, kStockStartSource, QStringLiteral("期间日期的查询没有返回记录集"));
    // No row for that year and period gives today's date.
    if (rs->isEof())
        return dateText(analysisToday());
    const QVariant start = rs->value(QStringLiteral("FStartDate"));
    // A text value such as "YYYY-MM-DD hh:mm:ss" still parses, because only its first 10
    // characters are read as a date.
    QDate date = start.toDate();
    if (!date.isValid())
        date = QDate::fromString(start.toString().left(10), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        platform::raiseError(platform::err::TypeMismatch, kStockStartSource,
                             QStringLiteral("类型不匹配: 期间开始日期“%1”不是日期").arg(start.toString()));
    return dateText(date);
}

} // namespace qv::analysis

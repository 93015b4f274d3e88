// The date bounds behind the analysis panel's time-range list: the fifteen bounds recomputed from
// today, the table that turns a preset of the list into a begin and an end date, and the first day
// of the inventory start period. Dates travel as text "YYYY-MM-DD".
#pragma once

#include <QDate>
#include <array>
#include <QString>

#include <functional>
#include <optional>

namespace qv::analysis {

struct DateRanges
{
    QString mThisWeekStart;
    QString mThisMonthStart;
    QString mThisYearStart;
    QString mYesterday;
    QString mTomorrow;
    QString mLastWeekStart;
    QString mLastWeekEnd;
    QString mNextWeekStart;
    QString mNextWeekEnd;
    QString mLastMonthStart;
    QString mLastMonthEnd;
    QString mNextMonthStart;
    QString mNextMonthEnd;
    QString mLastYearStart;
    QString mLastYearEnd;

    // The fifteen members in their declared order, for code that treats them alike.
    using Member = QString DateRanges::*;
    static const std::array<Member, 15> &order();
};

// Today as the analyses see it; tests replace the clock (an empty function restores the system's).
using AnalysisClock = std::function<QDate()>;
void setAnalysisClock(AnalysisClock clock);
QDate analysisToday();

QString dateText(const QDate &date);   // "YYYY-MM-DD"

// Recomputes the fifteen bounds from today (weeks begin on Monday).
void CalcDateRanges(DateRanges &ranges);

struct DateRange
{
    QString begin;
    QString end;
};
// The begin and end of a time preset (the list index of the time-range list); nothing for an index
// outside 0..12, so that the caller sets no date keys. Presets ending "today" read the clock now.
std::optional<DateRange> PresetRange(int preset, const DateRanges &ranges);

// First day of the inventory start period ("IC" StartPeriod and StartYear of the system profile),
// or today when the account set has no such period. A fractional value is rounded (a half to
// even). Raises when the profile fails, a value is no number or lies beyond 32 bits, or the query
// fails or gives no record set.
QString GetStockStartDate();

} // namespace qv::analysis

// A report filter as the suite's report components read it: the parameter dictionary the caller
// hands over, read key by key with the kind each key must have. Keys that carry SQL text (sort
// clauses, data-right and item conditions) are checked against a fixed list and never reach SQL;
// a report's own statement gets dates and numbers of master data as bound values only.
#pragma once

#include "platform/com/dictionary.h"
#include "platform/data/connection.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace qv::suite {

class ReportFilter
{
public:
    // ComError 5 (with the source) when the object is not a parameter dictionary.
    ReportFilter(QObject *dictionary, QString source);

    const QString &source() const { return m_source; }
    platform::Dictionary *dictionary() const { return m_dict; }
    bool has(const QString &key) const;
    // The text of a key, blanks at both ends removed; empty when missing or Null.
    QString text(const QString &key) const;
    // A whole number; the default when the key is missing or empty; ComError 13 for any other text.
    int number(const QString &key, int defaultValue = 0) const;
    bool flag(const QString &key, bool defaultValue = false) const;
    // A date "YYYY-MM-DD"; nothing when the key is missing or empty; ComError 5 for any other text.
    std::optional<QDate> date(const QString &key) const;
    // The index in `accepted` of the key's text (blanks at both ends and letter case do not count);
    // `fallback` when the key is missing or empty. ComError 5 for a text not in the list: such keys
    // carry SQL, which no report runs from a caller.
    int choice(const QString &key, const QStringList &accepted, int fallback = 0) const;
    // ComError 5 unless each key is missing or empty (conditions the reports do not take).
    void requireEmpty(const QStringList &keys) const;
    // The dictionary held under a key, null when there is none.
    platform::Dictionary *object(const QString &key) const;

private:
    [[noreturn]] void invalid(const QString &key, const QString &why) const;

    platform::Dictionary *m_dict;
    QString m_source;
};

// The WHERE part of a report's statement, built from filter keys with bound values.
class SqlConditions
{
public:
    void add(const QString &condition, const QVariantList &values = {});
    // column >= begin and column <= end, each only when given (number ranges of master data).
    void range(const QString &column, const QString &begin, const QString &end);
    void dateRange(const QString &column, const std::optional<QDate> &begin, const std::optional<QDate> &end);
    // " WHERE a AND b" or empty.
    QString where() const;
    const QVariantList &values() const { return m_values; }

private:
    QStringList m_conditions;
    QVariantList m_values;
};

// The ids (an integer column) of the rows of a master-data table whose FNumber lies in the range;
// nothing when both bounds are empty.
std::optional<QList<qint64>> idsInRange(platform::Connection &connection, const QString &table,
                                        const QString &idColumn, const QString &begin, const QString &end);
// "column IN (1,2,3)" (a condition that holds for no row when the list is empty).
QString idList(const QString &column, const QList<qint64> &ids);

QString sqlDate(const QDate &date);   // "'YYYY-MM-DD'" from a parsed date

} // namespace qv::suite

/*
 * Reads typed values out of the caller's parameter dictionary and raises a ComError naming the
 * source for any value of the wrong kind. It also builds the parameterised WHERE text the report
 * queries use. text underlies date, choice and requireEmpty. SqlConditions appends each condition
 * and its values together, so values() lines up with the ? marks of where(). idsInRange and idList
 * turn a master-data number range into a literal id condition.
 */
#include "suite/reportcommon/reportfilter.h"

#include "platform/com/comerror.h"

namespace qv::suite {

using namespace qv::platform;

ReportFilter::ReportFilter(QObject *dictionary, QString source)
    : m_dict(qobject_cast<Dictionary *>(dictionary)), m_source(std::move(source))
{
    // A null or non-dictionary object fails here, so every reader below uses m_dict without a
    // check.
    if (!m_dict)
        raiseError(err::InvalidCall, m_source, QStringLiteral("没有给出报表的过滤条件"));
}

bool ReportFilter::has(const QString &key) const
{
    return m_dict->exists(key);
}

QString ReportFilter::text(const QString &key) const
{
    const QVariant value = m_dict->item(key);
    if (!value.isValid() || value.isNull())
        return QString();
    return value.toString().trimmed();
}

int ReportFilter::number(const QString &key, int defaultValue) const
{
    const QVariant value = m_dict->item(key);
    if (!value.isValid() || value.isNull())
        return defaultValue;
    // A Boolean true becomes -1 and false becomes 0.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? -1 : 0;
    const QString raw = value.toString().trimmed();
    if (raw.isEmpty())
        return defaultValue;
    bool ok = false;
    const int n = raw.toInt(&ok);
    if (!ok)
        raiseError(err::TypeMismatch, m_source, QStringLiteral("过滤条件 %1 应为整数：%2").arg(key, raw));
    return n;
}

bool ReportFilter::flag(const QString &key, bool defaultValue) const
{
    const QVariant value = m_dict->item(key);
    if (!value.isValid() || value.isNull())
        return defaultValue;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // Non-Boolean values go through number, so any nonzero whole number is true ("2" too) and
    // other text raises ComError 13.
    return number(key, defaultValue ? 1 : 0) != 0;
}

std::optional<QDate> ReportFilter::date(const QString &key) const
{
    const QString raw = text(key);
    if (raw.isEmpty())
        return std::nullopt;
    const QDate date = QDate::fromString(raw, QStringLiteral("yyyy-MM-dd"));
    // The length check also rejects a text that parses as a date but is not exactly ten characters
    // long.
    if (!date.isValid() || raw.size() != 10)
        invalid(key, QStringLiteral("日期应写作 YYYY-MM-DD：") + raw);
    return date;
}

int ReportFilter::choice(const QString &key, const QStringList &accepted, int fallback) const
{
    const QString raw = text(key);
    if (raw.isEmpty())
        return fallback;
    const QString normal = raw.simplified();
    for (int i = 0; i < accepted.size(); ++i) {
        // Both sides are whitespace-collapsed and compared ignoring case, so " fprofit  desc"
        // matches the entry " FProfit DESC ".
        if (accepted.at(i).simplified().compare(normal, Qt::CaseInsensitive) == 0)
            return i;
    }
    // invalid never returns, so no value is needed after the loop.
    invalid(key, QStringLiteral("不支持的取值：") + raw);
}

void ReportFilter::requireEmpty(const QStringList &keys) const
{
    for (const QString &key : keys) {
        if (!text(key).isEmpty())
            invalid(key, QStringLiteral("本报表不接受这一条件"));
    }
}

Dictionary *ReportFilter::object(const QString &key) const
{
    return qobject_cast<Dictionary *>(m_dict->object(key));
}

void ReportFilter::invalid(const QString &key, const QString &why) const
{
    raiseError(err::InvalidCall, m_source, QStringLiteral("过滤条件 %1 不正确：%2").arg(key, why));
}

void SqlConditions::add(const QString &condition, const QVariantList &values)
{
    m_conditions.append(condition);
    m_values.append(values);
}

void SqlConditions::range(const QString &column, const QString &begin, const QString &end)
{
    if (!begin.isEmpty())
        add(column + QStringLiteral(" >= ?"), {begin});
    if (!end.isEmpty())
        add(column + QStringLiteral(" <= ?"), {end});
}

void SqlConditions::dateRange(const QString &column, const std::optional<QDate> &begin,
                              const std::optional<QDate> &end)
{
    // Dates go in as ISO text bound values, like the number ranges; a missing bound adds no
    // condition.
    range(column, begin ? begin->toString(Qt::ISODate) : QString(), end ? end->toString(Qt::ISODate) : QString());
}

QString SqlConditions::where() const
{
    return m_conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + m_conditions.join(QStringLiteral(" AND "));
}

std::optional<QList<qint64>> idsInRange(Connection &connection, const QString &table, const QString &idColumn,
                                        const QString &begin, const QString &end)
{
    // nullopt means no restriction, while an empty list means a range that matched nothing, which
    // idList turns into a false condition.
    if (begin.isEmpty() && end.isEmpty())
        return std::nullopt;
    SqlConditions where;
    where.range(QStringLiteral("FNumber"), begin, end);
    // Table and column names are the report's own, never a caller's.
    RecordsetPtr rows = connection.execute(
        QStringLiteral("SELECT %1 FROM %2").arg(idColumn, table) + where.where(), where.values());
    QList<qint64> ids;
    for (; !rows->isEof(); rows->moveNext())
        ids.append(rows->value(0).toLongLong());
    return ids;
}

QString idList(const QString &column, const QList<qint64> &ids)
{
    // An empty IN () is not valid SQL, so an always-false condition is used instead.
    if (ids.isEmpty())
        return QStringLiteral("1 = 0");
    QStringList numbers;
    numbers.reserve(ids.size());
    // The ids are written as literals; being integers, they need no quoting.
    for (qint64 id : ids)
        numbers.append(QString::number(id));
    return column + QStringLiteral(" IN (") + numbers.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString sqlDate(const QDate &date)
{
    return QLatin1Char('\'') + date.toString(Qt::ISODate) + QLatin1Char('\'');
}

} // namespace qv::suite

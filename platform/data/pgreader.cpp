#include "platform/data/pgreader.h"

#ifdef QV_DATA_POSTGRES_DIRECT

#include "platform/com/comerror.h"
#include "platform/data/dataerror.h"
#include "platform/data/driverhandle.h"

#include <QDateTime>
#include <QSqlDriver>

#include <libpq-fe.h>

#include <charconv>
#include <climits>
#include <optional>
#include <vector>

namespace qv::platform::Internal {

namespace {

// Type oids of the server's built-in types that are read as something other than text.
enum : Oid {
    kBoolOid = 16,
    kByteaOid = 17,
    kInt8Oid = 20,
    kInt2Oid = 21,
    kInt4Oid = 23,
    kFloat4Oid = 700,
    kFloat8Oid = 701,
    kDateOid = 1082,
    kTimeOid = 1083,
    kTimestampOid = 1114,
    kTimestampTzOid = 1184,
    kTimeTzOid = 1266,
    kNumericOid = 1700,
};

enum class Reading { Int32, Int64, Bool, Real, Text, Bytes, Date, Time, DateTime };

struct ColumnReading
{
    Reading how;
    QMetaType type;
};

// The Qt driver's type for each server type: anything it does not know is text.
ColumnReading readingOf(Oid type)
{
    switch (type) {
    case kInt2Oid:
    case kInt4Oid:
        return {Reading::Int32, QMetaType::fromType<int>()};
    case kInt8Oid:
        return {Reading::Int64, QMetaType::fromType<qlonglong>()};
    case kBoolOid:
        return {Reading::Bool, QMetaType::fromType<bool>()};
    case kFloat4Oid:
    case kFloat8Oid:
    case kNumericOid:
        return {Reading::Real, QMetaType::fromType<double>()};
    case kByteaOid:
        return {Reading::Bytes, QMetaType::fromType<QByteArray>()};
    case kDateOid:
        return {Reading::Date, QMetaType::fromType<QDate>()};
    case kTimeOid:
    case kTimeTzOid:
        return {Reading::Time, QMetaType::fromType<QTime>()};
    case kTimestampOid:
    case kTimestampTzOid:
        return {Reading::DateTime, QMetaType::fromType<QDateTime>()};
    default:
        return {Reading::Text, QMetaType::fromType<QString>()};
    }
}

// The error of a failed statement as the Qt driver words it, so that it reads the same (and tells
// a lost session the same way) whichever path ran the statement.
QSqlError statementError(PGconn *conn, const PGresult *result)
{
    QString text = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(conn));
    if (text.isEmpty())
        text = QString::fromUtf8(PQerrorMessage(conn));
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const QString code = state ? QString::fromLatin1(state) : QString();
    if (!code.isEmpty())
        text += QLatin1Char('(') + code + QLatin1Char(')');
    return QSqlError(QStringLiteral("QPSQL: Unable to create query"), text, QSqlError::StatementError, code);
}

double parseReal(const char *p, int n)
{
    double value = 0;
    const auto [end, ec] = std::from_chars(p, p + n, value);
    if (ec == std::errc() && end == p + n)
        return value;
    // What from_chars leaves out: an explicit plus sign and out-of-range values.
    return QByteArray::fromRawData(p, n).toDouble();
}

qint64 parseInteger(const char *p, int n)
{
    qint64 value = 0;
    std::from_chars(p, p + n, value);
    return value;
}

// A time stamp as the Qt driver reads it: ISO text, an offset of whole hours made ISO ("+02:00"),
// in local time.
QDateTime parseDateTime(const char *p, int n)
{
    QString text = QString::fromLatin1(p, n);
    if (!text.endsWith(QLatin1Char('Z')) && text.size() > 2
        && (text.at(text.size() - 3) == QLatin1Char('+') || text.at(text.size() - 3) == QLatin1Char('-')))
        text += QStringLiteral(":00");
    return QDateTime::fromString(text, Qt::ISODate).toLocalTime();
}

void appendValue(RecordColumn &column, Reading how, const char *p, int n)
{
    switch (how) {
    case Reading::Int32:
        column.appendInteger(parseInteger(p, n), QMetaType::fromType<int>());
        break;
    case Reading::Int64:
        column.appendInteger(parseInteger(p, n));
        break;
    case Reading::Bool:
        column.appendInteger(p[0] == 't' ? 1 : 0, QMetaType::fromType<bool>());
        break;
    case Reading::Real:
        column.appendReal(parseReal(p, n));
        break;
    case Reading::Text:
        column.appendUtf8(p, n);
        break;
    case Reading::Bytes: {
        size_t size = 0;
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(p), &size);
        if (!bytes)
            throw std::bad_alloc();
        try {
            column.appendBlob(bytes, qsizetype(size));
        } catch (...) {
            PQfreemem(bytes);
            throw;
        }
        PQfreemem(bytes);
        break;
    }
    case Reading::Date:
        column.append(QVariant(QDate::fromString(QString::fromLatin1(p, n), Qt::ISODate)));
        break;
    case Reading::Time:
        column.append(QVariant(QTime::fromString(QString::fromLatin1(p, n), Qt::ISODate)));
        break;
    case Reading::DateTime:
        column.append(QVariant(parseDateTime(p, n)));
        break;
    }
}

// One result of the statement being read into a table.
class TableBuilder
{
public:
    explicit TableBuilder(const PGresult *first) : m_table(std::make_shared<RecordTable>())
    {
        const int n = PQnfields(first);
        m_readings.reserve(size_t(n));
        for (int i = 0; i < n; ++i) {
            const ColumnReading reading = readingOf(PQftype(first, i));
            m_readings.push_back(reading.how);
            m_table->addColumn(QString::fromUtf8(PQfname(first, i)), reading.type);
        }
    }

    void addRows(const PGresult *result)
    {
        const int rows = PQntuples(result);
        const int n = int(m_readings.size());
        RecordColumn *columns = m_table->columnData();
        for (int r = 0; r < rows; ++r) {
            if (m_rows == INT_MAX)
                raiseError(err::Overflow, datasource::Recordset, QStringLiteral("记录集的行数超过上限"));
            for (int i = 0; i < n; ++i) {
                if (PQgetisnull(result, r, i))
                    columns[i].appendNull();
                else
                    appendValue(columns[i], m_readings[size_t(i)], PQgetvalue(result, r, i), PQgetlength(result, r, i));
            }
            ++m_rows;
        }
    }

    std::shared_ptr<RecordTable> finish()
    {
        m_table->finish(m_rows);
        return std::move(m_table);
    }

private:
    std::shared_ptr<RecordTable> m_table;
    std::vector<Reading> m_readings;
    qsizetype m_rows = 0;
};

struct ResultDeleter
{
    void operator()(PGresult *result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// Ends a copy the statement started (there is no data to give it) and reads the session back to
// idle: whatever way the reading ends, the next statement finds the connection ready.
void drain(PGconn *conn)
{
    while (Result result{PQgetResult(conn)}) {
        const ExecStatusType status = PQresultStatus(result.get());
        if (status == PGRES_COPY_IN) {
            PQputCopyEnd(conn, "no copy data");
        } else if (status == PGRES_COPY_OUT) {
            char *buffer = nullptr;
            while (PQgetCopyData(conn, &buffer, 0) > 0)
                PQfreemem(buffer);
        } else if (status == PGRES_COPY_BOTH) {
            break; // replication only; never started by a statement here
        }
    }
}

struct DrainGuard
{
    PGconn *conn;
    ~DrainGuard() { drain(conn); }
};

} // namespace

PostgresOutcome runPostgresStatement(const QSqlDatabase &db, const QString &statement)
{
    PostgresOutcome outcome;
    PGconn *conn = driverHandle<PGconn>(db, "pg_conn*");
    // A session the driver still reads from (or one that is gone) is left to QtSql.
    if (!conn || PQstatus(conn) != CONNECTION_OK || PQisBusy(conn))
        return outcome;
    if (!PQsendQuery(conn, statement.toUtf8().constData()))
        return outcome;
    outcome.ran = true;
    // Row by row: the server's answer is never held whole beside the record set.
    PQsetSingleRowMode(conn);

    DrainGuard guard{conn};
    std::optional<TableBuilder> builder;
    bool failed = false;
    while (Result result{PQgetResult(conn)}) {
        const ExecStatusType status = PQresultStatus(result.get());
        if (failed)
            continue;
        switch (status) {
        case PGRES_SINGLE_TUPLE:
        case PGRES_TUPLES_OK:
            if (!builder)
                builder.emplace(result.get());
            builder->addRows(result.get());
            if (status == PGRES_TUPLES_OK) {
                outcome.table = builder->finish();
                builder.reset();
            }
            break;
        case PGRES_COMMAND_OK:
        case PGRES_EMPTY_QUERY:
            outcome.table.reset();
            break;
        case PGRES_COPY_IN:
        case PGRES_COPY_OUT:
        case PGRES_COPY_BOTH:
            drain(conn);
            outcome.error = QSqlError(QStringLiteral("QPSQL: Unable to create query"),
                                      QStringLiteral("COPY 语句不能在这里执行"), QSqlError::StatementError);
            failed = true;
            break;
        default:
            outcome.error = statementError(conn, result.get());
            failed = true;
            break;
        }
    }
    if (failed)
        outcome.table.reset();
    return outcome;
}

bool postgresSessionIdle(const QSqlDatabase &db)
{
    PGconn *conn = driverHandle<PGconn>(db, "pg_conn*");
    return conn && PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) == PQTRANS_IDLE;
}

} // namespace qv::platform::Internal

#else // built without libpq: every statement runs through QSqlQuery

namespace qv::platform::Internal {

PostgresOutcome runPostgresStatement(const QSqlDatabase &, const QString &)
{
    return {};
}

bool postgresSessionIdle(const QSqlDatabase &)
{
    return false;
}

} // namespace qv::platform::Internal

#endif

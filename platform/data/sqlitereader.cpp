#include "platform/data/sqlitereader.h"

#include "platform/com/comerror.h"
#include "platform/data/dataerror.h"
#include "platform/data/sqlbatch.h"

#ifdef QV_DATA_SQLITE_DIRECT

#include <QDateTime>
#include <QSqlDriver>

#include <sqlite3.h>

#include <climits>

namespace qv::platform::Internal {

namespace {

// The Qt driver hands out its connection as "sqlite3*". Debian's driver is built on the system
// SQLite library, the one this library links, so the handle is used with the same code.
sqlite3 *handleOf(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// The declared type of a column as the Qt driver reads it.
QMetaType declaredType(const char *decltype_)
{
    if (!decltype_)
        return {};
    const QByteArray type = QByteArray(decltype_).toLower();
    if (type == "integer" || type == "int")
        return QMetaType::fromType<int>();
    if (type == "double" || type == "float" || type == "real" || type.startsWith("numeric"))
        return QMetaType::fromType<double>();
    if (type == "blob")
        return QMetaType::fromType<QByteArray>();
    if (type == "boolean" || type == "bool")
        return QMetaType::fromType<bool>();
    return QMetaType::fromType<QString>();
}

class Statement
{
public:
    ~Statement() { sqlite3_finalize(m_stmt); }
    sqlite3_stmt **out() { return &m_stmt; }
    sqlite3_stmt *get() const { return m_stmt; }

private:
    sqlite3_stmt *m_stmt = nullptr;
};

[[noreturn]] void raiseSqlite(sqlite3 *db, const QString &source, const QString &statement)
{
    int number = sqlite3_errcode(db);
    if (number == 0)
        number = dataerr::Unspecified;
    QString text = QString::fromUtf8(sqlite3_errmsg(db));
    if (!statement.trimmed().isEmpty())
        text += QStringLiteral(" [") + statementStart(statement) + QLatin1Char(']');
    throw ComError(number, source, text);
}

int bindText(sqlite3_stmt *stmt, int index, const QString &text)
{
    return sqlite3_bind_text16(stmt, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
}

// Values are bound as the Qt driver binds them: numbers as numbers, dates as ISO texts.
int bindValue(sqlite3_stmt *stmt, int index, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return sqlite3_bind_null(stmt, index);
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return sqlite3_bind_int64(stmt, index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QDateTime:
        return bindText(stmt, index, value.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QDate:
        return bindText(stmt, index, value.toDate().toString(Qt::ISODate));
    case QMetaType::QTime:
        return bindText(stmt, index, value.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
    default:
        return bindText(stmt, index, value.toString());
    }
}

} // namespace

bool canRunSqliteDirectly(const QSqlDatabase &db)
{
    return handleOf(db) != nullptr;
}

std::shared_ptr<RecordTable> runSqliteStatement(const QSqlDatabase &database, const QString &statement,
                                                const QVariantList *parameters, const QString &errorSource,
                                                const QString &shownStatement)
{
    sqlite3 *db = handleOf(database);
    if (!db)
        raiseError(dataerr::ObjectClosed, errorSource, QStringLiteral("连接已关闭，不允许此操作"));

    Statement stmt;
    const char16_t *tail = nullptr;
    const char16_t *text = reinterpret_cast<const char16_t *>(statement.utf16());
    if (sqlite3_prepare16_v2(db, text, int(statement.size() * 2), stmt.out(),
                             reinterpret_cast<const void **>(&tail)) != SQLITE_OK)
        raiseSqlite(db, errorSource, shownStatement);
    if (!stmt.get())
        return {}; // nothing but blanks and comments
    // SQLite compiles only the first statement of a text; a rest that holds another one is refused,
    // as the Qt driver refuses it, rather than silently left out.
    if (tail) {
        const qsizetype used = qsizetype(tail - text);
        if (used < statement.size() && !splitBatch(statement.mid(used)).isEmpty()) {
            raiseError(dataerr::InvalidArgument, errorSource,
                       QStringLiteral("一次只能执行一条语句 [%1]").arg(statementStart(shownStatement)));
        }
    }

    const int parameterCount = sqlite3_bind_parameter_count(stmt.get());
    const qsizetype given = parameters ? parameters->size() : 0;
    if (parameters && given != parameterCount) {
        raiseError(dataerr::InvalidArgument, errorSource,
                   QStringLiteral("参数个数不符：语句需要 %1 个, 给出 %2 个 [%3]")
                       .arg(parameterCount).arg(given).arg(statementStart(shownStatement)));
    }
    for (int i = 0; i < given; ++i) {
        if (bindValue(stmt.get(), i + 1, parameters->at(i)) != SQLITE_OK)
            raiseSqlite(db, errorSource, shownStatement);
    }

    const int columnCount = sqlite3_column_count(stmt.get());
    if (columnCount == 0) {
        int rc;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            raiseSqlite(db, errorSource, shownStatement);
        return {};
    }

    auto table = std::make_shared<RecordTable>();
    for (int i = 0; i < columnCount; ++i) {
        QString name = QString::fromUtf16(static_cast<const char16_t *>(sqlite3_column_name16(stmt.get(), i)));
        name.remove(QLatin1Char('"')); // as the Qt driver names them
        table->addColumn(name, declaredType(sqlite3_column_decltype(stmt.get(), i)));
    }
    RecordColumn *columns = table->columnData();
    sqlite3_stmt *s = stmt.get();
    qsizetype rows = 0;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        if (rows == INT_MAX)
            raiseError(err::Overflow, datasource::Recordset, QStringLiteral("记录集的行数超过上限"));
        for (int i = 0; i < columnCount; ++i) {
            RecordColumn &column = columns[i];
            switch (sqlite3_column_type(s, i)) {
            case SQLITE_INTEGER:
                column.appendInteger(sqlite3_column_int64(s, i));
                break;
            case SQLITE_FLOAT:
                column.appendReal(sqlite3_column_double(s, i));
                break;
            case SQLITE_TEXT: {
                const char *p = reinterpret_cast<const char *>(sqlite3_column_text(s, i));
                column.appendUtf8(p, sqlite3_column_bytes(s, i));
                break;
            }
            case SQLITE_BLOB: {
                const void *p = sqlite3_column_blob(s, i);
                column.appendBlob(p, sqlite3_column_bytes(s, i));
                break;
            }
            default:
                column.appendNull();
                break;
            }
        }
        ++rows;
    }
    if (rc != SQLITE_DONE)
        raiseSqlite(db, errorSource, shownStatement);
    table->finish(rows);
    return table;
}

} // namespace qv::platform::Internal

#else // no SQLite headers: every statement runs through QSqlQuery

namespace qv::platform::Internal {

bool canRunSqliteDirectly(const QSqlDatabase &)
{
    return false;
}

std::shared_ptr<RecordTable> runSqliteStatement(const QSqlDatabase &, const QString &, const QVariantList *,
                                                const QString &errorSource, const QString &)
{
    raiseError(dataerr::Unspecified, errorSource, QStringLiteral("SQLite 直接读取不可用"));
}

} // namespace qv::platform::Internal

#endif

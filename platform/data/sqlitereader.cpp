/*
 * Runs one SQL statement on a Qt SQLite connection by calling SQLite's C functions directly on the
 * connection's handle, and fills a RecordTable column by column without going through QSqlQuery.
 * loadApi finds these functions in the driver plugin that is already loaded, apiFor resolves them
 * once per process, and canRunSqliteDirectly tells callers whether this path works.
 * runSqliteStatement prepares the statement, checks that it holds a single command and the right
 * number of parameters, binds them, then steps through the rows and appends each value by its
 * storage class. Built without QV_DATA_SQLITE_DIRECT, the direct path reports itself unavailable.
 */
#include "platform/data/sqlitereader.h"

#include "platform/com/comerror.h"
#include "platform/data/dataerror.h"
#include "platform/data/driverhandle.h"
#include "platform/data/sqlbatch.h"

#ifdef QV_DATA_SQLITE_DIRECT

#include <QDateTime>
#include <QMetaObject>
#include <QSqlDriver>

#include <dlfcn.h>

#include <climits>

namespace qv::platform::Internal {

namespace {

// The SQLite C interface as far as it is used here. The functions are taken at run time from the
// Qt SQLite driver plugin itself (its own symbols or the SQLite library it was linked with), so the
// handle of a connection is always used with the very code that made it. When they cannot be found
// (a driver with its own hidden copy of SQLite) statements run through QSqlQuery.
struct sqlite3;
struct sqlite3_stmt;
using Destructor = void (*)(void *);

// Result codes and storage classes as the SQLite C interface numbers them; a column type other
// than the four below is read as Null.
constexpr int kOk = 0;
constexpr int kRow = 100;
constexpr int kDone = 101;
constexpr int kInteger = 1;
constexpr int kFloat = 2;
constexpr int kText = 3;
constexpr int kBlob = 4;
const Destructor kTransient = reinterpret_cast<Destructor>(-1); // SQLite copies the bound value

// Filled by loadApi. complete is true only when every pointer was found, and apiFor hands out the
// table only then, so callers never reach a null pointer.
struct SqliteApi
{
    int (*prepare16_v2)(sqlite3 *, const void *, int, sqlite3_stmt **, const void **) = nullptr;
    int (*finalize)(sqlite3_stmt *) = nullptr;
    int (*step)(sqlite3_stmt *) = nullptr;
    int (*column_count)(sqlite3_stmt *) = nullptr;
    int (*column_type)(sqlite3_stmt *, int) = nullptr;
    qint64 (*column_int64)(sqlite3_stmt *, int) = nullptr;
    double (*column_double)(sqlite3_stmt *, int) = nullptr;
    const unsigned char *(*column_text)(sqlite3_stmt *, int) = nullptr;
    const void *(*column_blob)(sqlite3_stmt *, int) = nullptr;
    int (*column_bytes)(sqlite3_stmt *, int) = nullptr;
    const void *(*column_name16)(sqlite3_stmt *, int) = nullptr;
    const char *(*column_decltype)(sqlite3_stmt *, int) = nullptr;
    int (*bind_parameter_count)(sqlite3_stmt *) = nullptr;
    int (*bind_null)(sqlite3_stmt *, int) = nullptr;
    int (*bind_int64)(sqlite3_stmt *, int, qint64) = nullptr;
    int (*bind_double)(sqlite3_stmt *, int, double) = nullptr;
    int (*bind_text16)(sqlite3_stmt *, int, const void *, int, Destructor) = nullptr;
    int (*bind_blob)(sqlite3_stmt *, int, const void *, int, Destructor) = nullptr;
    int (*errcode)(sqlite3 *) = nullptr;
    const char *(*errmsg)(sqlite3 *) = nullptr;
    bool complete = false;
};

// Casts the dlsym result to the member's own pointer type and reports whether the symbol was
// found.
template <typename F>
bool resolve(void *library, const char *name, F *function)
{
    *function = reinterpret_cast<F>(dlsym(library, name));
    return *function != nullptr;
}

SqliteApi loadApi(const QSqlDriver *driver)
{
    SqliteApi api;
    // dladdr on the driver's meta-object gives the file the driver's code came from, that is, the
    // plugin.
    Dl_info info{};
    if (!dladdr(driver->metaObject(), &info) || !info.dli_fname)
        return api;
    // Already loaded with the driver: RTLD_NOLOAD only finds it, and the reference is kept for the
    // life of the process like the driver's own.
    void *plugin = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (!plugin)
        return api;
    // The && chain stops at the first missing symbol; complete then stays false and the partly
    // filled pointers are never handed out.
    api.complete = resolve(plugin, "sqlite3_prepare16_v2", &api.prepare16_v2)
        && resolve(plugin, "sqlite3_finalize", &api.finalize) && resolve(plugin, "sqlite3_step", &api.step)
        && resolve(plugin, "sqlite3_column_count", &api.column_count)
        && resolve(plugin, "sqlite3_column_type", &api.column_type)
        && resolve(plugin, "sqlite3_column_int64", &api.column_int64)
        && resolve(plugin, "sqlite3_column_double", &api.column_double)
        && resolve(plugin, "sqlite3_column_text", &api.column_text)
        && resolve(plugin, "sqlite3_column_blob", &api.column_blob)
        && resolve(plugin, "sqlite3_column_bytes", &api.column_bytes)
        && resolve(plugin, "sqlite3_column_name16", &api.column_name16)
        && resolve(plugin, "sqlite3_column_decltype", &api.column_decltype)
        && resolve(plugin, "sqlite3_bind_parameter_count", &api.bind_parameter_count)
        && resolve(plugin, "sqlite3_bind_null", &api.bind_null)
        && resolve(plugin, "sqlite3_bind_int64", &api.bind_int64)
        && resolve(plugin, "sqlite3_bind_double", &api.bind_double)
        && resolve(plugin, "sqlite3_bind_text16", &api.bind_text16)
        && resolve(plugin, "sqlite3_bind_blob", &api.bind_blob)
        && resolve(plugin, "sqlite3_errcode", &api.errcode) && resolve(plugin, "sqlite3_errmsg", &api.errmsg);
    return api;
}

// Resolved once: there is one SQLite driver plugin in a process.
const SqliteApi *apiFor(const QSqlDriver *driver)
{
    // Initialised by the first call only, with that call's driver; later calls get the same result
    // whatever driver they pass. C++ makes this one-time initialisation thread-safe.
    static const SqliteApi api = loadApi(driver);
    return api.complete ? &api : nullptr;
}

// The declared type of a column as the Qt driver reads it.
QMetaType declaredType(const char *decltype_)
{
    // A column with no declared type, such as an expression, gets an invalid QMetaType.
    if (!decltype_)
        return {};
    const QByteArray type = QByteArray(decltype_).toLower();
    // The whole lower-cased text must match, except numeric, which also takes forms like
    // numeric(10,2). Any unlisted type, such as varchar(20) or bigint, is declared as a string.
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
    // Holds the API by reference; apiFor returns a static table, which outlives every Statement.
    explicit Statement(const SqliteApi &api) : m_api(api) {}
    // Finalizes the handle that prepare wrote through out(), so every early return or throw in
    // runSqliteStatement releases the statement.
    ~Statement()
    {
        if (m_stmt)
            m_api.finalize(m_stmt);
    }
    sqlite3_stmt **out() { return &m_stmt; }
    sqlite3_stmt *get() const { return m_stmt; }

private:
    const SqliteApi &m_api;
    sqlite3_stmt *m_stmt = nullptr;
};

[[noreturn]] void raiseSqlite(const SqliteApi &api, sqlite3 *db, const QString &source, const QString &statement)
{
    // Reads the connection's current error code and message, so it must be called straight after
    // the failing SQLite call. The mapped number and description are thrown with the caller's
    // source.
    const ComError error = databaseError(Dialect::SQLite, QString::number(api.errcode(db)),
                                         QString::fromUtf8(api.errmsg(db)), statement);
    throw ComError(error.number(), source, error.description());
}

int bindText(const SqliteApi &api, sqlite3_stmt *stmt, int index, const QString &text)
{
    // The length is in bytes, two per UTF-16 unit; kTransient lets the QString passed in be a
    // temporary.
    return api.bind_text16(stmt, index, text.utf16(), int(text.size() * 2), kTransient);
}

// Values are bound as the Qt driver binds them: numbers as numbers, dates as ISO texts.
int bindValue(const SqliteApi &api, sqlite3_stmt *stmt, int index, const QVariant &value)
{
    // An invalid or null QVariant binds Null, whatever its type.
    if (!value.isValid() || value.isNull())
        return api.bind_null(stmt, index);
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
        // Every integer-like type, bool included, binds as a 64-bit integer, so true binds 1.
        return api.bind_int64(stmt, index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return api.bind_double(stmt, index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return api.bind_blob(stmt, index, bytes.constData(), int(bytes.size()), kTransient);
    }
    case QMetaType::QDateTime:
        return bindText(api, stmt, index, value.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QDate:
        return bindText(api, stmt, index, value.toDate().toString(Qt::ISODate));
    case QMetaType::QTime:
        // A time binds as text with milliseconds, in the hh:mm:ss.zzz form.
        return bindText(api, stmt, index, value.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
    default:
        // Any other type, QString included, binds the QVariant's text form.
        return bindText(api, stmt, index, value.toString());
    }
}

} // namespace

bool canRunSqliteDirectly(const QSqlDatabase &db)
{
    // True only when the connection exposes a sqlite3 handle and every SQLite function was
    // resolved from its driver.
    return driverHandle<sqlite3>(db, "sqlite3*") != nullptr && apiFor(db.driver()) != nullptr;
}

std::shared_ptr<RecordTable> runSqliteStatement(const QSqlDatabase &database, const QString &statement,
                                                const QVariantList *parameters, const QString &errorSource,
                                                const QString &shownStatement)
{
    sqlite3 *db = driverHandle<sqlite3>(database, "sqlite3*");
    const SqliteApi *sqlite = db ? apiFor(database.driver()) : nullptr;
    // A closed connection has no handle; that case and a missing API both report a closed object.
    if (!sqlite)
        raiseError(dataerr::ObjectClosed, errorSource, QStringLiteral("连接已关闭，不允许此操作"));
    const SqliteApi &api = *sqlite;

    Statement stmt(api);
    const char16_t *tail = nullptr;
    const char16_t *text = reinterpret_cast<const char16_t *>(statement.utf16());
    // Length is given in bytes; tail is set to the point where compiling stopped, just past the
    // first statement.
    if (api.prepare16_v2(db, text, int(statement.size() * 2), stmt.out(),
                             reinterpret_cast<const void **>(&tail)) != kOk)
        raiseSqlite(api, db, errorSource, shownStatement);
    // SQLite yields no statement handle for a text with nothing to run; no table is returned then.
    if (!stmt.get())
        return {}; // nothing but blanks and comments
    // SQLite compiles only the first statement of a text; a rest that holds another one is refused,
    // as the Qt driver refuses it, rather than silently left out.
    if (tail) {
        const qsizetype used = qsizetype(tail - text);
        // tail - text counts UTF-16 units, matching QString indexes. splitBatch ignores blanks,
        // comments and stray ';' in the rest, so "SELECT 1; -- end" runs while "SELECT 1; SELECT
        // 2" is refused.
        if (used < statement.size() && !splitBatch(statement.mid(used)).isEmpty()) {
            raiseError(dataerr::InvalidArgument, errorSource,
                       QStringLiteral("一次只能执行一条语句 [%1]").arg(statementStart(shownStatement)));
        }
    }

    const int parameterCount = api.bind_parameter_count(stmt.get());
    const qsizetype given = parameters ? parameters->size() : 0;
    // The counts must match exactly, so without a parameter list the statement must take none.
    // SQLite numbers parameters from 1, hence i + 1 below.
    if (given != parameterCount) {
        raiseError(dataerr::InvalidArgument, errorSource,
                   QStringLiteral("参数个数不符：语句需要 %1 个, 给出 %2 个 [%3]")
                       .arg(parameterCount).arg(given).arg(statementStart(shownStatement)));
    }
    for (int i = 0; i < given; ++i) {
        if (bindValue(api, stmt.get(), i + 1, parameters->at(i)) != kOk)
            raiseSqlite(api, db, errorSource, shownStatement);
    }

    const int columnCount = api.column_count(stmt.get());
    // A statement without result columns, such as INSERT or CREATE, is stepped to completion with
    // any rows dropped, and no table is returned.
    if (columnCount == 0) {
        int rc;
        while ((rc = api.step(stmt.get())) == kRow) {
        }
        if (rc != kDone)
            raiseSqlite(api, db, errorSource, shownStatement);
        return {};
    }

    auto table = std::make_shared<RecordTable>();
    for (int i = 0; i < columnCount; ++i) {
        // column_name16 returns a terminated UTF-16 string, which fromUtf16 reads up to the
        // terminator.
        QString name = QString::fromUtf16(static_cast<const char16_t *>(api.column_name16(stmt.get(), i)));
        name.remove(QLatin1Char('"')); // as the Qt driver names them
        // The declared type only sets the column's starting type; each value below is appended by
        // its own storage class, so the values decide how the column is stored.
        table->addColumn(name, declaredType(api.column_decltype(stmt.get(), i)));
    }
    // Points into the table's column vector; no column is added after this, so the pointer stays
    // valid while rows are read.
    RecordColumn *columns = table->columnData();
    sqlite3_stmt *s = stmt.get();
    qsizetype rows = 0;
    int rc;
    while ((rc = api.step(s)) == kRow) {
        // Checked before a row is added, so the table never holds more than INT_MAX rows.
        if (rows == INT_MAX)
            raiseError(err::Overflow, datasource::Recordset, QStringLiteral("记录集的行数超过上限"));
        for (int i = 0; i < columnCount; ++i) {
            RecordColumn &column = columns[i];
            // Each cell takes the typed append that matches SQLite's storage class for that value,
            // not the declared type; integers go in as long long.
            switch (api.column_type(s, i)) {
            case kInteger:
                column.appendInteger(api.column_int64(s, i));
                break;
            case kFloat:
                column.appendReal(api.column_double(s, i));
                break;
            case kText: {
                const char *p = reinterpret_cast<const char *>(api.column_text(s, i));
                // column_bytes is called after column_text, so it gives the length of the UTF-8
                // text in bytes.
                column.appendUtf8(p, api.column_bytes(s, i));
                break;
            }
            case kBlob: {
                const void *p = api.column_blob(s, i);
                column.appendBlob(p, api.column_bytes(s, i));
                break;
            }
            default:
                // The Null storage class, and any code not handled above, appends a Null.
                column.appendNull();
                break;
            }
        }
        ++rows;
    }
    // Stepping stops at the first code other than kRow; anything but kDone is an error, so a
    // failure midway throws and the rows read so far are dropped with the table.
    if (rc != kDone)
        raiseSqlite(api, db, errorSource, shownStatement);
    // Called once, after the last row, with the number of rows read.
    table->finish(rows);
    return table;
}

} // namespace qv::platform::Internal

#else // built without it: every statement runs through QSqlQuery

namespace qv::platform::Internal {

bool canRunSqliteDirectly(const QSqlDatabase &)
{
    // Always false here, so callers that check first never reach runSqliteStatement.
    return false;
}

std::shared_ptr<RecordTable> runSqliteStatement(const QSqlDatabase &, const QString &, const QVariantList *,
                                                const QString &errorSource, const QString &)
{
    // A call that gets here anyway raises an unspecified error under the caller's source.
    raiseError(dataerr::Unspecified, errorSource, QStringLiteral("SQLite 直接读取不可用"));
}

} // namespace qv::platform::Internal

#endif

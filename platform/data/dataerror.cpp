/*
 * Turns a failure of the database engine into the ComError the data layer raises: the number comes
 * from the engine's code, the description from the datatext entry that the code's class selects,
 * and the engine's own text goes only to the lcData log.
 */
#include "platform/data/dataerror.h"

#include <QSqlError>

Q_LOGGING_CATEGORY(lcData, "qv.data")

namespace qv::platform {

namespace {

// Statements longer than this are cut in the log, so a long batch adds at most 120 characters plus
// "..." to each entry.
constexpr int kStatementStartLength = 120;

// SQLite's primary result codes (the low byte of an extended one).
enum SqliteCode {
    kSqlitePerm = 3,
    kSqliteBusy = 5,
    kSqliteLocked = 6,
    kSqliteReadOnly = 8,
    kSqliteIoErr = 10,
    kSqliteCorrupt = 11,
    kSqliteFull = 13,
    kSqliteCantOpen = 14,
    kSqliteConstraint = 19,
    kSqliteMismatch = 20,
    kSqliteAuth = 23,
    kSqliteNotADb = 26,
    kSqliteError = 1,
};

const QString &sqliteText(int code)
{
    // An extended code keeps its primary code in the low byte: 2067 & 0xff is 19, a constraint
    // failure, which reads as Conflict.
    switch (code & 0xff) {
    case kSqliteBusy:
    case kSqliteLocked:
        return datatext::Locked;
    case kSqlitePerm:
    case kSqliteReadOnly:
    case kSqliteAuth:
        return datatext::Denied;
    case kSqliteIoErr:
    case kSqliteFull:
    case kSqliteCantOpen:
        return datatext::Storage;
    case kSqliteCorrupt:
    case kSqliteNotADb:
        return datatext::Damaged;
    case kSqliteConstraint:
    case kSqliteMismatch:
        return datatext::Conflict;
    case kSqliteError:
        return datatext::Statement;
    default:
        return datatext::General;
    }
}

// By the class of the server's SQLSTATE; no state at all is a failure of the connection itself.
const QString &postgresText(const QString &state)
{
    if (state.isEmpty() || state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P")))
        return datatext::Unreachable;
    // 42501 is checked before the "42" class below, so it reads as Denied rather than Statement.
    if (state == QLatin1String("42501") || state.startsWith(QLatin1String("28")))
        return datatext::Denied;
    if (state.startsWith(QLatin1String("40")) || state == QLatin1String("55P03") || state == QLatin1String("57014"))
        return datatext::Locked;
    if (state.startsWith(QLatin1String("23")))
        return datatext::Conflict;
    if (state.startsWith(QLatin1String("42")) || state.startsWith(QLatin1String("22")))
        return datatext::Statement;
    return datatext::General;
}

} // namespace

QString engineSource(Dialect dialect)
{
    return dialect == Dialect::PostgreSQL ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite");
}

QString statementStart(const QString &statement)
{
    QString text = statement.simplified();
    if (text.size() > kStatementStartLength)
        text = text.left(kStatementStartLength) + QStringLiteral("...");
    return text;
}

ComError databaseError(Dialect dialect, const QString &code, const QString &engineText, const QString &statement)
{
    const QString trimmedCode = code.trimmed();
    bool numeric = false;
    // A SQLSTATE of digits alone, such as "23505", becomes the number 23505; one with letters,
    // such as "42P01", and a code of 0 give Unspecified.
    int number = trimmedCode.toInt(&numeric);
    if (!numeric || number == 0)
        number = dataerr::Unspecified;
    const QString source = engineSource(dialect);
    // The PostgreSQL description is chosen from the code text, so "42P01" still reads as Statement
    // though its number is Unspecified.
    const QString &text = dialect == Dialect::PostgreSQL ? postgresText(trimmedCode) : sqliteText(number);
    if (statement.trimmed().isEmpty()) {
        qCWarning(lcData).noquote() << source << trimmedCode << engineText.simplified();
    } else {
        qCWarning(lcData).noquote() << source << trimmedCode << engineText.simplified() << "in"
                                    << statementStart(statement);
    }
    return ComError(number, source, text);
}

ComError databaseError(Dialect dialect, const QSqlError &error, const QString &statement)
{
    // The server's own message is preferred; the driver's text stands in when the database gave
    // none.
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    return databaseError(dialect, error.nativeErrorCode(), text, statement);
}

} // namespace qv::platform

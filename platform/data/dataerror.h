// Errors of the data layer: the numbers and sources that database failures carry, in the form the
// console's error handlers expect (number, source, description). The user reads a short Chinese
// description of what failed and what to check; the engine's own words go to the diagnostic log.
#pragma once

#include "platform/com/comerror.h"
#include "platform/data/connectionstring.h"

#include <QLoggingCategory>
#include <QString>

class QSqlError;

Q_DECLARE_LOGGING_CATEGORY(lcData)

namespace qv::platform {

namespace dataerr {
constexpr int Unspecified = -2147467259;   // 0x80004005, a failure without a code of its own
constexpr int InvalidArgument = 3001;      // arguments of the wrong kind or out of range (bad filter)
constexpr int NoCurrentRecord = 3021;      // BOF or EOF is true
constexpr int ItemNotFound = 3265;         // no field of that name or ordinal
constexpr int ObjectClosed = 3704;         // operation not allowed while the object is closed
constexpr int ObjectOpen = 3705;           // operation not allowed while the object is open
constexpr int ProviderNotFound = 3706;     // the connection string names no provider we know
}

namespace datasource {
inline const QString Connection = QStringLiteral("QvMain.Connection");
inline const QString Recordset = QStringLiteral("QvMain.Recordset");
}

// What the user reads of a failure of the database engine: what failed, and what to check.
namespace datatext {
inline const QString Locked = QStringLiteral("数据库正被其他用户或程序占用：请稍后再试");
inline const QString Denied = QStringLiteral("没有操作数据库的权限：请检查数据库文件或数据库用户的权限");
inline const QString Storage = QStringLiteral("读写数据库文件失败：请检查磁盘空间和数据库文件是否完好");
inline const QString Damaged = QStringLiteral("数据库文件已损坏或不是数据库文件：请检查文件，或用备份恢复");
inline const QString Conflict =
    QStringLiteral("要保存的数据不符合数据库的约束（如编号重复或缺少必填内容）：请检查要保存的数据");
inline const QString Statement =
    QStringLiteral("数据库语句执行失败：数据库可能缺少所需的表或字段，请检查账套数据库是否完整");
inline const QString Unreachable =
    QStringLiteral("无法连接数据库服务器：请检查服务器是否已启动、能否访问，以及数据库名、用户名和密码");
inline const QString SessionLost =
    QStringLiteral("与数据库服务器的连接已断开：请检查服务器是否在运行，下一次操作会重新连接");
inline const QString ReconnectFailed = QStringLiteral("与数据库服务器的连接已断开，重新连接失败：");
inline const QString General =
    QStringLiteral("数据库操作失败（详细信息已写入诊断日志）：请稍后再试，仍不成功时请与系统管理员联系");
}

// The source that errors of the engine carry: "SQLite" or "PostgreSQL".
QString engineSource(Dialect dialect);

// A failure reported by the database engine: the number is the engine's code when it is a number,
// the description the text of datatext that fits the code. The engine's own text and the start of
// the statement are written to the diagnostic log.
ComError databaseError(Dialect dialect, const QSqlError &error, const QString &statement = {});
// The same from the engine's code (SQLite's result code, or the server's SQLSTATE) and text.
ComError databaseError(Dialect dialect, const QString &code, const QString &engineText, const QString &statement);

// The first characters of a statement, on one line.
QString statementStart(const QString &statement);

} // namespace qv::platform

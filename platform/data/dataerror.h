// Errors of the data layer: the numbers and sources that database failures carry, in the form the
// console's error handlers expect (number, source, description).
#pragma once

#include "platform/com/comerror.h"

#include <QString>

class QSqlError;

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

// A database failure as an error: the driver's native code when it is a number, the driver's text
// and, when given, the start of the statement that failed.
ComError databaseError(const QString &source, const QSqlError &error, const QString &statement = {});

// The first characters of a statement, on one line, for error descriptions.
QString statementStart(const QString &statement);

} // namespace qv::platform

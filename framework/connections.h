// The console's two program-wide database connections (the account set, and the local data file
// in the program directory), single queries through the suite's SQL service, and two small
// routines every reader of record sets uses.
#pragma once

#include "platform/com/dictionary.h"

#include <QVariant>
#include <memory>
#include <optional>

namespace qv::platform {
class Connection;
class Recordset;
}

namespace qv::framework {

using ConnectionPtr = std::shared_ptr<platform::Connection>;
using RecordsetPtr = std::shared_ptr<platform::Recordset>;

extern ConnectionPtr gConnAcct;
extern ConnectionPtr gConnLocal;

// The local data file's connection string, in the program directory.
QString localDataConnectionString();

// Opens a new connection into the variable; True when open; raises the provider's error otherwise.
bool OpenAcctConnection();
bool OpenLocalDataFile();
// One SQL text through the suite's SQL service; its errors carry "QAVMReport.ClsReport:GetRsBySQL".
RecordsetPtr OpenRsBySQL(const QString &sql);
// Closes the connection when it is open; the caller's variable keeps the closed object.
void CloseConnection(ConnectionPtr connection) noexcept;

// Null, Empty and "" give the default (or "" without one); anything else is returned unchanged.
QVariant NzValue(const QVariant &value, const std::optional<QVariant> &defaultValue = std::nullopt);
// The current record as field name -> trimmed text; null at EOF.
platform::DictionaryPtr RecordToDictionary(platform::Recordset *recordset);

} // namespace qv::framework

// The native connection behind an open Qt SQL connection (QSqlDriver::handle()), for the readers
// that fetch rows from the database's own client library.
#pragma once

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

namespace qv::platform::Internal {

// The driver's handle when it is of the type the driver names `typeName` ("sqlite3*", "pg_conn*");
// null when the connection is closed or another driver serves it.
template<typename Handle>
Handle *driverHandle(const QSqlDatabase &db, const char *typeName)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), typeName) != 0)
        return nullptr;
    return *static_cast<Handle *const *>(handle.constData());
}

} // namespace qv::platform::Internal

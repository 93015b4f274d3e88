// The suite's way to reach an account set from a login: the login property string names the
// account-set database (the connection string between its first "{" and first "}") and the user;
// a component of the running console's session finds that string in the shared-property store
// under the console's process id. Shared by every stand-in that reads or writes an account set.
#pragma once

#include "platform/data/connection.h"
#include "platform/data/recordset.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace qv::suite {

// Gives a finished connection back: a server session the server reports idle goes to the idle
// sessions (see openAcctSet), anything else is closed.
struct AcctConnectionRelease
{
    void operator()(platform::Connection *connection) const;
};
using AcctConnectionPtr = std::unique_ptr<platform::Connection, AcctConnectionRelease>;

// The connection string of a login property string: the text between the first "{" and the first
// "}". ComError 5 (with the given source) when there is none or it is blank.
QString acctConnectionString(const QString &propsString, const QString &source);

// The value of a pair after the braces ("UserName", "UserID", ...), the key matched whole and
// ignoring case; an empty text when the pair is missing.
QString propsValue(const QString &propsString, const QString &key);

// An open connection to the account set of the login property string. Errors of the database
// keep their number and source and name the account set (its catalogue name, else its database)
// in their description.
// On a PostgreSQL account set a session that an earlier call of this thread's component gave back
// (open, and reported by the server out of any transaction, a BEGIN sent as a statement included)
// is taken again when it still answers, with its temp tables
// dropped: a new server session costs a server process and cold catalogue caches, many times the
// statements of a small report. Idle sessions close after a few seconds and when the application
// ends; only the application's main thread keeps them. SQLite files are opened anew every time.
AcctConnectionPtr openAcctSet(const QString &propsString, const QString &source);

// Closes the idle sessions of this component at once (they close on their own after a while).
void closeIdleAcctSessions();

// The login property string of this process's session, from "QAVPropsMgr.ShareProps".
// ComError when the store cannot be created or holds no session for this process.
QString sessionPropsString(const QString &source);

// Creates a table of the component's own when the account set lacks it: one statement per
// dialect, both "CREATE TABLE IF NOT EXISTS".
void ensureTable(platform::Connection &connection, const QString &sqliteDdl, const QString &postgresDdl);

// A record set of its own, without a parent, holding the rows of `rows` (which is left at its
// end): for handing a result to a caller who takes it over. Null for a closed record set.
platform::Recordset *detachedCopy(platform::Recordset *rows);

} // namespace qv::suite

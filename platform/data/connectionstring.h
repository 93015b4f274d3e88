// ADO-style connection strings ("Provider=SQLite;Data Source=<file>"): the items, matched ignoring
// case, and what a connection needs of them to open a database.
#pragma once

#include <QHash>
#include <QString>

namespace qv::platform {

enum class Dialect { SQLite, PostgreSQL };

struct ConnectionOptions
{
    enum class Provider { SQLite, Jet, PostgreSQL };

    Provider provider = Provider::SQLite;
    QString providerName;   // as written in the string
    QString dataSource;     // SQLite and Jet: the database file
    QString host;           // PostgreSQL
    int port = -1;
    QString database;
    QString user;
    QString password;

    Dialect dialect() const { return provider == Provider::PostgreSQL ? Dialect::PostgreSQL : Dialect::SQLite; }
    // The source that errors of this provider carry.
    QString errorSource() const;
};

// The items of a connection string, keys in lower case with single blanks ("data source").
// Values may be quoted with " or ' (a doubled quote stands for itself). Raises ComError 3001 when the
// text is not a list of key=value items.
QHash<QString, QString> parseConnectionItems(const QString &text);

// The options of a connection string. Raises ComError 3706 when it names no provider or an unknown one,
// 3001 when it is malformed or lacks what the provider needs.
ConnectionOptions parseConnectionString(const QString &text);

// The connection string without its password items ("Password", "Pwd"), for every place a string
// is shown, logged or shared with other processes. The other items keep their order and text.
QString withoutPassword(const QString &text);

// Server passwords live only in this process's memory: a connection that opens with one files it
// here under its server, port, database and user, and a connection opened later from the same
// string without the password (as the login property string holds it) finds it again.
void rememberServerPassword(const ConnectionOptions &options);
QString rememberedServerPassword(const ConnectionOptions &options);

} // namespace qv::platform

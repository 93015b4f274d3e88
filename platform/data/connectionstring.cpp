/*
 * Reads an ADO-style connection string in two stages: parseConnectionItems splits the text into
 * lower-case keys and unquoted values, and parseConnectionString picks the provider and the items
 * that provider needs, raising ComError on malformed text. withoutPassword walks the same grammar
 * without raising, to drop password items. Server passwords sit in one process-wide map guarded by
 * a mutex, keyed by host, port, database and user.
 */
#include "platform/data/connectionstring.h"

#include "platform/data/dataerror.h"

#include <QMutex>

namespace qv::platform {

namespace {

// The text of an item may be part of a password (one holding ";" unquoted): an error names the
// item's position and the keys the string should hold, never what was written.
[[noreturn]] void raiseMalformed(const QString &detail)
{
    raiseError(dataerr::InvalidArgument, datasource::Connection,
               QStringLiteral("连接字符串格式不正确：%1").arg(detail));
}

[[noreturn]] void raiseMalformedItem(int item, const QString &fault)
{
    // The item number counts from 1 and includes blank items, so in ";;Foo" the item Foo is number
    // 3.
    raiseMalformed(QStringLiteral("第 %1 项%2（值中含有“;”时须用引号括起）").arg(QString::number(item), fault));
}

// simplified trims and collapses inner blanks, so " Data   Source" becomes "data source".
QString normalizedKey(const QString &key)
{
    return key.simplified().toLower();
}

// Returns the value of the first alias present, in the order given, even when that value is empty:
// "host=;server=x" gives an empty host. Returns an empty string when no alias is present.
QString firstOf(const QHash<QString, QString> &items, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const auto it = items.constFind(QLatin1String(key));
        if (it != items.constEnd())
            return it.value();
    }
    return {};
}

QString serverKey(const ConnectionOptions &options)
{
    // The four fields are joined with a 0x1f character, so host "a" with database "bc" and host
    // "ab" with database "c" give different keys; a string without a port files under "-1".
    return QStringList{options.host, QString::number(options.port), options.database, options.user}.join(
        QChar(0x1f));
}

QMutex &passwordLock()
{
    static QMutex lock;
    return lock;
}

QHash<QString, QString> &passwords()
{
    static QHash<QString, QString> map;
    return map;
}

} // namespace

QString ConnectionOptions::errorSource() const
{
    // The engine that raised the error: the Jet string of the local data file opens a SQLite file.
    return engineSource(dialect());
}

QHash<QString, QString> parseConnectionItems(const QString &text)
{
    QHash<QString, QString> items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    int item = 0;
    while (i < n) {
        ++item;
        // Key: up to '='; an item without one is malformed unless it is blank.
        const qsizetype keyStart = i;
        // The key ends at '=' or ';', so a ';' before any '=' ends a key-only item.
        while (i < n && text.at(i) != QLatin1Char('=') && text.at(i) != QLatin1Char(';'))
            ++i;
        const QString key = normalizedKey(text.mid(keyStart, i - keyStart));
        // A blank item, such as the empty text between ";;" or after a trailing ';', is skipped; a
        // key with no '=' raises.
        if (i >= n || text.at(i) == QLatin1Char(';')) {
            if (!key.isEmpty())
                raiseMalformedItem(item, QStringLiteral("缺少等号"));
            ++i;
            continue;
        }
        if (key.isEmpty())
            raiseMalformedItem(item, QStringLiteral("等号前缺少名称"));
        ++i; // '='
        // Blanks after '=' are skipped so that a quote after them still opens a quoted value:
        // "Pwd= 'a;b'" reads a;b.
        while (i < n && text.at(i).isSpace())
            ++i;
        QString value;
        if (i < n && (text.at(i) == QLatin1Char('"') || text.at(i) == QLatin1Char('\''))) {
            const QChar quote = text.at(i++);
            bool closed = false;
            while (i < n) {
                if (text.at(i) == quote) {
                    // A doubled quote inside the value stands for one quote: 'it''s' reads it's.
                    if (i + 1 < n && text.at(i + 1) == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += text.at(i++);
            }
            if (!closed)
                raiseMalformedItem(item, QStringLiteral("的值缺少结束引号"));
            while (i < n && text.at(i).isSpace())
                ++i;
            // After the closing quote only blanks may come before the ';' or the end of the text.
            if (i < n && text.at(i) != QLatin1Char(';'))
                raiseMalformedItem(item, QStringLiteral("的值在引号后还有字符"));
        } else {
            const qsizetype valueStart = i;
            while (i < n && text.at(i) != QLatin1Char(';'))
                ++i;
            // An unquoted value runs to the next ';' and is trimmed, so it cannot hold a ';'.
            value = text.mid(valueStart, i - valueStart).trimmed();
        }
        ++i; // ';'
        // A key that comes again replaces the earlier value: the last one written wins.
        items.insert(key, value);
    }
    return items;
}

ConnectionOptions parseConnectionString(const QString &text)
{
    const QHash<QString, QString> items = parseConnectionItems(text);
    ConnectionOptions options;
    // Provider names are matched ignoring case and surrounding blanks; providerName keeps the case
    // as written.
    options.providerName = items.value(QStringLiteral("provider")).trimmed();
    const QString provider = options.providerName.toLower();
    if (provider.isEmpty()) {
        raiseError(dataerr::ProviderNotFound, datasource::Connection,
                   QStringLiteral("连接字符串没有指定提供程序 (Provider)"));
    }
    if (provider == QLatin1String("sqlite") || provider == QLatin1String("sqlite3")) {
        options.provider = ConnectionOptions::Provider::SQLite;
    } else if (provider.startsWith(QLatin1String("microsoft.jet.oledb"))
               || provider.startsWith(QLatin1String("microsoft.ace.oledb"))) {
        // Any Jet or ACE OLE DB version, such as "Microsoft.Jet.OLEDB.4.0", matches by prefix;
        // ConnectionOptions::dialect gives it the SQLite dialect.
        options.provider = ConnectionOptions::Provider::Jet;
    } else if (provider == QLatin1String("postgresql") || provider == QLatin1String("postgres")
               || provider == QLatin1String("pgsql")) {
        options.provider = ConnectionOptions::Provider::PostgreSQL;
    } else {
        raiseError(dataerr::ProviderNotFound, datasource::Connection,
                   QStringLiteral("不支持连接字符串的提供程序 (Provider)：可用 SQLite、PostgreSQL 或 Microsoft.Jet.OLEDB.4.0"));
    }

    if (options.provider == ConnectionOptions::Provider::PostgreSQL) {
        // Aliases are tried in order, so "Host" wins over "Server" when both are given; for
        // PostgreSQL "Data Source" names the host, not a file.
        options.host = firstOf(items, {"host", "server", "data source"});
        options.database = firstOf(items, {"database", "initial catalog", "dbname"});
        options.user = firstOf(items, {"user id", "uid", "user", "user name", "username"});
        options.password = firstOf(items, {"password", "pwd"});
        const QString port = firstOf(items, {"port"});
        if (!port.isEmpty()) {
            bool ok = false;
            options.port = port.toInt(&ok);
            // toInt fails on text like "5432x"; "0" and "70000" fail the range check. Without a
            // port item the port stays -1.
            if (!ok || options.port <= 0 || options.port > 65535)
                raiseMalformed(QStringLiteral("端口 (Port) 须是 1 到 65535 的数"));
        }
        if (options.database.isEmpty())
            raiseMalformed(QStringLiteral("没有指定数据库 (Database)"));
    } else {
        options.dataSource = firstOf(items, {"data source", "datasource", "dbq"});
        if (options.dataSource.isEmpty())
            raiseMalformed(QStringLiteral("没有指定数据文件 (Data Source)"));
    }
    return options;
}

QString withoutPassword(const QString &text)
{
    // Walks the items as parseConnectionItems reads them, keeping each one's text but a password's.
    QStringList kept;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype start = i;
        // The same key scan as parseConnectionItems, but nothing raises here: each item is kept or
        // dropped by its key alone.
        while (i < n && text.at(i) != QLatin1Char('=') && text.at(i) != QLatin1Char(';'))
            ++i;
        const QString key = normalizedKey(text.mid(start, i - start));
        if (i < n && text.at(i) == QLatin1Char('=')) {
            ++i;
            while (i < n && text.at(i).isSpace())
                ++i;
            // A quoted value is skipped whole so that a ';' inside it, as in "Pwd='a;b'", does not
            // end the item early and leave "b'" behind as an item of its own.
            if (i < n && (text.at(i) == QLatin1Char('"') || text.at(i) == QLatin1Char('\''))) {
                const QChar quote = text.at(i++);
                while (i < n) {
                    if (text.at(i) == quote) {
                        if (i + 1 < n && text.at(i + 1) == quote) {
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    ++i;
                }
            }
            // Anything after a closing quote, or an unclosed quote running to the end, is taken up
            // to the next ';' without raising.
            while (i < n && text.at(i) != QLatin1Char(';'))
                ++i;
        }
        // Items with an empty key, blank ones included, are dropped: "Provider=PostgreSQL;
        // Password='a;b' ;Host=h" becomes "Provider=PostgreSQL;Host=h".
        if (key != QLatin1String("password") && key != QLatin1String("pwd") && !key.isEmpty())
            kept.append(text.mid(start, i - start).trimmed());
        ++i; // ';'
    }
    return kept.join(QLatin1Char(';'));
}

void rememberServerPassword(const ConnectionOptions &options)
{
    // An empty password is never filed, so opening again without one leaves the remembered one in
    // place.
    if (options.provider != ConnectionOptions::Provider::PostgreSQL || options.password.isEmpty())
        return;
    const QMutexLocker locker(&passwordLock());
    passwords().insert(serverKey(options), options.password);
}

QString rememberedServerPassword(const ConnectionOptions &options)
{
    const QMutexLocker locker(&passwordLock());
    return passwords().value(serverKey(options));
}

} // namespace qv::platform

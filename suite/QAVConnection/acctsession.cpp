#include "suite/QAVConnection/acctsession.h"

#include "platform/com/comerror.h"
#include "platform/com/componentregistry.h"
#include "platform/com/dispatch.h"
#include "platform/settings/configroot.h"
#include "suite/common/acctcatalog.h"
#include "suite/common/loginprops.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <map>
#include <vector>

namespace qv::suite {

using namespace qv::platform;

namespace {

constexpr int kIdleSessionMs = 10'000;   // how long a session given back stays open
constexpr size_t kIdlePerAccountSet = 4;

bool onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// The server sessions given back on the main thread, by connection string, the latest last. Made
// on first use and never destroyed: the application's end empties it while the database drivers
// are still there.
class IdleSessions
{
public:
    static IdleSessions &instance()
    {
        static IdleSessions *sessions = [] {
            auto *made = new IdleSessions;
            qAddPostRoutine([] { IdleSessions::instance().closeAll(); });
            return made;
        }();
        return *sessions;
    }

    // A session that the server reports idle and that still answers, its temp tables dropped;
    // null when none is idle.
    std::unique_ptr<Connection> take(const QString &connectionString)
    {
        const auto found = m_idle.find(connectionString);
        if (found == m_idle.end())
            return nullptr;
        std::vector<std::unique_ptr<Connection>> &idle = found->second;
        while (!idle.empty()) {
            std::unique_ptr<Connection> connection = std::move(idle.back());
            idle.pop_back();
            if (!connection->isServerSessionIdle()) {
                connection->close();
                continue;
            }
            try {
                connection->execute(QStringLiteral("DISCARD TEMP"));
                connection->setCursorLocation(Connection::UseClient);
                return connection;
            } catch (const ComError &) {
                connection->close();   // gone with the server or the database: open a new one
            }
        }
        return nullptr;
    }

    void giveBack(std::unique_ptr<Connection> connection)
    {
        auto &idle = m_idle[connection->connectionString()];
        if (idle.size() >= kIdlePerAccountSet) {
            connection->close();
            return;
        }
        idle.push_back(std::move(connection));
        if (!m_timer) {
            m_timer = new QTimer;
            m_timer->setSingleShot(true);
            m_timer->setInterval(kIdleSessionMs);
            QObject::connect(m_timer, &QTimer::timeout, [] { IdleSessions::instance().closeAll(); });
        }
        m_timer->start();
    }

    void closeAll()
    {
        for (auto &[key, idle] : m_idle) {
            for (auto &connection : idle)
                connection->close();
        }
        m_idle.clear();
        if (m_timer)
            m_timer->stop();   // kept: this may run from its own timeout
    }

private:
    std::map<QString, std::vector<std::unique_ptr<Connection>>> m_idle;
    QTimer *m_timer = nullptr;
};

} // namespace

void AcctConnectionRelease::operator()(Connection *connection) const
{
    std::unique_ptr<Connection> owned(connection);
    if (!owned)
        return;
    // Only a session the server itself reports out of any transaction: a BEGIN that a component
    // sent as a statement leaves it inside one, whose work must not wait there for the next user.
    if (owned->isServerSessionIdle() && onMainThread()) {
        IdleSessions::instance().giveBack(std::move(owned));
        return;
    }
    owned->close();
}

void closeIdleAcctSessions()
{
    if (onMainThread())
        IdleSessions::instance().closeAll();
}

QString acctConnectionString(const QString &propsString, const QString &source)
{
    return connectionStringInBraces(propsString, source);
}

QString propsValue(const QString &propsString, const QString &key)
{
    const qsizetype braces = propsString.indexOf(QStringLiteral("};"));
    const QString tail = braces < 0 ? propsString : propsString.mid(braces + 2);
    const QStringList pairs = tail.split(QLatin1Char(';'));
    for (const QString &pair : pairs) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        if (eq > 0 && pair.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return pair.mid(eq + 1);
    }
    return QString();
}

namespace {

// The name the user knows the account set by: its entry in the suite's catalogue, else its
// database (or file) name; empty when neither can be told.
QString acctSetName(const QString &connectionString)
{
    const QString wanted = withoutPassword(connectionString);
    try {
        for (const AcctCatalogEntry &entry : AcctCatalog::load(AcctCatalog::pathInSuite(suiteSystemDir()))) {
            if (withoutPassword(entry.connectionString) == wanted)
                return entry.name;
        }
    } catch (const ComError &) {
        // an unreadable catalogue: the database's own name below
    }
    try {
        const ConnectionOptions options = parseConnectionString(connectionString);
        return options.provider == ConnectionOptions::Provider::PostgreSQL
            ? options.database
            : QFileInfo(options.dataSource).completeBaseName();
    } catch (const ComError &) {
        return QString();
    }
}

} // namespace

AcctConnectionPtr openAcctSet(const QString &propsString, const QString &source)
{
    const QString connectionString = acctConnectionString(propsString, source);
    if (onMainThread()) {
        if (std::unique_ptr<Connection> idle = IdleSessions::instance().take(connectionString))
            return AcctConnectionPtr(idle.release());
    }
    AcctConnectionPtr connection(new Connection);
    connection->setCursorLocation(Connection::UseClient);
    try {
        connection->open(connectionString);
    } catch (const ComError &e) {
        const QString name = acctSetName(connectionString);
        const QString what = name.isEmpty() ? QStringLiteral("无法打开账套数据库：")
                                            : QStringLiteral("无法打开账套“%1”的数据库：").arg(name);
        throw ComError(e.number(), e.source(), what + e.description());
    }
    return connection;
}

QString sessionPropsString(const QString &source)
{
    ComPtr store;
    try {
        store = ComponentRegistry::instance().create(QStringLiteral("QAVPropsMgr.ShareProps"));
    } catch (const ComError &e) {
        throw e.withAddedDescription(QStringLiteral("QAVPropsMgr.ShareProps"));
    }
    QVariant value;
    try {
        value = dispatch::call(store.get(), QStringLiteral("GetProperty"),
                               {qint32(QCoreApplication::applicationPid()), QStringLiteral("PropsString")});
    } catch (const ComError &) {
        raiseError(err::InvalidCall, source, QStringLiteral("当前进程没有登录会话：请先登录"));
    }
    const QString props = value.toString();
    if (props.trimmed().isEmpty())
        raiseError(err::InvalidCall, source, QStringLiteral("当前进程没有登录会话：请先登录"));
    return props;
}

void ensureTable(Connection &connection, const QString &sqliteDdl, const QString &postgresDdl)
{
    connection.execute(connection.dialect() == Dialect::PostgreSQL ? postgresDdl : sqliteDdl);
}

Recordset *detachedCopy(Recordset *rows)
{
    if (!rows || !rows->isOpen())
        return nullptr;
    const QStringList names = rows->fieldNames();
    QList<QVariantList> values;
    if (rows->recordCount() > 0) {
        rows->moveFirst();
        while (!rows->isEof()) {
            QVariantList row;
            row.reserve(names.size());
            for (int i = 0; i < names.size(); ++i)
                row.append(rows->value(i));
            values.append(std::move(row));
            rows->moveNext();
        }
    }
    auto *copy = new Recordset;
    copy->setRows(names, values, rows->source());
    return copy;
}

} // namespace qv::suite

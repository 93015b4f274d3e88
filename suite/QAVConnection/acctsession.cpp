#include "suite/QAVConnection/acctsession.h"

#include "platform/com/comerror.h"
#include "platform/com/componentregistry.h"
#include "platform/com/dispatch.h"
#include "suite/common/loginprops.h"

#include <QCoreApplication>

namespace qv::suite {

using namespace qv::platform;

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

AcctConnectionPtr openAcctSet(const QString &propsString, const QString &source)
{
    const QString connectionString = acctConnectionString(propsString, source);
    auto connection = std::make_unique<Connection>();
    connection->setCursorLocation(Connection::UseClient);
    try {
        connection->open(connectionString);
    } catch (const ComError &e) {
        throw ComError(e.number(), e.source(), QStringLiteral("无法打开账套数据库：") + e.description());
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

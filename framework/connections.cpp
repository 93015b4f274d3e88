#include "framework/connections.h"

#include "framework/foundation.h"
#include "framework/propsstring.h"
#include "framework/session.h"
#include "framework/shared.h"
#include "platform/com/comerror.h"
#include "platform/com/dispatch.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"

namespace qv::framework {

using namespace qv::platform;

ConnectionPtr gConnAcct;
ConnectionPtr gConnLocal;

namespace {

constexpr int kClientCursor = 3;

ConnectionPtr openConnection(const QString &connectionString)
{
    auto connection = ConnectionPtr(new Connection, [](Connection *c) { c->deleteLater(); });
    connection->setCursorLocation(kClientCursor);
    connection->open(connectionString, QString(), QString(), -1);
    return connection;
}

} // namespace

QString localDataConnectionString()
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + GetAppPath()
        + QStringLiteral("QAV_Zolt.dat;Persist Security Info=False");
}

bool OpenAcctConnection()
{
    gConnAcct.reset();
    gConnAcct = openConnection(ParsePropsString(GetPropsString(), 0));
    return true;
}

bool OpenLocalDataFile()
{
    gConnLocal.reset();
    gConnLocal = openConnection(localDataConnectionString());
    return true;
}

RecordsetPtr OpenRsBySQL(const QString &sql)
{
    const QString source = QStringLiteral("QAVMReport.ClsReport:GetRsBySQL");
    try {
        ComPtr service = gObjectFactory().create(QStringLiteral("QAVMReport.ClsReport"));
        const QVariant result = dispatch::call(service.get(), QStringLiteral("GetRsBySQL"), {GetPropsString(), sql});
        QObject *object = variantObject(result);
        auto *recordset = qobject_cast<Recordset *>(object);
        if (!recordset) {
            delete object;
            raiseError(err::TypeMismatch, source, QStringLiteral("SQL 服务没有返回记录集"));
        }
        // The caller owns the record set, also when the service left it in its own object tree:
        // the service is released right after this call.
        recordset->setParent(nullptr);
        return RecordsetPtr(recordset, [](Recordset *r) { r->deleteLater(); });
    } catch (const ComError &e) {
        throw ComError(e.number(), source, e.description());
    }
}

void CloseConnection(ConnectionPtr connection) noexcept
{
    try {
        if (connection && connection->state() == Connection::StateOpen)
            connection->close();
    } catch (...) {
        // closing never raises for the caller
    }
}

QVariant NzValue(const QVariant &value, const std::optional<QVariant> &defaultValue)
{
    const QVariant fallback = defaultValue ? *defaultValue : QVariant(QString());
    if (!value.isValid() || value.isNull())
        return fallback; // Empty and Null
    if (value.metaType().id() == QMetaType::QString && value.toString().isEmpty())
        return fallback;
    return value;
}

DictionaryPtr RecordToDictionary(Recordset *recordset)
{
    if (!recordset || recordset->isEof())
        return {};
    DictionaryPtr dict = newDictionary();
    for (int i = 0; i < recordset->fieldCount(); ++i) {
        const QVariant value = recordset->value(i);
        QString text = value.isNull() || !value.isValid() ? QString() : value.toString();
        // Only blanks are trimmed, as the suite does.
        qsizetype start = 0;
        qsizetype end = text.size();
        while (start < end && text.at(start) == QLatin1Char(' '))
            ++start;
        while (end > start && text.at(end - 1) == QLatin1Char(' '))
            --end;
        dict->setItem(recordset->fieldName(i), NzValue(text.mid(start, end - start)).toString());
    }
    return dict;
}

} // namespace qv::framework

/*
 * Holds the two shared connections and helpers for reading data. The Open functions drop the old
 * connection first and store a fresh client-cursor connection whose deleter uses deleteLater.
 * OpenRsBySQL creates the report service on each call and decides who owns the record set it
 * returns. RecordToDictionary turns the current row into trimmed text through suiteText and
 * NzValue.
 */
#include "framework/connections.h"

#include "framework/foundation.h"
#include "framework/propsstring.h"
#include "framework/session.h"
#include "framework/shared.h"
#include "platform/com/comerror.h"
#include "platform/com/dispatch.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"

#include <QDateTime>

namespace qv::framework {

using namespace qv::platform;

// Replaced by the Open functions; any other holder of the old pointer keeps the old connection
// alive.
ConnectionPtr gConnAcct;
ConnectionPtr gConnLocal;

namespace {

constexpr int kClientCursor = 3;

ConnectionPtr openConnection(const QString &connectionString)
{
    // deleteLater defers deletion to the event loop instead of deleting when the last pointer
    // goes.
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
    // Reset first, so when open raises the variable is empty rather than still holding the
    // previous connection; success always returns true.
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
        // An object without a parent is the caller's; one the service keeps in its own tree (or the
        // service itself) stays the service's, and the service lives as long as the caller holds it.
        const bool given = object && !object->parent() && object != service.get();
        auto *recordset = qobject_cast<Recordset *>(object);
        if (!recordset) {
            if (given)
                delete object;
            raiseError(err::TypeMismatch, source, QStringLiteral("SQL 服务没有返回记录集"));
        }
        // The caller owns a given record set, freed with deleteLater.
        if (given)
            return RecordsetPtr(recordset, [](Recordset *r) { r->deleteLater(); });
        // Aliasing constructor: shares ownership of the service while pointing at the record set,
        // so the service lives as long as the record set is held.
        return RecordsetPtr(service, recordset);
    } catch (const ComError &e) {
        // Every ComError, the TypeMismatch above included, is raised again with this source,
        // keeping number and description.
        throw ComError(e.number(), source, e.description());
    }
}

void CloseConnection(ConnectionPtr connection) noexcept
{
    try {
        // Only an open connection is closed, and anything it raises is swallowed to keep the
        // noexcept promise.
        if (connection && connection->state() == Connection::StateOpen)
            connection->close();
    } catch (...) {
        // closing never raises for the caller
    }
}

QVariant NzValue(const QVariant &value, const std::optional<QVariant> &defaultValue)
{
    // Without a default the fallback is an empty QString; an explicitly passed invalid QVariant is
    // used as is.
    const QVariant fallback = defaultValue ? *defaultValue : QVariant(QString());
    if (!value.isValid() || value.isNull())
        return fallback; // Empty and Null
    // Only an empty text counts as empty; 0 and false are returned unchanged.
    if (value.metaType().id() == QMetaType::QString && value.toString().isEmpty())
        return fallback;
    return value;
}

namespace {

// A field's value as text in the forms the suite reads: numbers to 15 significant digits (0.3, not
// 0.30000000000000004), True and False, dates as the suite writes them ("yyyy-MM-dd HH:mm:ss", the
// date alone at midnight).
QString suiteText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
        // 'G' with 15 digits turns 0.1+0.2 into "0.3" and writes large values with an uppercase
        // exponent, e.g. "1E+20".
        return QString::number(value.toDouble(), 'G', 15);
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'G', 7);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime at = value.toDateTime();
        // A timestamp at exactly 00:00:00 is written as the date alone.
        return at.time() == QTime(0, 0) ? at.toString(QStringLiteral("yyyy-MM-dd"))
                                        : at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    default:
        return value.toString();
    }
}

} // namespace

DictionaryPtr RecordToDictionary(Recordset *recordset)
{
    // A null or past-the-end record set gives an empty DictionaryPtr.
    if (!recordset || recordset->isEof())
        return {};
    DictionaryPtr dict = newDictionary();
    for (int i = 0; i < recordset->fieldCount(); ++i) {
        const QVariant value = recordset->value(i);
        QString text = value.isNull() || !value.isValid() ? QString() : suiteText(value);
        // Only blanks are trimmed, as the suite does.
        qsizetype start = 0;
        qsizetype end = text.size();
        // Only spaces (U+0020) are trimmed, tabs and newlines are kept: "  a b " becomes "a b".
        while (start < end && text.at(start) == QLatin1Char(' '))
            ++start;
        while (end > start && text.at(end - 1) == QLatin1Char(' '))
            --end;
        // With no default, NzValue maps "" to "", so every stored value is text.
        dict->setItem(recordset->fieldName(i), NzValue(text.mid(start, end - start)).toString());
    }
    return dict;
}

} // namespace qv::framework

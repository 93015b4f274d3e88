/*
 * Checks bus call arguments against the text and entry limits and counts the bytes a waiting call
 * would hold. requireBusText checks one text, and readBusDictionary walks a whole dictionary
 * through a DictionaryReader. The reader keeps one entry count and one byte total across nested
 * maps and text lists, unwraps variants and turns nested a{sv} bus arguments into maps. Any breach
 * raises error InvalidCall through refuse or refuseType, so the first fault ends the read and no
 * partial dictionary comes back.
 */
#include "framework/busarguments.h"

#include "platform/com/comerror.h"
#include "platform/com/textlength.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusVariant>

namespace qv::framework {

using namespace qv::platform;

namespace {

// what: the fault, with %1 for the argument's size and %2 for the limit.
[[noreturn]] void refuse(const QString &source, const QString &argument, const QString &what, qsizetype size,
                         qsizetype limit)
{
    // The argument's name comes first, then what with the size and limit filled in, e.g. size 5000
    // and limit 4096 fill %1 and %2.
    raiseError(err::InvalidCall, source,
               QStringLiteral("参数 %1 ").arg(argument) + what.arg(QString::number(size), QString::number(limit)));
}

// The bus's name of a value's type ("a{ss}", "(is)", "ai", "o"), for the refusal.
QString busSignatureOf(const QVariant &value)
{
    // A value still in bus form is named by the signature it currently points at, a registered Qt
    // type by its bus signature, and anything else by its Qt type name.
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        return value.value<QDBusArgument>().currentSignature();
    if (const char *signature = QDBusMetaType::typeToSignature(value.metaType()))
        return QString::fromLatin1(signature);
    return QString::fromLatin1(value.typeName());
}

// The key is cut to 64 characters so an overlong key cannot swell the error message.
[[noreturn]] void refuseType(const QString &source, const QString &argument, const QString &key, const QVariant &value)
{
    raiseError(err::InvalidCall, source,
               QStringLiteral("参数 %1 的项目 %2 的值类型 %3 不受支持：只收文本、数字、布尔值、字节串、文本列表和 a{sv} 字典")
                   .arg(argument, key.left(64), busSignatureOf(value)));
}

// Reads one dictionary argument, counting its entries and what it holds on the way.
class DictionaryReader
{
public:
    DictionaryReader(const QString &source, const QString &argument) : m_source(source), m_argument(argument) {}

    // Entries are counted before any key is read, so an oversized map is refused before its
    // contents are examined.
    QVariantMap readMap(const QVariantMap &map)
    {
        addEntries(map.size());
        QVariantMap values;
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            held += requireBusText(m_source, m_argument, it.key());
            values.insert(it.key(), readValue(it.key(), it.value()));
        }
        return values;
    }

    // Running byte total for the whole tree, e.g. one entry "A" -> "xyz" gives 2 for the key, 16
    // for the value and 6 for its text, 24 in all.
    qsizetype held = 0;

private:
    QVariant readValue(const QString &key, const QVariant &value)
    {
        held += kHeldPerValue;
        // Numbers and Booleans cost only kHeldPerValue and are kept as delivered.
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::UChar:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
            return value;
        case QMetaType::QString:
            held += requireBusText(m_source, m_argument, value.toString());
            return value;
        // Byte strings are limited and counted in bytes, one per byte, not in characters.
        case QMetaType::QByteArray: {
            const qsizetype bytes = value.toByteArray().size();
            if (bytes > kMaxBusText)
                refuse(m_source, m_argument, QStringLiteral("的数据过长：%1 字节，最多 %2 字节"), bytes, kMaxBusText);
            held += bytes;
            return value;
        }
        // Each item counts as one entry toward the shared limit and costs kHeldPerValue plus its
        // text, e.g. ["ab"] adds 16 for the list value, then 16 + 4 for the item, 36 in all.
        case QMetaType::QStringList: {
            const QStringList items = value.toStringList();
            addEntries(items.size());
            for (const QString &item : items)
                held += kHeldPerValue + requireBusText(m_source, m_argument, item);
            return value;
        }
        case QMetaType::QVariantMap: // a dictionary handed over inside the process
            // Recursing into the same reader makes nested entries share m_entries and held with
            // the outer map.
            return readMap(value.toMap());
        default:
            break;
        }
        // The inner value goes through readValue again, so it is charged its own kHeldPerValue on
        // top of the wrapper's.
        if (value.metaType() == QMetaType::fromType<QDBusVariant>())
            return readValue(key, value.value<QDBusVariant>().variant());
        // A nested dictionary comes in its bus form; only one of the console's own kind is read, any
        // other shape would be misread as one.
        if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
            const QDBusArgument nested = value.value<QDBusArgument>();
            if (nested.currentType() == QDBusArgument::MapType && nested.currentSignature() == QLatin1String("a{sv}"))
                return readMap(qdbus_cast<QVariantMap>(nested));
        }
        // Reached by every type not handled above, bus arguments of other shapes included;
        // refuseType never returns.
        refuseType(m_source, m_argument, key, value);
    }

    // m_entries is cumulative for this reader, e.g. 600 top-level entries plus a 500-item list
    // make 1100 and are refused.
    void addEntries(qsizetype more)
    {
        m_entries += more;
        if (m_entries > kMaxBusEntries)
            refuse(m_source, m_argument, QStringLiteral("的项目过多：%1 项，最多 %2 项"), m_entries, kMaxBusEntries);
    }

    // Held as references, so a reader must not outlive the strings it was given; readBusDictionary
    // keeps it local.
    const QString &m_source;
    const QString &m_argument;
    qsizetype m_entries = 0;
};

} // namespace

qsizetype requireBusText(const QString &source, const QString &argument, const QString &text)
{
    // Checked in characters only when the UTF-16 units exceed the limit: never fewer characters.
    if (text.size() > kMaxBusText) {
        if (const qsizetype characters = characterCount(text); characters > kMaxBusText)
            refuse(source, argument, QStringLiteral("的文本过长：%1 个字符，最多 %2 个"), characters, kMaxBusText);
    }
    // Held bytes are always two per UTF-16 unit, e.g. 100 units give 200, whatever the character
    // count was.
    return text.size() * qsizetype(sizeof(QChar));
}

BusDictionary readBusDictionary(const QString &source, const QString &argument, const QVariantMap &map)
{
    DictionaryReader reader(source, argument);
    BusDictionary dictionary;
    // readMap raises before returning on any fault, so the values and held are either both
    // complete or never assigned.
    dictionary.values = reader.readMap(map);
    dictionary.held = reader.held;
    return dictionary;
}

} // namespace qv::framework

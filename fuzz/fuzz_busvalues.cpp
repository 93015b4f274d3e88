// Dictionary arguments of bus calls as the automation service receives them. The bytes describe a
// dictionary of random bus values (every basic type but file descriptors, arrays, dictionaries of
// basic keys, structs and variants, nested as deep as a message allows); a libdbus client sends it as
// the a{sv} argument of a method call to an object that QtDBus serves on a private peer connection in
// this process, and the object's slot reads what QtDBus made of it with readBusDictionary, as the
// service's members do. The reader must take the dictionary exactly when every value (variants
// unwrapped) is a text, number, Boolean, byte string, list of texts or a{sv} dictionary of these
// within the limits, and then give the values sent; otherwise it must refuse it with error 5.
//
// The bytes, read from the front (reading past the end gives 0):
//   dictionary := (key type value)...        entries until the bytes run out
//   key, text  := bytes up to a NUL, as UTF-8 (invalid sequences replaced); "\x01" r text: the text
//                 (r + 1) * 32 times
//   type       := y b n q i u x t d s o g v | "a" type | "a{" basic type ["}"] | "(" type... [")"];
//                 any other byte picks one of "ybnqiuxtdsogva({" by its value ("{" alone: "a{"), a
//                 container too deep for a message one of the basic types
//   value      := a number's bytes, little-endian; b: a byte's lowest bit; s: text; o: text made a path;
//                 g: a type (its signature); v: type value; struct: its fields' values;
//                 array: count element...
//   count      := a byte; "\xff" k: 1000 + 16 k (past the limit of entries)
#include "framework/busarguments.h"
#include "fuzzinput.h"
#include "platform/com/textlength.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusServer>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <dbus/dbus.h>

#include <bit>
#include <cstring>
#include <vector>

using namespace qv::framework;
using qv::fuzz::check;

namespace {

// What the reader must make of a value it has to refuse.
const QVariant kRefused = QVariant::fromValue(nullptr);

// Containers (arrays, dictionary entries, structs, variants) on any path through the message, the top
// a{sv} included: the protocol allows 32 arrays and 32 structs in a signature and 64 levels in all.
constexpr int kMaxDepth = 32;
constexpr int kMaxStructFields = 8;
constexpr int kMaxSignature = 255;
constexpr int kMaxValues = 6000;           // values of one message, beyond which arrays stay short
constexpr qsizetype kMaxTextBytes = 1 << 18; // bytes of texts made by repeating, in one message

// The fuzzer's bytes, read from the front; past the end they read as 0.
class Bytes
{
public:
    Bytes(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}
    bool atEnd() const { return m_at >= m_size; }
    uint8_t peek() const { return atEnd() ? 0 : m_data[m_at]; }
    uint8_t next() { return atEnd() ? 0 : m_data[m_at++]; }
    template<typename T>
    T number()
    {
        unsigned char raw[sizeof(T)];
        for (unsigned char &byte : raw)
            byte = next();
        T value;
        std::memcpy(&value, raw, sizeof value);
        return value;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
};

// A complete bus type: a basic type, "a" (items: the element), "{" (a dictionary entry: key, value),
// "(" (items: the fields) or "v" (room: the levels its content may use).
struct BusType
{
    char code = 'y';
    std::vector<BusType> items;
    int room = 0;
    QByteArray signature;

    static BusType basic(char code) { return BusType{code, {}, 0, QByteArray(1, code)}; }

    // A container's signature, from its items' (made once: a type serves every element of an array).
    void sign()
    {
        signature = QByteArray(1, code);
        for (const BusType &item : items)
            signature += item.signature;
        if (code == '{')
            signature += '}';
        else if (code == '(')
            signature += ')';
    }
};

constexpr char kTypeCodes[] = "ybnqiuxtdsogva({";
constexpr char kBasicCodes[] = "ybnqiuxtdsog";

bool isContainer(char code)
{
    return std::strchr("va({", code) != nullptr;
}

// Builds the message's values from the bytes, and what the reader must make of each.
class Generator
{
public:
    Generator(const uint8_t *data, size_t size) : m_in(data, size) {}

    // Appends the entries to the open a{sv} array; gives the dictionary the reader must make of them.
    QVariantMap appendDictionary(DBusMessageIter *array)
    {
        QVariantMap expected;
        while (!m_in.atEnd() && m_values < kMaxValues) {
            DBusMessageIter entry, variant;
            check(dbus_message_iter_open_container(array, DBUS_TYPE_DICT_ENTRY, nullptr, &entry));
            const QString key = appendText(&entry);
            const BusType type = variantContent(kMaxDepth - 3);
            check(dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, type.signature.constData(), &variant));
            expected.insert(key, appendValue(&variant, type)); // a later entry of the same key wins, as in QtDBus
            check(dbus_message_iter_close_container(&entry, &variant));
            check(dbus_message_iter_close_container(array, &entry));
        }
        return expected;
    }

private:
    BusType readType(int room)
    {
        const uint8_t byte = m_in.next();
        char code = byte != 0 && std::strchr(kTypeCodes, byte) ? char(byte) : kTypeCodes[byte % 16];
        if (code == 'a' && m_in.peek() == '{') {
            m_in.next();
            code = '{';
        }
        if (isContainer(code) && room < (code == '{' ? 2 : 1))
            code = kBasicCodes[byte % 12];
        BusType type = BusType::basic(code);
        switch (code) {
        case 'v':
            type.room = room - 1;
            break;
        case 'a':
            type.items.push_back(readType(room - 1));
            break;
        case '{': {
            const uint8_t key = m_in.next();
            BusType entry = BusType::basic('{');
            entry.items.push_back(BusType::basic(key != 0 && std::strchr(kBasicCodes, key) ? char(key) : kBasicCodes[key % 12]));
            entry.items.push_back(readType(room - 2));
            entry.sign();
            if (m_in.peek() == '}')
                m_in.next();
            type.code = 'a';
            type.items.push_back(entry);
            break;
        }
        case '(':
            while (int(type.items.size()) < kMaxStructFields && !m_in.atEnd() && m_in.peek() != ')')
                type.items.push_back(readType(room - 1));
            if (m_in.peek() == ')')
                m_in.next();
            if (type.items.empty())
                type.items.push_back(BusType::basic('y'));
            break;
        default:
            return type;
        }
        type.sign();
        return type;
    }

    // The type of a variant's content: a signature of its own, of at most 255 characters.
    BusType variantContent(int room)
    {
        BusType type = readType(room);
        if (type.signature.size() > kMaxSignature)
            return BusType::basic('s');
        return type;
    }

    int readCount()
    {
        const int count = m_in.next();
        return count == 0xff ? 1000 + 16 * m_in.next() : count;
    }

    QByteArray readRaw()
    {
        QByteArray raw;
        while (!m_in.atEnd() && m_in.peek() != 0)
            raw += char(m_in.next());
        m_in.next();
        return raw;
    }

    // Valid UTF-8, as libdbus takes it.
    QByteArray readText()
    {
        int repeat = 1;
        if (m_in.peek() == 1) {
            m_in.next();
            repeat = (m_in.next() + 1) * 32;
        }
        QByteArray text = QString::fromUtf8(readRaw()).toUtf8();
        if (!dbus_validate_utf8(text.constData(), nullptr))
            text.clear();
        if (repeat > 1 && !text.isEmpty() && m_textBytes + text.size() * repeat <= kMaxTextBytes) {
            text = text.repeated(repeat);
            m_textBytes += text.size();
        }
        return text;
    }

    QString appendText(DBusMessageIter *it)
    {
        const QByteArray text = readText();
        const char *data = text.constData();
        check(dbus_message_iter_append_basic(it, DBUS_TYPE_STRING, &data));
        return QString::fromUtf8(text);
    }

    // "/" and the bytes as elements of [A-Za-z0-9_], "/" between them.
    QByteArray readPath()
    {
        static const char kPathChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";
        QByteArray path("/");
        for (const char c : readRaw()) {
            if (c == '/') {
                if (!path.endsWith('/'))
                    path += '/';
            } else {
                path += std::strchr(kPathChars, c) ? c : kPathChars[uint8_t(c) % 63];
            }
        }
        if (path.size() > 1 && path.endsWith('/'))
            path.chop(1);
        return path;
    }

    template<typename T>
    QVariant appendNumber(DBusMessageIter *it, int dbusType)
    {
        const T value = m_in.number<T>();
        check(dbus_message_iter_append_basic(it, dbusType, &value));
        return QVariant::fromValue(value);
    }

    QVariant appendValue(DBusMessageIter *it, const BusType &type)
    {
        ++m_values;
        switch (type.code) {
        case 'y':
            return appendNumber<uchar>(it, DBUS_TYPE_BYTE);
        case 'n':
            return appendNumber<short>(it, DBUS_TYPE_INT16);
        case 'q':
            return appendNumber<ushort>(it, DBUS_TYPE_UINT16);
        case 'i':
            return appendNumber<int>(it, DBUS_TYPE_INT32);
        case 'u':
            return appendNumber<uint>(it, DBUS_TYPE_UINT32);
        case 'x':
            return appendNumber<qlonglong>(it, DBUS_TYPE_INT64);
        case 't':
            return appendNumber<qulonglong>(it, DBUS_TYPE_UINT64);
        case 'd':
            return appendNumber<double>(it, DBUS_TYPE_DOUBLE);
        case 'b': {
            const dbus_bool_t value = m_in.next() & 1;
            check(dbus_message_iter_append_basic(it, DBUS_TYPE_BOOLEAN, &value));
            return QVariant(value != 0);
        }
        case 's':
            return appendText(it);
        case 'o': {
            const QByteArray path = readPath();
            const char *data = path.constData();
            check(dbus_message_iter_append_basic(it, DBUS_TYPE_OBJECT_PATH, &data));
            return kRefused;
        }
        case 'g': {
            QByteArray signature = readType(kMaxDepth).signature;
            if (signature.size() > kMaxSignature)
                signature.clear();
            const char *data = signature.constData();
            check(dbus_message_iter_append_basic(it, DBUS_TYPE_SIGNATURE, &data));
            return kRefused;
        }
        case 'v': {
            const BusType content = variantContent(type.room);
            DBusMessageIter variant;
            check(dbus_message_iter_open_container(it, DBUS_TYPE_VARIANT, content.signature.constData(), &variant));
            const QVariant value = appendValue(&variant, content); // the reader unwraps it
            check(dbus_message_iter_close_container(it, &variant));
            return value;
        }
        case '(': {
            DBusMessageIter fields;
            check(dbus_message_iter_open_container(it, DBUS_TYPE_STRUCT, nullptr, &fields));
            for (const BusType &field : type.items)
                appendValue(&fields, field);
            check(dbus_message_iter_close_container(it, &fields));
            return kRefused;
        }
        case 'a':
            return appendArray(it, type.items[0]);
        default:
            std::abort();
        }
    }

    // Byte strings, lists of texts and a{sv} dictionaries are taken; arrays of anything else refused.
    QVariant appendArray(DBusMessageIter *it, const BusType &element)
    {
        const QByteArray &signature = element.signature;
        DBusMessageIter array;
        check(dbus_message_iter_open_container(it, DBUS_TYPE_ARRAY, signature.constData(), &array));
        QByteArray bytes;
        QStringList texts;
        QVariantMap map;
        const int count = readCount();
        for (int i = 0; i < count && m_values < kMaxValues; ++i) {
            if (element.code == '{') {
                DBusMessageIter entry;
                check(dbus_message_iter_open_container(&array, DBUS_TYPE_DICT_ENTRY, nullptr, &entry));
                const QVariant key = appendValue(&entry, element.items[0]);
                const QVariant value = appendValue(&entry, element.items[1]);
                map.insert(key.toString(), value);
                check(dbus_message_iter_close_container(&array, &entry));
            } else {
                const QVariant item = appendValue(&array, element);
                if (element.code == 'y')
                    bytes += char(item.value<uchar>());
                else if (element.code == 's')
                    texts += item.toString();
            }
        }
        check(dbus_message_iter_close_container(it, &array));
        if (signature == "y")
            return bytes;
        if (signature == "s")
            return texts;
        if (signature == "{sv}")
            return map;
        return kRefused;
    }

    Bytes m_in;
    int m_values = 0;
    qsizetype m_textBytes = 0;
};

// Whether the reader must take the dictionary: no value to refuse and within the limits.
struct Tally
{
    qsizetype entries = 0;
    bool refused = false;

    void text(const QString &text)
    {
        if (qv::platform::characterCount(text) > kMaxBusText)
            refused = true;
    }

    void map(const QVariantMap &map)
    {
        entries += map.size();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            text(it.key());
            value(it.value());
        }
    }

    void value(const QVariant &value)
    {
        switch (value.typeId()) {
        case QMetaType::QString:
            text(value.toString());
            break;
        case QMetaType::QByteArray:
            refused = refused || value.toByteArray().size() > kMaxBusText;
            break;
        case QMetaType::QStringList:
            entries += value.toStringList().size();
            for (const QString &item : value.toStringList())
                text(item);
            break;
        case QMetaType::QVariantMap:
            map(value.toMap());
            break;
        default:
            refused = refused || value.metaType() == kRefused.metaType();
        }
    }
};

bool mustTake(const QVariantMap &expected)
{
    Tally tally;
    tally.map(expected);
    return !tally.refused && tally.entries <= kMaxBusEntries;
}

// The reader gives only the kinds of value it takes, nested dictionaries as maps.
bool holdsTakenKinds(const QVariantMap &map)
{
    for (const QVariant &value : map) {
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
        case QMetaType::QString:
        case QMetaType::QByteArray:
        case QMetaType::QStringList:
            break;
        case QMetaType::QVariantMap:
            if (!holdsTakenKinds(value.toMap()))
                return false;
            break;
        default:
            return false;
        }
    }
    return true;
}

// The same values of the same types; numbers bit for bit (a NaN as sent).
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.metaType() != b.metaType())
        return false;
    if (a.typeId() == QMetaType::Double)
        return std::bit_cast<quint64>(a.toDouble()) == std::bit_cast<quint64>(b.toDouble());
    if (a.typeId() != QMetaType::QVariantMap)
        return a == b;
    const QVariantMap x = a.toMap(), y = b.toMap();
    if (x.keys() != y.keys())
        return false;
    for (auto it = x.constBegin(); it != x.constEnd(); ++it) {
        if (!sameValue(it.value(), y.value(it.key())))
            return false;
    }
    return true;
}

// The served object: its member reads the dictionary as the service's members do.
class Reader : public QObject
{
    Q_OBJECT
public:
    QVariantMap expected;
    bool called = false;

public Q_SLOTS:
    void Read(const QVariantMap &dct)
    {
        called = true;
        const bool take = mustTake(expected);
        try {
            const BusDictionary read = readBusDictionary(QStringLiteral("QVMainService"), QStringLiteral("dct"), dct);
            check(take);
            check(holdsTakenKinds(read.values));
            check(sameValue(read.values, expected));
        } catch (const qv::platform::ComError &error) {
            check(!take && error.number() == qv::platform::err::InvalidCall);
        }
    }
};

Reader *reader = nullptr;
DBusConnection *client = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static int argc = 1;
    static char name[] = "fuzz_busvalues";
    static char *argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
    reader = new Reader;
    // A peer connection on a socket of its own: no bus daemon. QtDBus holds back the connection's
    // messages until the object is registered on it.
    auto *server = new QDBusServer;
    check(server->isConnected());
    QObject::connect(server, &QDBusServer::newConnection, [](const QDBusConnection &connection) {
        static QDBusConnection peer = connection;
        check(peer.registerObject(QStringLiteral("/"), reader, QDBusConnection::ExportAllSlots));
    });
    auto *waking = new QTimer;
    waking->start(100);
    client = dbus_connection_open_private(server->address().toUtf8().constData(), nullptr);
    check(client != nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    DBusMessage *call = dbus_message_new_method_call(nullptr, "/", nullptr, "Read");
    check(call != nullptr);
    DBusMessageIter arguments, array;
    dbus_message_iter_init_append(call, &arguments);
    check(dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, "{sv}", &array));
    reader->expected = Generator(data, size).appendDictionary(&array);
    check(dbus_message_iter_close_container(&arguments, &array));

    reader->called = false;
    DBusPendingCall *pending = nullptr;
    check(dbus_connection_send_with_reply(client, call, &pending, 10000) && pending != nullptr);
    dbus_message_unref(call);
    dbus_connection_flush(client); // QtDBus reads in a thread of its own and delivers the call here
    const QDeadlineTimer deadline(10000);
    while (!reader->called && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); // the waking timer bounds each wait
    check(reader->called);

    dbus_pending_call_block(pending);
    DBusMessage *reply = dbus_pending_call_steal_reply(pending);
    check(reply != nullptr && dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN);
    dbus_message_unref(reply);
    dbus_pending_call_unref(pending);
    return 0;
}

#include "fuzz_busvalues.moc"

/*
 * Resolves a ProgID to a new object. It looks first among the in-process factories, then among the
 * plugins found by a single scan of the component directory, made by the first call that needs it.
 * The scan reads each library's Qt metadata note straight from the ELF file without loading it.
 * The library is loaded only when one of its ProgIDs is first created, and its root object serves
 * every later creation. Each reason a file is skipped or fails goes into m_faults and the log.
 * Keys are lower-cased, so ProgIDs match ignoring case.
 */
#include "platform/com/componentregistry.h"

#include "platform/com/comerror.h"
#include "platform/com/componentplugin.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QLoggingCategory>
#include <QtEndian>

#include <elf.h>
#include <cstring>
#include <optional>

Q_LOGGING_CATEGORY(lcComponents, "qv.components")

namespace qv::platform {

namespace {
const QString kCannotCreate = QStringLiteral("ActiveX 部件不能创建对象");
const QString kRegistrySource = QStringLiteral("QvMain.ComponentRegistry");

// Each creation failure, whatever its cause, surfaces as the same error 429 from this source.
[[noreturn]] void raiseCannotCreate() { raiseError(err::CannotCreate, kRegistrySource, kCannotCreate); }

// A plugin's metadata as the plugin was built with it: the interface it implements and its own
// metadata object (the "MetaData" of its JSON file).
struct PluginMetaData
{
    QString iid;
    QCborMap metaData;
};

// Keys of the plugin metadata's map, as Qt writes them.
enum MetaDataKey : qint64 { kKeyIid = 2, kKeyMetaData = 4 };

// The note in which Qt keeps a plugin's metadata, in the first pages of the library file.
constexpr quint32 kQtNoteType = 0x74510001;
// sizeof counts the terminating zero, so a matching note's name size is 12.
constexpr char kQtNoteName[] = "qt-project!";
// A note segment larger than this is skipped rather than read whole.
constexpr qint64 kMaxNotesBytes = 64 * 1024;

bool readAt(QFile &file, qint64 offset, void *into, qint64 size)
{
    // A range that reaches past the end of the file is rejected before seeking, so a bad offset or
    // size taken from the headers fails the read.
    return offset >= 0 && size >= 0 && offset + size <= file.size() && file.seek(offset)
        && file.read(static_cast<char *>(into), size) == size;
}

// Reads the metadata of a Qt plugin from its ELF note with a few small reads: the file is neither
// mapped nor loaded, so a library that is never created costs next to nothing. Null with the
// reason when the file is not a plugin of this Qt.
std::optional<PluginMetaData> readPluginMetaData(const QString &path, QString &why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        why = file.errorString();
        return std::nullopt;
    }
    Elf64_Ehdr header {};
    // Only 64-bit little-endian files pass, and the header fields below are used as stored,
    // without byte swapping.
    if (!readAt(file, 0, &header, sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0
        || header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB) {
        why = QStringLiteral("not a 64-bit ELF library");
        return std::nullopt;
    }
    // An entry size other than that of Elf64_Phdr would misplace every header after the first in
    // the array read below.
    if (header.e_phentsize != sizeof(Elf64_Phdr) || header.e_phnum == 0) {
        why = QStringLiteral("no program headers");
        return std::nullopt;
    }
    QList<Elf64_Phdr> segments(header.e_phnum);
    if (!readAt(file, qint64(header.e_phoff), segments.data(), qint64(segments.size()) * qint64(sizeof(Elf64_Phdr)))) {
        why = QStringLiteral("program headers cut short");
        return std::nullopt;
    }
    // Only note segments are searched. A file may have several, and one that cannot be read is
    // passed over for the next.
    for (const Elf64_Phdr &segment : std::as_const(segments)) {
        if (segment.p_type != PT_NOTE || segment.p_filesz > quint64(kMaxNotesBytes))
            continue;
        QByteArray notes(qsizetype(segment.p_filesz), Qt::Uninitialized);
        if (!readAt(file, qint64(segment.p_offset), notes.data(), notes.size()))
            continue;
        // Notes are padded to the segment's alignment, and at least 4. With align 8, the 12-byte
        // header plus a 12-byte name puts the description at 24, and a 5-byte description advances
        // by 8.
        const quint64 align = segment.p_align > 4 ? segment.p_align : 4;
        const auto padded = [align](quint64 n) { return (n + align - 1) / align * align; };
        quint64 at = 0;
        while (at + 12 <= quint64(notes.size())) {
            const quint32 nameSize = qFromLittleEndian<quint32>(notes.constData() + at);
            const quint32 descSize = qFromLittleEndian<quint32>(notes.constData() + at + 4);
            const quint32 type = qFromLittleEndian<quint32>(notes.constData() + at + 8);
            // The name follows the three words; the description starts at the note's alignment.
            const quint64 nameAt = at + 12;
            const quint64 descAt = at + padded(12 + quint64(nameSize));
            // A description that would run past the segment ends the walk of that segment.
            // Checking descAt first lets the subtraction stand in for descAt + descSize, which
            // could overflow.
            if (descAt > quint64(notes.size()) || descSize > quint64(notes.size()) - descAt)
                break;
            if (type == kQtNoteType && nameSize == sizeof kQtNoteName
                && std::memcmp(notes.constData() + nameAt, kQtNoteName, sizeof kQtNoteName) == 0) {
                // Payload: version, Qt major and minor version, architecture level; then CBOR.
                const auto *payload = reinterpret_cast<const quint8 *>(notes.constData() + descAt);
                // Five bytes are the four header bytes plus at least one byte of CBOR.
                if (descSize < 5 || payload[0] != 1) {
                    why = QStringLiteral("plugin metadata of an unknown version");
                    return std::nullopt;
                }
                // A plugin of another major version, or of a later minor one than this build, is
                // refused, so a plugin built for 6.8 fails here when this program was built
                // against 6.5.
                if (payload[1] != QT_VERSION_MAJOR || payload[2] > QT_VERSION_MINOR) {
                    why = QStringLiteral("built for Qt %1.%2").arg(payload[1]).arg(payload[2]);
                    return std::nullopt;
                }
                QCborParserError error;
                // The CBOR starts after the four header bytes; fromRawData reads it in place
                // inside notes without a copy.
                const QCborValue root = QCborValue::fromCbor(
                    QByteArray::fromRawData(notes.constData() + descAt + 4, qsizetype(descSize - 4)), &error);
                if (error.error != QCborError::NoError || !root.isMap()) {
                    why = QStringLiteral("unreadable plugin metadata");
                    return std::nullopt;
                }
                const QCborMap map = root.toMap();
                // A missing key gives an empty text or map, which the scan then reports as another
                // interface or as a missing ProgIDs list.
                return PluginMetaData{map.value(kKeyIid).toString(), map.value(kKeyMetaData).toMap()};
            }
            at = descAt + padded(descSize);
        }
    }
    why = QStringLiteral("no Qt plugin metadata");
    return std::nullopt;
}
}

// One library found by the scan, shared by every ProgID it lists. Its state leaves Read once, on
// the first creation, and becomes Loaded or Failed.
struct ComponentRegistry::Plugin
{
    enum class State { Read, Loaded, Failed };
    QString file;
    QStringList progIds;
    State state = State::Read;
    QString failure;
    std::unique_ptr<QLibrary> library;
    // Comes from the library's qt_plugin_instance; nothing here deletes it.
    QObject *root = nullptr;
};

void registerBuiltinComponents(ComponentRegistry &registry); // builtins.cpp

ComponentRegistry &ComponentRegistry::instance()
{
    // Built on first use. The constructor registers the built-in components, so they exist before
    // any plugin scan.
    static ComponentRegistry registry;
    return registry;
}

ComponentRegistry::ComponentRegistry()
{
    registerBuiltinComponents(*this);
}

void ComponentRegistry::registerFactory(const QString &progId, Factory factory)
{
    // The key is lower-cased, so a later registration under another spelling replaces this one.
    m_factories.insert(progId.toLower(), std::move(factory));
}

void ComponentRegistry::unregisterFactory(const QString &progId)
{
    m_factories.remove(progId.toLower());
}

QString ComponentRegistry::componentDirectory()
{
    if (!m_dirSet) {
        const QString env = qEnvironmentVariable("QV_COMPONENT_DIR");
        // An empty variable counts as unset.
        m_dir = !env.isEmpty() ? env
                               : QCoreApplication::applicationDirPath() + QStringLiteral("/components");
        m_dirSet = true;
    }
    return m_dir;
}

void ComponentRegistry::setComponentDirectory(const QString &dir)
{
    m_dir = dir;
    m_dirSet = true;
    // Clearing the scan state makes the next lookup scan the new directory, while the in-process
    // factories are kept.
    m_scanned = false;
    m_plugins.clear();
    m_pluginByProgId.clear();
    m_faults.clear();
}

QHash<QString, QString> ComponentRegistry::pluginFaults()
{
    scanIfNeeded();
    return m_faults;
}

void ComponentRegistry::scanIfNeeded()
{
    if (m_scanned)
        return;
    // The flag is set before scanning, so a missing directory is not looked at again until the
    // directory is set anew.
    m_scanned = true;
    const QDir dir(componentDirectory());
    if (!dir.exists())
        return;
    // Files are sorted by name, so when two plugins list the same ProgID, the file that sorts
    // first keeps it.
    const auto files = dir.entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &info : files) {
        if (!QLibrary::isLibrary(info.fileName()))
            continue;
        auto fault = [&](const QString &why) {
            m_faults.insert(info.fileName(), why);
            qCWarning(lcComponents, "%s: %s", qPrintable(info.fileName()), qPrintable(why));
        };
        QString why;
        const std::optional<PluginMetaData> meta = readPluginMetaData(info.absoluteFilePath(), why);
        if (!meta) {
            fault(QStringLiteral("not a component plugin: %1").arg(why));
            continue;
        }
        if (meta->iid != QLatin1String(QvComponentPlugin_iid)) {
            fault(QStringLiteral("plugin of another interface"));
            continue;
        }
        const QCborValue ids = meta->metaData.value(QStringLiteral("ProgIDs"));
        if (!ids.isArray()) {
            fault(QStringLiteral("metadata has no \"ProgIDs\" list"));
            continue;
        }
        // A plugin whose ProgIDs are all rejected is still kept in m_plugins, but no lookup
        // reaches it.
        auto plugin = std::make_shared<Plugin>();
        plugin->file = info.absoluteFilePath();
        for (const QCborValue &id : ids.toArray()) {
            const QString progId = id.toString();
            if (!id.isString() || progId.isEmpty()) {
                fault(QStringLiteral("a ProgID that is not a text"));
                continue;
            }
            // A ProgID listed twice in the same file is also reported here, since its first copy
            // is already in the map.
            if (m_pluginByProgId.contains(progId.toLower())) {
                fault(QStringLiteral("duplicate ProgID %1 (kept the first)").arg(progId));
                continue;
            }
            // progIds keeps the spelling from the metadata, while the map key is in lower case.
            plugin->progIds << progId;
            m_pluginByProgId.insert(progId.toLower(), plugin);
        }
        m_plugins << plugin;
    }
}

QObject *ComponentRegistry::createFromPlugin(Plugin &plugin, const QString &progId)
{
    // A library that failed once is not tried again, and its fault stays recorded.
    if (plugin.state == Plugin::State::Failed)
        return nullptr;
    if (plugin.state == Plugin::State::Read) {
        // The metadata was read at the scan: the library is only loaded now, as a plugin loader
        // would load it (never unloaded), and its root object asked for.
        plugin.library = std::make_unique<QLibrary>(plugin.file);
        // PreventUnloadHint keeps the code loaded after the QLibrary goes away, which the root
        // object and the objects it made rely on.
        plugin.library->setLoadHints(QLibrary::PreventUnloadHint);
        using RootFunction = QObject *(*)();
        RootFunction rootOf = nullptr;
        if (plugin.library->load())
            rootOf = reinterpret_cast<RootFunction>(plugin.library->resolve("qt_plugin_instance"));
        QObject *root = rootOf ? rootOf() : nullptr;
        if (!root || !qobject_cast<ComponentPlugin *>(root)) {
            plugin.state = Plugin::State::Failed;
            // The reason names the step that failed: a root object of another interface, a root
            // function that returned null, or the load or resolve error from QLibrary.
            plugin.failure = root ? QStringLiteral("does not implement the component interface")
                : rootOf          ? QStringLiteral("the plugin made no root object")
                                  : plugin.library->errorString();
            m_faults.insert(QFileInfo(plugin.file).fileName(), plugin.failure);
            qCWarning(lcComponents, "%s: %s", qPrintable(plugin.file), qPrintable(plugin.failure));
            return nullptr;
        }
        plugin.root = root;
        plugin.state = Plugin::State::Loaded;
    }
    auto *factory = qobject_cast<ComponentPlugin *>(plugin.root);
    // progId arrives as the caller gave it, before trimming and lower-casing.
    return factory ? factory->create(progId) : nullptr;
}

bool ComponentRegistry::isRegistered(const QString &progId)
{
    scanIfNeeded();
    const QString key = progId.toLower();
    // Unlike create, the name is not trimmed here.
    return m_factories.contains(key) || m_pluginByProgId.contains(key);
}

ComPtr ComponentRegistry::create(const QString &progId)
{
    // Surrounding spaces are ignored, and an empty or blank ProgID fails at once.
    const QString key = progId.trimmed().toLower();
    if (key.isEmpty())
        raiseCannotCreate();
    // The in-process factories are checked before any scan, so a registered ProgID never touches
    // the component directory.
    if (auto it = m_factories.constFind(key); it != m_factories.constEnd()) {
        QObject *object = (*it)();
        if (!object)
            raiseCannotCreate();
        return adopt(object);
    }
    scanIfNeeded();
    auto plugin = m_pluginByProgId.value(key);
    if (!plugin)
        raiseCannotCreate();
    QObject *object = createFromPlugin(*plugin, progId);
    if (!object)
        raiseCannotCreate();
    return adopt(object);
}

} // namespace qv::platform

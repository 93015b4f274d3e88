#include "platform/com/componentregistry.h"

#include "platform/com/comerror.h"
#include "platform/com/componentplugin.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QLoggingCategory>
#include <QPluginLoader>

Q_LOGGING_CATEGORY(lcComponents, "qv.components")

namespace qv::platform {

namespace {
const QString kCannotCreate = QStringLiteral("ActiveX 部件不能创建对象");
const QString kRegistrySource = QStringLiteral("QvMain.ComponentRegistry");

[[noreturn]] void raiseCannotCreate() { raiseError(err::CannotCreate, kRegistrySource, kCannotCreate); }
}

struct ComponentRegistry::Plugin
{
    enum class State { Read, Loaded, Failed };
    QString file;
    QStringList progIds;
    State state = State::Read;
    QString failure;
    std::unique_ptr<QPluginLoader> loader;
};

void registerBuiltinComponents(ComponentRegistry &registry); // builtins.cpp

ComponentRegistry &ComponentRegistry::instance()
{
    static ComponentRegistry registry;
    return registry;
}

ComponentRegistry::ComponentRegistry()
{
    registerBuiltinComponents(*this);
}

void ComponentRegistry::registerFactory(const QString &progId, Factory factory)
{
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
    m_scanned = true;
    const QDir dir(componentDirectory());
    if (!dir.exists())
        return;
    const auto files = dir.entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &info : files) {
        if (!QLibrary::isLibrary(info.fileName()))
            continue;
        auto fault = [&](const QString &why) {
            m_faults.insert(info.fileName(), why);
            qCWarning(lcComponents, "%s: %s", qPrintable(info.fileName()), qPrintable(why));
        };
        // The loader that read the metadata is kept for loading the plugin later: a new one would
        // read the file again.
        auto probe = std::make_unique<QPluginLoader>(info.absoluteFilePath());
        const QJsonObject meta = probe->metaData();
        if (meta.isEmpty()) {
            fault(QStringLiteral("not a component plugin: %1").arg(probe->errorString()));
            continue;
        }
        if (meta.value(QStringLiteral("IID")).toString() != QLatin1String(QvComponentPlugin_iid)) {
            fault(QStringLiteral("plugin of another interface"));
            continue;
        }
        const QJsonValue ids = meta.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("ProgIDs"));
        if (!ids.isArray()) {
            fault(QStringLiteral("metadata has no \"ProgIDs\" list"));
            continue;
        }
        auto plugin = std::make_shared<Plugin>();
        plugin->file = info.absoluteFilePath();
        plugin->loader = std::move(probe);
        for (const QJsonValue &id : ids.toArray()) {
            const QString progId = id.toString();
            if (!id.isString() || progId.isEmpty()) {
                fault(QStringLiteral("a ProgID that is not a text"));
                continue;
            }
            if (m_pluginByProgId.contains(progId.toLower())) {
                fault(QStringLiteral("duplicate ProgID %1 (kept the first)").arg(progId));
                continue;
            }
            plugin->progIds << progId;
            m_pluginByProgId.insert(progId.toLower(), plugin);
        }
        m_plugins << plugin;
    }
}

QObject *ComponentRegistry::createFromPlugin(Plugin &plugin, const QString &progId)
{
    if (plugin.state == Plugin::State::Failed)
        return nullptr;
    if (plugin.state == Plugin::State::Read) {
        if (!plugin.loader)
            plugin.loader = std::make_unique<QPluginLoader>(plugin.file);
        QObject *root = plugin.loader->instance();
        if (!root || !qobject_cast<ComponentPlugin *>(root)) {
            plugin.state = Plugin::State::Failed;
            plugin.failure = root ? QStringLiteral("does not implement the component interface")
                                  : plugin.loader->errorString();
            m_faults.insert(QFileInfo(plugin.file).fileName(), plugin.failure);
            qCWarning(lcComponents, "%s: %s", qPrintable(plugin.file), qPrintable(plugin.failure));
            return nullptr;
        }
        plugin.state = Plugin::State::Loaded;
    }
    auto *factory = qobject_cast<ComponentPlugin *>(plugin.loader->instance());
    return factory ? factory->create(progId) : nullptr;
}

bool ComponentRegistry::isRegistered(const QString &progId)
{
    scanIfNeeded();
    const QString key = progId.toLower();
    return m_factories.contains(key) || m_pluginByProgId.contains(key);
}

ComPtr ComponentRegistry::create(const QString &progId)
{
    const QString key = progId.trimmed().toLower();
    if (key.isEmpty())
        raiseCannotCreate();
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

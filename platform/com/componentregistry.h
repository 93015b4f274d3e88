// Creation of components by ProgID: in-process registrations (the console's own classes, test
// fakes) and suite libraries found as plugins in the component directory, loaded on first use.
#pragma once

#include "platform/com/comptr.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace qv::platform {

class ComponentRegistry
{
public:
    using Factory = std::function<QObject *()>;

    static ComponentRegistry &instance();

    // Registers (or replaces) an in-process factory; it wins over any plugin of the same ProgID.
    void registerFactory(const QString &progId, Factory factory);
    void unregisterFactory(const QString &progId);

    // A new instance; ComError 429 "ActiveX 部件不能创建对象" when the ProgID is unknown or its
    // library cannot be loaded. ProgIDs are matched ignoring case.
    ComPtr create(const QString &progId);
    bool isRegistered(const QString &progId);

    // Directory of the suite's component plugins: $QV_COMPONENT_DIR, else "components" beside the
    // executable. Setting it drops what was read from the previous one.
    QString componentDirectory();
    void setComponentDirectory(const QString &dir);

    // Why a plugin could not be read or loaded, keyed by file name (for diagnostics and tests).
    QHash<QString, QString> pluginFaults();

private:
    ComponentRegistry();
    struct Plugin;
    void scanIfNeeded();
    QObject *createFromPlugin(Plugin &plugin, const QString &progId);

    QHash<QString, Factory> m_factories;                 // key: ProgID in lower case
    QHash<QString, std::shared_ptr<Plugin>> m_pluginByProgId;
    QList<std::shared_ptr<Plugin>> m_plugins;
    QHash<QString, QString> m_faults;
    QString m_dir;
    bool m_dirSet = false;
    bool m_scanned = false;
};

} // namespace qv::platform

// The interface a suite component library implements as a Qt plugin. Its JSON metadata lists the
// ProgIDs it provides: { "ProgIDs": ["Lib.Class", ...], "Version": "1.0" }.
#pragma once

#include <QHash>
#include <QObject>
#include <functional>
#include <QString>
#include <QtPlugin>

namespace qv::platform {

class ComponentPlugin
{
public:
    virtual ~ComponentPlugin() = default;
    // A new instance for one of the ProgIDs of the metadata (matched ignoring case), or null.
    virtual QObject *create(const QString &progId) = 0;
};

// A plugin that maps each of its ProgIDs to a class:
//   class LogPlugin : public qv::platform::SimpleComponentPlugin {
//       Q_OBJECT  Q_PLUGIN_METADATA(IID QvComponentPlugin_iid FILE "QAVLogMsg.json")
//       Q_INTERFACES(qv::platform::ComponentPlugin)
//   public: LogPlugin() { add<Log>("QAVLogMsg.Log"); } };
class SimpleComponentPlugin : public QObject, public ComponentPlugin
{
public:
    QObject *create(const QString &progId) override
    {
        const auto it = m_makers.constFind(progId.toLower());
        return it == m_makers.constEnd() ? nullptr : (*it)();
    }

protected:
    template<typename T>
    void add(const QString &progId)
    {
        m_makers.insert(progId.toLower(), [] { return static_cast<QObject *>(new T); });
    }

private:
    QHash<QString, std::function<QObject *()>> m_makers;
};

} // namespace qv::platform

#define QvComponentPlugin_iid "com.quorvel.qvmain.ComponentPlugin/1.0"
Q_DECLARE_INTERFACE(qv::platform::ComponentPlugin, QvComponentPlugin_iid)

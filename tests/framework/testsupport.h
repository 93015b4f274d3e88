// Shared fixtures of the console's tests: a private configuration root, a message recorder, and
// in-process fake components registered by ProgID for the length of a test.
#pragma once

#include "platform/com/componentregistry.h"
#include "platform/settings/configroot.h"
#include "platform/ui/messagepresenter.h"

#include <QStringList>
#include <QTemporaryDir>
#include <functional>

namespace qv::test {

// A fresh configuration root and suite directory for one test.
class ConfigScope
{
public:
    ConfigScope()
    {
        platform::setConfigRoot(m_dir.path() + QStringLiteral("/config"));
        qputenv("QAV_SYSTEM_DIR", (m_dir.path() + QStringLiteral("/system")).toUtf8());
    }
    ~ConfigScope() { platform::setConfigRoot(QString()); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// Registers fakes and removes them again, so the suite's real stand-ins answer in other tests.
class FakeComponents
{
public:
    ~FakeComponents()
    {
        for (const QString &id : m_ids)
            platform::ComponentRegistry::instance().unregisterFactory(id);
    }
    void add(const QString &progId, std::function<QObject *()> factory)
    {
        platform::ComponentRegistry::instance().registerFactory(progId, std::move(factory));
        m_ids << progId;
    }
    // A ProgID that cannot be created.
    void fail(const QString &progId)
    {
        add(progId, []() -> QObject * { return nullptr; });
    }

private:
    QStringList m_ids;
};

// Records every message box for the length of a test.
class MessageRecorder : public platform::RecordingPresenter
{
public:
    MessageRecorder() : m_scope(this) {}

private:
    platform::PresenterScope m_scope;
};

} // namespace qv::test

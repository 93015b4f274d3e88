// Shared fixtures of the console's tests: a private configuration root, a message recorder, and
// in-process fake components registered by ProgID for the length of a test.
#pragma once

#include "platform/com/componentregistry.h"
#include "platform/com/dispatch.h"
#include "platform/settings/configroot.h"
#include "platform/ui/messagepresenter.h"

#include <QCoreApplication>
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

// Removes this process's session from the shared-property store.
inline void clearSession()
{
    platform::ComPtr store = platform::ComponentRegistry::instance().create(QStringLiteral("QAVPropsMgr.ShareProps"));
    for (const char *name : {"UserName", "PropsString", "LogStatus", "AcctName", "AcctType", "Setuptype", "AcctID",
                             "UUID", "IP", "MachineName", "QAVLogin", "SubID", "AcctClosed", "UsedInZoltRpt",
                             "QVMainApp"})
        platform::dispatch::call(store.get(), QStringLiteral("delproperty"),
                                 {qint32(QCoreApplication::applicationPid()), QString::fromLatin1(name), QVariant()});
}

// Publishes a session as a login would.
inline void publishSession(const QString &propsString, const QString &userName = QStringLiteral("管理员"),
                           const QString &acctName = QStringLiteral("曜岚商贸演示账套"))
{
    platform::ComPtr store = platform::ComponentRegistry::instance().create(QStringLiteral("QAVPropsMgr.ShareProps"));
    const qint32 pid = qint32(QCoreApplication::applicationPid());
    const QList<QPair<QString, QVariant>> values{{"PropsString", propsString}, {"UserName", userName},
                                                 {"AcctName", acctName},       {"AcctID", "1"},
                                                 {"LogStatus", 2}};
    for (const auto &[name, value] : values) {
        QVariantList args{pid, name, value};
        platform::dispatch::callByRef(store.get(), QStringLiteral("addproperty"), args);
    }
}

} // namespace qv::test

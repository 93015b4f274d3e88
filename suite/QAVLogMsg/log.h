// The suite's diagnostic log: spans with start, end, duration and status, appended to
// <user data dir>/qvmain/log/QAVLog.txt while the per-user setting "QAV"/"Log"/"Enabled" is "1"
// ($QAV_LOG_ENABLED overrides it; $QAV_LOG_FILE names another file).
#pragma once

#include "platform/com/componentplugin.h"

#include <QDateTime>
#include <QHash>

namespace qv::suite {

class Log : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool IsEnabled READ isEnabled)
public:
    bool isEnabled() const;
    Q_INVOKABLE int LogStart(const QString &text);
    Q_INVOKABLE void LogInfo(int handle, const QString &text);
    Q_INVOKABLE void LogEnd(int handle, int status);

    static QString logFilePath();

private:
    struct Span
    {
        QString name;
        QDateTime start;
    };
    void append(const QString &line);

    QHash<int, Span> m_spans;
};

// Removes what must never reach a log: a login property string's connection string and passwords.
QString scrubSecrets(QString text);

class LogPlugin : public platform::SimpleComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvComponentPlugin_iid FILE "QAVLogMsg.json")
    Q_INTERFACES(qv::platform::ComponentPlugin)
public:
    LogPlugin() { add<Log>(QStringLiteral("QAVLogMsg.Log")); }
};

} // namespace qv::suite

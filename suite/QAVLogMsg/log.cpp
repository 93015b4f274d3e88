/*
 * Writes the diagnostic log as tab-separated lines appended to one text file, each line passed
 * through scrubSecrets first. LogStart hands out a process-wide handle and remembers the span's
 * name and start time. LogInfo writes a line under that handle, and LogEnd writes start, end,
 * duration and status, then forgets the span.
 */
#include "suite/QAVLogMsg/log.h"

#include "platform/settings/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace qv::suite {

namespace {
// Handles start at 1, so 0 is never given out.
int gNextHandle = 1; // handles are unique in the process, across log objects
const QString kTime = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
}

QString scrubSecrets(QString text)
{
    static const QRegularExpression connect(QStringLiteral("ConnectString=\\{[^}]*\\}"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression secret(QStringLiteral("(Password|Passwd|Pwd)=[^;]*"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The braced connection string is replaced first because it holds semicolons that would cut
    // the password pattern short. For example, "ConnectString={Server=a;Pwd=b};UserName=c" becomes
    // "ConnectString={***};UserName=c".
    text.replace(connect, QStringLiteral("ConnectString={***}"));
    // The key keeps its spelling, e.g. "PWD=x;" becomes "PWD=***;".
    text.replace(secret, QStringLiteral("\\1=***"));
    return text;
}

bool Log::isEnabled() const
{
    const QString forced = qEnvironmentVariable("QAV_LOG_ENABLED");
    // A set variable decides alone: only "1" enables logging, so "0" or "yes" turns it off. A
    // failing setting read also turns it off.
    if (!forced.isEmpty())
        return forced == QLatin1String("1");
    try {
        return platform::getSetting(QStringLiteral("QAV"), QStringLiteral("Log"), QStringLiteral("Enabled"),
                                    QStringLiteral("0"))
            == QLatin1String("1");
    } catch (...) {
        return false;
    }
}

QString Log::logFilePath()
{
    const QString forced = qEnvironmentVariable("QAV_LOG_FILE");
    if (!forced.isEmpty())
        return forced;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/qvmain/log/QAVLog.txt");
}

void Log::append(const QString &line)
{
    const QString path = logFilePath();
    // The folder is created on every write. A file that cannot be opened loses the line without
    // any error.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write(scrubSecrets(line).toUtf8() + '\n');
}

int Log::LogStart(const QString &text)
{
    const int handle = gNextHandle++;
    m_spans.insert(handle, Span{text, QDateTime::currentDateTime()});
    return handle;
}

void Log::LogInfo(int handle, const QString &text)
{
    // An unknown handle is logged with an empty name.
    const QString name = m_spans.value(handle).name;
    append(QStringLiteral("%1\tinfo\t#%2\t%3\t%4")
               .arg(QDateTime::currentDateTime().toString(kTime), QString::number(handle), name, text));
}

void Log::LogEnd(int handle, int status)
{
    const QDateTime end = QDateTime::currentDateTime();
    const auto it = m_spans.constFind(handle);
    if (it == m_spans.constEnd()) {
        // Handle 0 (a span begun while logging was off) or one this log never gave out.
        append(QStringLiteral("%1\tend\t#%2\t(unknown span)\tstatus=%3")
                   .arg(end.toString(kTime), QString::number(handle), QString::number(status)));
        return;
    }
    // The duration comes from msecsTo: a start of 10:00:00.000 and an end of 10:00:01.250 give
    // 1250ms.
    append(QStringLiteral("%1\t%2\t%3ms\tstatus=%4\t%5")
               .arg(it->start.toString(kTime), end.toString(kTime), QString::number(it->start.msecsTo(end)),
                    QString::number(status), it->name));
    // The span is removed, so a second LogEnd with the same handle logs as an unknown span.
    m_spans.erase(it);
}

} // namespace qv::suite

#include "moc_log.cpp"

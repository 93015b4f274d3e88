#include "framework/diaglog.h"

#include "framework/shared.h"
#include "platform/com/dispatch.h"

namespace qv::framework {

using namespace qv::platform;

namespace {

ComPtr mLog;
bool mLogInit = false;

void InitLog()
{
    if (!mLog)
        mLog = CreateObjectEx(QStringLiteral("QAVLogMsg.Log"), false);
}

bool logEnabled()
{
    return mLog && dispatch::get(mLog.get(), QStringLiteral("IsEnabled")).toBool();
}

} // namespace

int WriteLogStart(const QString &text) noexcept
{
    int handle = 0;
    try {
        if (!mLogInit) {
            mLogInit = true;
            InitLog();
        }
        if (logEnabled())
            handle = dispatch::call(mLog.get(), QStringLiteral("LogStart"), {text}).toInt();
    } catch (...) {
        // the log never stops the work it records
    }
    return handle;
}

void WriteLogInfo(int handle, const QString &text) noexcept
{
    try {
        if (logEnabled())
            dispatch::call(mLog.get(), QStringLiteral("LogInfo"), {handle, text});
    } catch (...) {
        // the log never stops the work it records
    }
}

void WriteLogEnd(int handle, int status) noexcept
{
    // An error the caller is handling stays as it is: nothing escapes from here.
    try {
        if (logEnabled())
            dispatch::call(mLog.get(), QStringLiteral("LogEnd"), {handle, status});
    } catch (...) {
        // the log never stops the work it records
    }
}

namespace Internal {
void resetLogModule()
{
    mLog.reset();
    mLogInit = false;
}
} // namespace Internal

} // namespace qv::framework

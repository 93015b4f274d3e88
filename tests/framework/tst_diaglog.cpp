/*
 * Checks the diagnostic log wrappers WriteLogStart, WriteLogInfo and WriteLogEnd against a log
 * component created under "QAVLogMsg.Log". The recording class writes each call into the shared
 * gLog, counts how often it is constructed, and answers IsEnabled from gLog.enabled. Its LogEnd
 * records the call and then raises error 99. init resets the log module and gLog before every
 * test, so creation counts and recorded calls start from nothing.
 */
#include "framework/diaglog.h"
#include "testsupport.h"

#include "platform/com/comerror.h"
#include "testmain.h"

#include <QTest>

using namespace qv::framework;
using namespace qv::platform;

namespace {

// State shared between the tests and each recording object, since the objects are built inside the
// component factory and cannot be reached directly.
struct LogCalls
{
    int creations = 0;
    bool enabled = true;
    QStringList calls;
};
LogCalls gLog;

class FakeLog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool IsEnabled READ isEnabled)
public:
    FakeLog() { ++gLog.creations; }
    bool isEnabled() const { return gLog.enabled; }
    Q_INVOKABLE int LogStart(const QString &text)
    {
        gLog.calls << "start " + text;
        // Handle 7 is what WriteLogStart must hand back; the later info and end entries echo it as
        // "info 7" and "end 7".
        return 7;
    }
    Q_INVOKABLE void LogInfo(int handle, const QString &text) { gLog.calls << QString("info %1 %2").arg(handle).arg(text); }
    Q_INVOKABLE void LogEnd(int handle, int status)
    {
        gLog.calls << QString("end %1 %2").arg(handle).arg(status);
        // Recorded before raising, so the handler test can see the end arrived even though the log
        // then fails.
        raiseError(99, "Log", "log fails too");
    }
};

} // namespace

class TestDiagLog : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Clears the module's cached component so the creation count in each test starts at zero.
        Internal::resetLogModule();
        gLog = LogCalls();
    }

    void withoutTheComponentEveryHandleIsZero()
    {
        qv::test::FakeComponents fakes;
        // With creation failing, every start yields 0, and info and end with handle 0 complete
        // without throwing.
        fakes.fail("QAVLogMsg.Log");
        QCOMPARE(WriteLogStart("a"), 0);
        WriteLogInfo(0, "b");
        WriteLogEnd(0, 0);
        QCOMPARE(WriteLogStart("c"), 0);
    }

    void spansGoToTheComponentWhileEnabled()
    {
        qv::test::FakeComponents fakes;
        fakes.add("QAVLogMsg.Log", [] { return new FakeLog; });
        const int h = WriteLogStart("QvMainNew.frmSub.LoadSubApp");
        QCOMPARE(h, 7);
        WriteLogInfo(h, "x");
        WriteLogEnd(h, 1);
        QCOMPARE(gLog.calls, (QStringList{"start QvMainNew.frmSub.LoadSubApp", "info 7 x", "end 7 1"}));
        // The component is created on the first start only; the second start reuses it, so the
        // count stays at 1.
        QCOMPARE(gLog.creations, 1); // created once per process
        WriteLogStart("again");
        QCOMPARE(gLog.creations, 1);
    }

    void enabledIsAskedOnEveryCall()
    {
        qv::test::FakeComponents fakes;
        fakes.add("QAVLogMsg.Log", [] { return new FakeLog; });
        // Disabled at the start: the handle is 0 and no "start" is recorded. Re-enabled before the
        // end, so "end 0 0" still reaches the log.
        gLog.enabled = false;
        const int h = WriteLogStart("span");
        QCOMPARE(h, 0);
        gLog.enabled = true;
        WriteLogEnd(h, 0);
        QCOMPARE(gLog.calls, QStringList{"end 0 0"});
    }

    // The end of a span reaches the log inside an error handler too; the log's own failure there
    // stays inside the log routine.
    void endingASpanInsideAHandlerReachesTheLog()
    {
        qv::test::FakeComponents fakes;
        fakes.add("QAVLogMsg.Log", [] { return new FakeLog; });
        const int h = WriteLogStart("span");
        try {
            raiseError(1234, "Caller", "own error");
        } catch (const ComError &) {
            // LogEnd records and then raises 99; the test only reaches its comparison if that
            // error does not leave this catch block.
            WriteLogEnd(h, 1); // the log raises 99 here
        }
        QCOMPARE(gLog.calls.last(), QStringLiteral("end 7 1"));
    }
};

QV_TEST_GUILESS_MAIN(TestDiagLog)
#include "tst_diaglog.moc"

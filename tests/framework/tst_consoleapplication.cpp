// The console's application object: an end of the process requested by the start unwinds to run()
// only where no event is being handled, and the process then ends as at any other end.
#include "framework/startup.h"
#include "testmain.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

using namespace qv::framework;

class TestConsoleApplication : public QObject
{
    Q_OBJECT

    static ConsoleApplication *app() { return static_cast<ConsoleApplication *>(QCoreApplication::instance()); }

private slots:
    // Nothing of the start runs after the request; what the start released is deleted before run()
    // returns the code, though no loop ran.
    void endDuringTheStartReturnsItsCode()
    {
        QPointer<QObject> released = new QObject;
        bool ranOn = false;
        const int code = app()->run([&] {
            released->deleteLater();
            endProcessNow(3);
            ranOn = true;
            return true;
        });
        QCOMPARE(code, 3);
        QVERIFY(!ranOn);
        QVERIFY(released.isNull());
    }

    // Unwinding from an event handler or a nested loop would cross the toolkit's frames.
    void unwindsOnlyWhereNoEventIsHandled()
    {
        QCOMPARE(app()->canUnwindToRun(), false); // not during a start
        bool straight = false;
        bool inEvent = true;
        bool inLoop = true;
        const int code = app()->run([&] {
            straight = app()->canUnwindToRun();
            QMetaObject::invokeMethod(app(), [&] { inEvent = app()->canUnwindToRun(); }, Qt::QueuedConnection);
            QCoreApplication::processEvents();
            QEventLoop loop;
            QTimer::singleShot(0, &loop, [&] {
                inLoop = app()->canUnwindToRun();
                loop.quit();
            });
            loop.exec();
            return false;
        });
        QCOMPARE(code, 0);
        QVERIFY(straight);
        QVERIFY(!inEvent);
        QVERIFY(!inLoop);
        QCOMPARE(app()->canUnwindToRun(), false);
    }
};

QV_TEST_PROGRAM((qv::test::runTest<TestConsoleApplication, qv::framework::ConsoleApplication>))
#include "tst_consoleapplication.moc"

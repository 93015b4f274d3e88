// The console's application object: an end of the process requested by the start, or by a client's
// call served in the loop, unwinds to run() or to that call only where no further event is being
// handled, and the process then ends as at any other end.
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
        QCOMPARE(app()->canUnwind(), false); // not during a start
        bool straight = false;
        bool inEvent = true;
        bool inLoop = true;
        const int code = app()->run([&] {
            straight = app()->canUnwind();
            QMetaObject::invokeMethod(app(), [&] { inEvent = app()->canUnwind(); }, Qt::QueuedConnection);
            QCoreApplication::processEvents();
            QEventLoop loop;
            QTimer::singleShot(0, &loop, [&] {
                inLoop = app()->canUnwind();
                loop.quit();
            });
            loop.exec();
            return false;
        });
        QCOMPARE(code, 0);
        QVERIFY(straight);
        QVERIFY(!inEvent);
        QVERIFY(!inLoop);
        QCOMPARE(app()->canUnwind(), false);
    }

    // A client's call served in the loop (a start whose login the user left): nothing more of the
    // call runs, every loop returns, the nested one first, and run() returns the end's code.
    void endDuringACallServedInTheLoop()
    {
        bool served = true;
        bool ranOn = false;
        bool straight = false;
        bool inEvent = true;
        int nestedLoop = 0;
        const int code = app()->run([&] {
            // The call comes while another window's loop runs.
            QTimer::singleShot(0, app(), [&] {
                QEventLoop loop;
                QTimer::singleShot(0, &loop, [&] {
                    served = app()->catchProcessEnd([&] {
                        straight = app()->canUnwind();
                        QMetaObject::invokeMethod(app(), [&] { inEvent = app()->canUnwind(); }, Qt::QueuedConnection);
                        QCoreApplication::processEvents();
                        endProcessNow(4);
                        ranOn = true;
                    });
                });
                nestedLoop = loop.exec();
            });
            QTimer::singleShot(10000, app(), [] { QCoreApplication::exit(99); }); // never reached
            return true;
        });
        QCOMPARE(code, 4);
        QVERIFY(!served);
        QVERIFY(!ranOn);
        QVERIFY(straight);
        QVERIFY(!inEvent);
        QCOMPARE(nestedLoop, 4);
        QCOMPARE(app()->canUnwind(), false);
        QVERIFY(app()->catchProcessEnd([] {})); // a call that ends nothing
    }
};

QV_TEST_PROGRAM((qv::test::runTest<TestConsoleApplication, qv::framework::ConsoleApplication>))
#include "tst_consoleapplication.moc"

// Child windows hosting suite controls, and the automation service that opens them.
#include "consolefixture.h"

#include "framework/frmsub.h"
#include "framework/hostedwindowhost.h"
#include "framework/mainservice.h"
#include "platform/com/dictionary.h"
#include "platform/ui/keycodes.h"
#include "testmain.h"

#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QTimer>

#include <optional>

using namespace qv::framework;
using namespace qv::platform;
using qv::test::events;

namespace {

// Answers the fake listener gives back. Both default to true, so a listener lets the window load
// and show unless a test turns one flag off.
struct ListenerScript
{
    bool added = true;
    bool shown = true;
};

// Logs each callback to the shared events() list and returns the scripted answer. This lets a
// refusal test make either the add step or the show step fail on its own.
class FakeListener : public QObject, public IEventListener
{
    Q_OBJECT
    Q_INTERFACES(qv::platform::IEventListener)
public:
    ListenerScript script;
    // Both objects are ignored; only the log entry and the scripted answer matter to the tests.
    bool OnControlAdded(QObject *, QObject *) override
    {
        events() << "OnControlAdded";
        return script.added;
    }
    bool OnShown() override
    {
        events() << "OnShown";
        return script.shown;
    }
};

// The same fake that also offers INoShowListener. Q_INTERFACES names both, so a qobject_cast to
// either interface succeeds. listenerThatShowsItself expects that with this listener the control's
// own Show is never called, while both listener callbacks still run.
class NoShowListener : public FakeListener, public INoShowListener
{
    Q_OBJECT
    Q_INTERFACES(qv::platform::IEventListener qv::platform::INoShowListener)
};

// A component with no console interface at all. componentWithoutTheConsoleInterface registers it
// so that DoCallFunc has to reject it.
class NotAConsole : public QObject
{
    Q_OBJECT
};

// A host in place of the main window: records what the window asks of it; its menu key processing
// fails when told to.
class FakeHost : public HostedWindowHost
{
public:
    // Returned by ActiveForm. HostedControl::load sets it to the loaded window, so the window
    // finds itself as the host's active form.
    QMdiSubWindow *active = nullptr;
    bool failKeys = false;
    // Each host call in order, as a plain string. Tests filter these by prefix ("menu key",
    // "help", "status ").
    QStringList calls;
    QMdiSubWindow *ActiveForm() const override { return active; }
    void SetStatusString(const QString &text) override { calls << "status " + text; }
    void NotifyActiveForm(frmSub *) override { calls << "notify"; }
    void SetToolBar(QObject *) override { calls << "toolbar"; }
    void TipHelp() override { calls << "help"; }
    // Entries look like "keyCode/shift", for example "16/1", one per key down the host is asked to
    // process.
    QStringList downs; // key code/shift state of each key down the menu keys see
    // The same "keyCode/shift" entries for key releases handed to processMenuKeyUp.
    QStringList ups;
    // Records the key in both lists before it can fail, so a failing key still shows up in calls
    // and downs. With failKeys set it raises error 5, and keysGoToTheHost expects such a key never
    // to reach the control.
    bool processMenuKeyDown(int &keyCode, int &shift) override
    {
        calls << QStringLiteral("menu key %1").arg(keyCode);
        downs << QStringLiteral("%1/%2").arg(keyCode).arg(shift);
        if (failKeys)
            raiseError(5, "FakeHost", "menu keys fail");
        return false;
    }
    // Never fails, unlike the key-down side; it only records the release.
    void processMenuKeyUp(int &keyCode, int &shift) override { ups << QStringLiteral("%1/%2").arg(keyCode).arg(shift); }
};

// A widget inside a control that takes every key it gets.
class KeyTaker : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Accepting stops Qt from passing the event on to the parent widget.
    // keyPreviewTellsANewEventFromOnePassingUp relies on this to end an event at this child.
    void keyPressEvent(QKeyEvent *event) override { event->accept(); }
    void keyReleaseEvent(QKeyEvent *event) override { event->accept(); }
};

// Builds the entries FakeControl is expected to log, one "key <Qt key value>" per key in the given
// order. For example {Qt::Key_A} gives {"key 65"}.
QStringList controlKeys(std::initializer_list<int> keys)
{
    QStringList list;
    for (int key : keys)
        list << QStringLiteral("key %1").arg(key);
    return list;
}

// Walks up from the control itself through its parents and returns the first frmSub. It returns
// nullptr if there is none or the argument is null. Tests use it to reach the window that hosts a
// control returned by ShowForm.
frmSub *windowOf(QObject *control)
{
    for (QObject *o = control; o; o = o->parent()) {
        if (auto *w = qobject_cast<frmSub *>(o))
            return w;
    }
    return nullptr;
}

// The current subsystem id, read back from the shared "SubID" property as a string.
QString subId()
{
    return GetSharedProp("SubID").toString();
}

// A hosted window loaded with a fake control under a fake host, as the key tests need it; closed
// and the host unregistered at the end.
struct HostedControl
{
    // The fake host is registered before any window exists, so the window made in load talks to it
    // from the start.
    HostedControl() { setHostedWindowHost(&host); }
    // The window is closed while the host is still registered, so the window's calls during
    // closing still reach the fake host. The host is unregistered only afterwards.
    ~HostedControl()
    {
        close();
        setHostedWindowHost(nullptr);
    }
    // Registers the fake control plus a plain QObject for "QAVWYSBase.LogServer", then runs
    // Form_Load before LoadSubApp. On refusal it returns false with the window still set, so
    // close() still disposes of it. On success it marks the window active before showing it and
    // keeps the control's widget.
    bool load(const char *progId, const QString &caption)
    {
        fakes.add(progId, [] { return new qv::test::FakeControl; });
        fakes.add("QAVWYSBase.LogServer", [] { return new QObject; });
        window = new frmSub;
        window->Form_Load();
        if (!window->LoadSubApp(QString::fromLatin1(progId), caption))
            return false;
        host.active = window;
        window->show();
        control = window->subAppObject()->control();
        return true;
    }
    // Can be called twice, for example by a test and then by the destructor. The second call finds
    // window null, either because it was reset here or because the QPointer cleared itself when
    // the window was deleted elsewhere.
    void close()
    {
        if (window)
            window->forceClose();
        window = nullptr;
    }

    qv::test::ConfigScope config;
    qv::test::FakeComponents fakes;
    FakeHost host;
    // A guarded pointer, so it reads null once the window has been deleted.
    QPointer<frmSub> window;
    // The widget of the hosted control. It lives inside the window, so it is only usable while the
    // window is open.
    QWidget *control = nullptr;
};

} // namespace

// Each slot sets up its own ConsoleFixture with a shown main window, or a HostedControl without
// one. It then drives the main service or the widgets and checks what the fakes recorded in
// events(), in the host, or in the console's messages.
class TestHostedWindows : public QObject
{
    Q_OBJECT
private slots:
    // A global ShowForm with an empty form id returns the already open control the second time.
    // The area then holds only the home page and one window, whose tag is the ProgID.
    void showFormGlobalFindsTheOpenWindow()
    {
        qv::test::ConsoleFixture console;
        MDIMain *main = console.showMain();
        QVMainService *service = GetMainService();
        QObject *first = service->ShowForm("cg", "Fake.Control", QString(), true);
        QVERIFY(first);
        QObject *second = service->ShowForm("cg", "Fake.Control", QString(), true);
        QCOMPARE(second, first);
        QCOMPARE(main->mdiArea()->subWindowList().size(), 2); // home page and one window
        QCOMPARE(windowOf(first)->tag(), QStringLiteral("Fake.Control"));
    }

    // While its control is being shown, the window is found under its form id: a call back from
    // the control's Show (or from a modal dialog it opens there) gets the control itself, and a
    // global ShowForm for that id opens no second window.
    void loadingWindowIsFound_data()
    {
        QTest::addColumn<bool>("inDialog");
        QTest::newRow("in Show") << false;
        QTest::newRow("in a modal dialog of Show") << true;
    }
    // The duringShow hook runs inside the control's Show, so the callback looks up form "G" while
    // it is still loading. All three lookups must return that control, Show must run once, and no
    // second window may open.
    void loadingWindowIsFound()
    {
        QFETCH(bool, inDialog);
        qv::test::ConsoleFixture console;
        MDIMain *main = console.showMain();
        QVMainService *service = GetMainService();
        QList<QObject *> found;
        const auto callBack = [&] {
            found << service->ExistsSubControl("G", false) << service->ExistsSubControl("G", true)
                  << service->ShowForm("cg", "Fake.Control", "G", true);
        };
        qv::test::controlScript().duringShow = [&] {
            if (!inDialog)
                return callBack();
            QDialog dialog(main);
            // The zero-delay timer fires only once dialog.exec() has started its event loop, so
            // the callback runs inside the modal dialog. Using &dialog as context drops the call
            // if the dialog is gone first; accept() then lets exec() return.
            QTimer::singleShot(0, &dialog, [&] {
                callBack();
                dialog.accept();
            });
            dialog.exec();
        };
        QObject *control = service->ShowForm("cg", "Fake.Control", "G", true);
        QVERIFY(control);
        QCOMPARE(found, (QList<QObject *>{control, control, control}));
        QCOMPARE(events().count("Show"), 1);
        QCOMPARE(main->mdiArea()->subWindowList().size(), 2); // home page and one window
        QVERIFY(windowOf(control)->isVisible());
        QCOMPARE(service->ShowForm("cg", "Fake.Control", "G", true), control);
    }

    // Without the argument the control is shown as for no refresh.
    void loadSubAppRefreshesOnlyWhenAsked()
    {
        qv::test::ConsoleFixture console;
        console.showMain();
        auto *window = new frmSub;
        window->Form_Load();
        QVERIFY(window->LoadSubApp("Fake.Control"));
        QCOMPARE(qv::test::controlScript().showArgs.size(), 2);
        QCOMPARE(qv::test::controlScript().showArgs.at(1), QVariant(false));
        window->forceClose();
    }

    // "Form" and "form" open separate controls. A non-global ShowForm for "Form" opens a third
    // control rather than reusing one. ExistsSubControl returns the earliest loaded match and
    // finds nothing for "FORM".
    void formIdsAreCaseSensitiveAndNonGlobalOpensAgain()
    {
        qv::test::ConsoleFixture console;
        console.showMain();
        QVMainService *service = GetMainService();
        QObject *a = service->ShowForm("cg", "Fake.Control", "Form");
        QObject *b = service->ShowForm("cg", "Fake.Control", "form", true);
        QVERIFY(a && b && a != b);
        QObject *c = service->ShowForm("cg", "Fake.Control", "Form", false);
        QVERIFY(c && c != a);
        QCOMPARE(service->ExistsSubControl("Form", false), a); // the first in load order
        QVERIFY(!service->ExistsSubControl("FORM", false));
    }

    // One row per way a load can be refused. The row string chooses which fake answer the test
    // function scripts.
    void refusalsGiveNothingAndCloseTheWindow_data()
    {
        QTest::addColumn<QString>("case_");
        QTest::newRow("control missing") << "missing";
        QTest::newRow("Show answers False") << "show false";
        QTest::newRow("Show answers nothing") << "show empty";
        QTest::newRow("Show answers no Boolean") << "show text";
        QTest::newRow("listener refuses the control") << "added false";
        QTest::newRow("listener refuses showing") << "shown false";
    }
    // Each case scripts a single failure. ShowForm must return nullptr and the window must be
    // gone, leaving only the home page. An error message is expected only for a missing control or
    // a non-Boolean Show answer. Exactly one log entry is expected, the kind-1 entry.
    void refusalsGiveNothingAndCloseTheWindow()
    {
        QFETCH(QString, case_);
        qv::test::ConsoleFixture console;
        MDIMain *main = console.showMain();
        FakeListener listener;
        QObject *oEvnt = nullptr;
        QString progId = "Fake.Control";
        if (case_ == "missing")
            progId = "No.Such.Control";
        if (case_ == "show false")
            qv::test::controlScript().showAnswer = false;
        if (case_ == "show empty")
            qv::test::controlScript().showAnswer = QVariant();
        if (case_ == "show text")
            qv::test::controlScript().showAnswer = QStringLiteral("abc");
        if (case_ == "added false" || case_ == "shown false") {
            oEvnt = &listener;
            // Only the named step refuses; the other flag stays true, so the listener is asked
            // about both steps.
            listener.script.added = case_ != "added false";
            listener.script.shown = case_ != "shown false";
        }
        QCOMPARE(GetMainService()->ShowForm("cg", progId, "F", false, "科目", true, oEvnt), nullptr);
        // Flushes pending deferred deletions, so a window being deleted has left the area's list
        // before the windows are counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(main->mdiArea()->subWindowList().size(), 1);
        // A refused control must never reach its Show.
        if (case_ == "added false")
            QVERIFY(!events().contains("Show"));
        QCOMPARE(console.messages.count(), case_ == "missing" || case_ == "show text" ? 1 : 0); // errors are reported
        QCOMPARE(events().filter("log").first(), QStringLiteral("log K810008 1 科目"));
        QVERIFY(events().filter("log").size() == 1); // kind 3 only after a successful show
    }

    // A successful show logs kind 1 and then kind 3 with the caption. The caption "价格方案" gives the
    // window a fixed title, and an empty caption falls back to the ProgID. By the end the log must
    // still hold only the first call's two entries.
    void operationLogAndCaptions()
    {
        qv::test::ConsoleFixture console;
        console.showMain();
        QObject *control = GetMainService()->ShowForm("base", "Fake.Control", "F", false, "科目");
        QVERIFY(control);
        QCOMPARE(events().filter("log"), (QStringList{"log K810008 1 科目", "log K810008 3 科目"}));
        QObject *price = GetMainService()->ShowForm("base", "Fake.Control", "P", false, "价格方案");
        QCOMPARE(windowOf(price)->windowTitle(), QStringLiteral("销售价格资料"));
        QObject *plain = GetMainService()->ShowForm("base", "Fake.Control", "X");
        QCOMPARE(windowOf(plain)->windowTitle(), QStringLiteral("Fake.Control")); // empty caption: the ProgID
        QCOMPARE(events().filter("log").size(), 2);
    }

    // With false as the sixth argument, form id "reportdvk" gets kProps as Show's second argument
    // and another id gets false. With true the second argument is an invalid QVariant.
    void showArguments()
    {
        qv::test::ConsoleFixture console;
        console.showMain();
        GetMainService()->ShowForm("gl", "Fake.Control", "reportdvk", false, "", false);
        QCOMPARE(qv::test::controlScript().showArgs.at(1).toString(), qv::test::kProps);
        GetMainService()->ShowForm("gl", "Fake.Control", "B", false, "", false);
        QCOMPARE(qv::test::controlScript().showArgs.at(1), QVariant(false));
        GetMainService()->ShowForm("gl", "Fake.Control", "C", false, "", true);
        QVERIFY(!qv::test::controlScript().showArgs.at(1).isValid());
    }

    // With a NoShowListener the load succeeds without the control's Show. Both listener callbacks
    // run, in the order added then shown.
    void listenerThatShowsItself()
    {
        qv::test::ConsoleFixture console;
        console.showMain();
        NoShowListener listener;
        QVERIFY(GetMainService()->ShowForm("cg", "Fake.Control", "N", false, "", true, &listener));
        QVERIFY(!events().contains("Show"));
        QCOMPARE(events().filter("On"), (QStringList{"OnControlAdded", "OnShown"}));
    }

    // The first activation sends FirstShow before Activate. After that, activating a window
    // switches the shared SubID to the subsystem it was opened under, and leaving a window sends
    // Deactivate.
    void firstShowBeforeActivateAndSubsystemSwitching()
    {
        qv::test::ConsoleFixture console;
        MDIMain *main = console.showMain();
        ChangeSubID("cg");
        QObject *a = GetMainService()->ShowForm("cg", "Fake.Control", "A");
        QTRY_COMPARE(main->ActiveForm(), windowOf(a));
        QCOMPARE(events().filter("Notify").mid(0, 2), (QStringList{"Notify FirstShow", "Notify Activate"}));
        ChangeSubID("xs");
        QObject *b = GetMainService()->ShowForm("xs", "Fake.Control", "B");
        QTRY_COMPARE(main->ActiveForm(), windowOf(b));
        QCOMPARE(subId(), QStringLiteral("xs"));
        main->mdiArea()->setActiveSubWindow(windowOf(a));
        QCOMPARE(subId(), QStringLiteral("cg"));
        QVERIFY(events().contains("Notify Deactivate"));
        main->mdiArea()->setActiveSubWindow(windowOf(b));
        QCOMPARE(subId(), QStringLiteral("xs"));
    }

    // Application focus loss and regain, as the MDI area sees them, must send no Notify and must
    // leave the status text of the active window in place.
    void losingTheFocusIsNoSwitch()
    {
        qv::test::ConsoleFixture console;
        MDIMain *main = console.showMain();
        QObject *a = GetMainService()->ShowForm("cg", "Fake.Control", "A");
        QTRY_COMPARE(main->ActiveForm(), windowOf(a));
        // Written before events are cleared, so only what the two focus events cause is checked.
        dispatch::set(qobject_cast<qv::test::FakeControl *>(a)->form(), "StatusString", "共 3 条");
        events().clear();
        // What the area sees when the application loses the focus and gets it back.
        QEvent deactivate(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(main->mdiArea(), &deactivate);
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(main->mdiArea(), &activate);
        QCOMPARE(events().filter("Notify"), QStringList());
        QCOMPARE(main->GetStatusString(), QStringLiteral("共 3 条"));
    }

    // Closing an older, inactive window leaves the newer one active. Closing that one too leaves
    // the home page active.
    void closingAnInactiveOlderWindow()
    {
        qv::test::ConsoleFixture console;
        MDIMain *main = console.showMain();
        QPointer<frmSub> older = windowOf(GetMainService()->ShowForm("cg", "Fake.Control", "A"));
        QObject *newer = GetMainService()->ShowForm("cg", "Fake.Control", "B");
        QTRY_COMPARE(main->ActiveForm(), windowOf(newer));
        QVERIFY(older->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!older);
        QCOMPARE(main->ActiveForm(), windowOf(newer));
        QVERIFY(windowOf(newer)->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_COMPARE(main->ActiveForm(), main->homePage());
    }

    // Both windows are put in normal state first, so the minimising starts from a normal window. A
    // direct Form_Activate on the minimised window must then send no Activate notification, even
    // though it is the active form.
    void minimisedWindowGetsNoActivate()
    {
        qv::test::ConsoleFixture console;
        MDIMain *main = console.showMain();
        QObject *a = GetMainService()->ShowForm("cg", "Fake.Control", "A");
        frmSub *window = windowOf(a);
        QTRY_COMPARE(main->ActiveForm(), window);
        main->homePage()->showNormal();
        window->showNormal();
        window->showMinimized();
        QTRY_VERIFY(window->isMinimized());
        main->mdiArea()->setActiveSubWindow(window);
        QVERIFY(window->isMinimized());
        QCOMPARE(main->ActiveForm(), window);
        events().clear();
        window->Form_Activate();
        QVERIFY(!events().contains("Notify Activate"));
    }

    // Only the active window's status text reaches the main window, so b's text survives a's
    // write. Caption sets the window title. NotifyPropertyChanged accepts "caption" silently but
    // reports an unknown name such as "Title".
    void statusAndCaptionThroughTheProxy()
    {
        qv::test::ConsoleFixture console;
        MDIMain *main = console.showMain();
        auto *a = qobject_cast<qv::test::FakeControl *>(GetMainService()->ShowForm("cg", "Fake.Control", "A"));
        auto *b = qobject_cast<qv::test::FakeControl *>(GetMainService()->ShowForm("cg", "Fake.Control", "B"));
        QTRY_COMPARE(main->ActiveForm(), windowOf(b));
        dispatch::set(b->form(), "StatusString", "共 3 条");
        QCOMPARE(main->GetStatusString(), QStringLiteral("共 3 条"));
        dispatch::set(a->form(), "StatusString", "后台");
        QCOMPARE(main->GetStatusString(), QStringLiteral("共 3 条")); // a background window does not write
        dispatch::set(a->form(), "Caption", "采购订单");
        QCOMPARE(windowOf(a)->windowTitle(), QStringLiteral("采购订单"));
        dispatch::call(a->form(), "NotifyPropertyChanged", {"caption"});
        QCOMPARE(console.messages.count(), 0);
        dispatch::call(a->form(), "NotifyPropertyChanged", {"Title"});
        QCOMPARE(console.messages.last().text, QStringLiteral("Unknown PropName : Title"));
    }

    // While the control cancels unloading, neither the toolbar close nor close() closes the
    // window. Once it allows unloading, a tool named "CLOSE" closes it, so the tool name is
    // matched regardless of case.
    void closeRequestsAskTheControl()
    {
        qv::test::ConsoleFixture console;
        console.showMain();
        auto *control = qobject_cast<qv::test::FakeControl *>(GetMainService()->ShowForm("cg", "Fake.Control", "A"));
        QPointer<frmSub> window = windowOf(control);
        qv::test::controlScript().cancelUnload = true;
        Tool closeTool("close", 1);
        dispatch::call(control->form(), "FireToolBarClick", {QVariant::fromValue<QObject *>(&closeTool)});
        QVERIFY(window->isVisible());
        QVERIFY(!window->close());
        qv::test::controlScript().cancelUnload = false;
        Tool upper("CLOSE", 2);
        dispatch::call(control->form(), "FireToolBarClick", {QVariant::fromValue<QObject *>(&upper)});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window);
    }

    // Each way of closing logs the mode the control is asked with. The close box gives 0, the
    // toolbar close gives 1, and RefreshEnvironment(false) gives 1.
    void unloadModes()
    {
        qv::test::ConsoleFixture console;
        MDIMain *main = console.showMain();
        const auto open = [] { return qobject_cast<qv::test::FakeControl *>(GetMainService()->ShowForm("cg", "Fake.Control")); };
        events().clear();
        QVERIFY(windowOf(open())->close()); // the close box
        Tool closeTool("close", 1);
        dispatch::call(open()->form(), "FireToolBarClick", {QVariant::fromValue<QObject *>(&closeTool)});
        open();
        main->RefreshEnvironment(false);
        QCOMPARE(events().filter("unload mode"),
                 (QStringList{"unload mode 0", "unload mode 1", "unload mode 1"}));
        // The main window closing: the control is asked with mode 4 and may keep everything open.
        QPointer<frmSub> window = windowOf(open());
        events().clear();
        // Answer 0 says yes to the exit question, so main->close() goes on to ask the controls.
        console.messages.setDefaultAnswer(0); // yes to the exit question
        qv::test::controlScript().cancelUnload = true;
        // The control cancels with mode 4, so the whole main window stays open. The second close
        // succeeds after the control is asked once more with mode 4.
        QVERIFY(!main->close());
        QVERIFY(window && window->isVisible());
        qv::test::controlScript().cancelUnload = false;
        QVERIFY(main->close());
        QCOMPARE(events().filter("unload mode"), (QStringList{"unload mode 4", "unload mode 4"}));
    }

    // A minimised window that is found and activated, or picked in the Window menu, comes back in
    // the state it had before it was minimised.
    void restoredAsBeforeMinimising_data()
    {
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("maximised, found by the service") << true << false;
        QTest::newRow("normal, found by the service") << false << false;
        QTest::newRow("maximised, picked in the Window menu") << true << true;
        QTest::newRow("normal, picked in the Window menu") << false << true;
    }
    // The window is put in the row's state, then minimised and brought back either through the
    // Window menu or by the service. It must end up unminimised and maximised exactly as before.
    void restoredAsBeforeMinimising()
    {
        QFETCH(bool, maximised);
        QFETCH(bool, fromMenu);
        qv::test::ConsoleFixture console;
        MDIMain *main = console.showMain();
        frmSub *window = windowOf(GetMainService()->ShowForm("cg", "Fake.Control", "A"));
        QTRY_COMPARE(main->ActiveForm(), window);
        if (maximised)
            window->showMaximized();
        else
            window->showNormal();
        window->showMinimized();
        QTRY_VERIFY(window->isMinimized());
        if (fromMenu) {
            Band *band = main->Bar()->band("mnuWindow");
            // Refreshing the band first is needed so that the MDIChild entries for the open
            // windows exist. The entry is matched by caption against the window title.
            main->RefreshWindowMenu(band);
            Tool *entry = nullptr;
            for (Tool *tool : band->tools()) {
                if (tool->name() == "MDIChild" && tool->caption() == window->windowTitle())
                    entry = tool;
            }
            QVERIFY(entry);
            main->Bar_Click(entry);
        } else {
            // A lookup with true must also restore the found window; the check follows below.
            QVERIFY(GetMainService()->ExistsSubControl("A", true));
        }
        QTRY_VERIFY(!window->isMinimized());
        QCOMPARE(window->isMaximized(), maximised);
    }

    // A dialog that the control opened keeps its keys: keypad plus stays plus there.
    void keysInADialogOfTheControl()
    {
        // The fake voucher control is registered under a ProgID that keys() shows is handled
        // specially: there, keypad plus at the control arrives as F12. A line edit in a dialog
        // owned by that control must still receive a plain "+".
        qv::test::ConsoleFixture console;
        qv::test::FakeComponents voucher;
        voucher.add("VoucherEditLib.VoucherEdit", [] { return new qv::test::FakeControl; });
        MDIMain *main = console.showMain();
        auto *editor = qobject_cast<QWidget *>(GetMainService()->ShowForm("gl", "VoucherEditLib.VoucherEdit", "V"));
        QTRY_COMPARE(main->ActiveForm(), windowOf(editor));
        QDialog dialog(editor);
        auto *edit = new QLineEdit(&dialog);
        dialog.show();
        QTest::keyClick(edit, Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(edit->text(), QStringLiteral("+"));
    }

    // Without a main window: help, status text and the menu keys go to the registered host; a key
    // whose shortcut processing fails never reaches the control.
    void keysGoToTheHost()
    {
        // No ConsoleFixture here, so there is no main window and everything goes to the fake host.
        // F1 calls TipHelp. A and B each get one menu-key call, but only A reaches the control
        // because B's processing fails. Closing writes an empty status text.
        HostedControl hosted;
        QVERIFY(hosted.load("Fake.Control", "F"));
        FakeHost &host = hosted.host;
        QWidget *control = hosted.control;
        events().clear();
        QTest::keyClick(control, Qt::Key_F1);
        QVERIFY(host.calls.contains("help"));
        QTest::keyClick(control, Qt::Key_A);
        host.failKeys = true;
        QTest::keyClick(control, Qt::Key_B);
        QCOMPARE(events().filter("key"), QStringList{QStringLiteral("key %1").arg(Qt::Key_A)});
        QCOMPARE(host.calls.filter("menu key"), (QStringList{"menu key 65", "menu key 66"}));
        hosted.close();
        QVERIFY(host.calls.contains("status "));
    }

    // Keys typed while others are held, and keys held down: the window previews each event once,
    // before the control, wherever inside the window it arrives; a dialog of the control keeps its
    // keys. QTest sends a modifier's own press and release too (Shift+F1 is four events).
    void keysWithHeldKeys_data()
    {
        // The text that chooses how keys are typed in the test function.
        QTest::addColumn<QString>("typing");
        // Expected host.downs entries ("keyCode/shift"). The shift value is 1, 3 or 4 for Shift,
        // Ctrl+Shift and Alt in the rows below.
        QTest::addColumn<QStringList>("downs");
        QTest::addColumn<QStringList>("ups");
        // How many times the host's TipHelp is expected to run.
        QTest::addColumn<int>("helps");
        // Expected "key" entries logged by the control, built with controlKeys.
        QTest::addColumn<QStringList>("control");
        // The F1 of Shift+F1 goes to help only. The menu keys and the control see just the Shift
        // press.
        QTest::newRow("Shift+F1") << "Shift+F1" << QStringList{"16/1"} << QStringList{} << 1
                                  << controlKeys({Qt::Key_Shift});
        QTest::newRow("Ctrl+Shift+C") << "Ctrl+Shift+C" << QStringList{"16/1", "17/3", "67/3"} << QStringList{} << 0
                                      << controlKeys({Qt::Key_Shift, Qt::Key_Control, Qt::Key_C});
        // Only F's release reaches key-up processing; Alt's release does not.
        QTest::newRow("Alt+F") << "Alt+F" << QStringList{"18/4", "70/4"} << QStringList{"70/4"} << 0
                               << controlKeys({Qt::Key_Alt, Qt::Key_F});
        // Each of the three F1 presses, the first and two repeats, calls help once. Only Shift
        // reaches the menu keys and the control.
        QTest::newRow("F1 held with Shift") << "F1 held" << QStringList{"16/1"} << QStringList{} << 3
                                            << controlKeys({Qt::Key_Shift});
        // Each press of keypad plus, repeats included, reaches the menu keys with the same code
        // and arrives at the control as F12.
        QTest::newRow("keypad plus held") << "plus held" << QStringList{"123/0", "123/0", "123/0"} << QStringList{} << 0
                                          << controlKeys({Qt::Key_F12, Qt::Key_F12, Qt::Key_F12});
        // Two F1 presses from the hiding editor and then the control mean two helps, with nothing
        // for the menu keys or the control.
        QTest::newRow("F1 held, the focus back on the control")
            << "F1 from a child" << QStringList{} << QStringList{} << 2 << QStringList{};
        // A dialog owned by the control keeps all its keys: nothing reaches the host or the
        // control.
        QTest::newRow("a dialog of the control") << "dialog" << QStringList{} << QStringList{} << 0 << QStringList{};
    }
    void keysWithHeldKeys()
    {
        QFETCH(QString, typing);
        HostedControl hosted;
        QVERIFY(hosted.load("VoucherEditLib.VoucherEdit", "V"));
        FakeHost &host = hosted.host;
        QWidget *control = hosted.control;
        events().clear();
        // Wrappers over QTest::simulateEvent so a test can mark a press as auto-repeat, which
        // keyClick cannot do. No text is attached.
        const auto press = [](QWidget *w, Qt::Key key, Qt::KeyboardModifiers modifiers, bool repeat) {
            QTest::simulateEvent(w, true, key, modifiers, QString(), repeat);
        };
        const auto release = [](QWidget *w, Qt::Key key, Qt::KeyboardModifiers modifiers) {
            QTest::simulateEvent(w, false, key, modifiers, QString(), false);
        };
        if (typing == "Shift+F1") {
            QTest::keyClick(control, Qt::Key_F1, Qt::ShiftModifier);
        } else if (typing == "Ctrl+Shift+C") {
            QTest::keyClick(control, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        } else if (typing == "Alt+F") {
            QTest::keyClick(control, Qt::Key_F, Qt::AltModifier);
        } else if (typing == "F1 held") {
            QTest::keyPress(control, Qt::Key_Shift);
            // One real press followed by two auto-repeats, as a held key produces, then a single
            // release.
            for (bool repeat : {false, true, true})
                press(control, Qt::Key_F1, Qt::ShiftModifier, repeat);
            release(control, Qt::Key_F1, Qt::ShiftModifier);
            QTest::keyRelease(control, Qt::Key_Shift, Qt::ShiftModifier);
        } else if (typing == "plus held") {
            for (bool repeat : {false, true, true})
                press(control, Qt::Key_Plus, Qt::KeypadModifier, repeat);
            release(control, Qt::Key_Plus, Qt::KeypadModifier);
        } else if (typing == "F1 from a child") {
            // F1 pressed in an editor of the control, held on after the editor gave the focus back
            auto *editor = new QLineEdit(control);
            press(editor, Qt::Key_F1, {}, false);
            // Hiding the editor moves the later repeat press to the control itself.
            editor->hide();
            press(control, Qt::Key_F1, {}, true);
            release(control, Qt::Key_F1, {});
        } else if (typing == "dialog") {
            QDialog dialog(control);
            auto *edit = new QLineEdit(&dialog);
            dialog.show();
            QTest::keyClick(edit, Qt::Key_F1, Qt::ShiftModifier);
            for (bool repeat : {false, true})
                QTest::simulateEvent(edit, true, Qt::Key_Plus, Qt::KeypadModifier, "+", repeat);
            release(edit, Qt::Key_Plus, Qt::KeypadModifier);
            // The first press and its repeat each carry "+" as text, so the dialog's edit gets two
            // characters.
            QCOMPARE(edit->text(), QStringLiteral("++"));
        }
        // QTEST compares each value against the current data row's column of the same name.
        QTEST(host.downs, "downs");
        QTEST(host.ups, "ups");
        QTEST(int(host.calls.count("help")), "helps");
        QTEST(events().filter("key"), "control");
    }

    // A platform builds its key events at one address, one after the other. An event sent on to
    // the parent of the widget that got it last is the same event passing up only when its type,
    // key and modifiers are the same too; any other is a new key that the window sees.
    void keyPreviewTellsANewEventFromOnePassingUp_data()
    {
        // Each entry reads "type key shift receiver", for example "down 121 0 taker". Rows list
        // the events in the order they are sent.
        QTest::addColumn<QStringList>("events"); // type key shift receiver, in order
        QTest::addColumn<QStringList>("downs");
        QTest::addColumn<QStringList>("ups");
        // A release at the control with nothing taking it is seen once by key-up processing.
        QTest::newRow("one event passing up") << QStringList{"up 121 0 control"} << QStringList{}
                                              << QStringList{"121/0"};
        // The same key twice at the same widget is counted twice, because neither event is sent on
        // to a parent.
        QTest::newRow("the same key again at the same widget")
            << QStringList{"up 121 0 taker", "up 121 0 taker"} << QStringList{} << QStringList{"121/0", "121/0"};
        QTest::newRow("another key at the parent")
            << QStringList{"up 65 0 taker", "up 121 0 control"} << QStringList{} << QStringList{"121/0"};
        // Different modifiers at the parent make it a new event, so both releases are seen.
        QTest::newRow("other modifiers at the parent")
            << QStringList{"up 121 1 taker", "up 121 0 control"} << QStringList{} << QStringList{"121/1", "121/0"};
        QTest::newRow("a release after a press, at the parent")
            << QStringList{"down 121 0 taker", "up 121 0 control"} << QStringList{"121/0"} << QStringList{"121/0"};
    }
    // Every key event is built in one std::optional, so each event sits at the same address as the
    // one before it. Each line's event goes to the taker child or to the control, and the host's
    // recorded keys show which ones the window treated as new.
    void keyPreviewTellsANewEventFromOnePassingUp()
    {
        QFETCH(QStringList, events);
        HostedControl hosted;
        QVERIFY(hosted.load("Fake.Control", "F"));
        FakeHost &host = hosted.host;
        QWidget *control = hosted.control;
        auto *taker = new KeyTaker(control); // takes every key: the event goes no further up
        std::optional<QKeyEvent> event;       // one address for every event
        for (const QString &line : events) {
            const QStringList f = line.split(' ');
            // Key number 121 gives F10 and any other number gives A. The rows expect the host to
            // see F10 as 121.
            const int key = f.at(1).toInt() == 121 ? Qt::Key_F10 : Qt::Key_A;
            // emplace destroys the previous event and builds the new one in the same storage,
            // keeping the address unchanged.
            event.emplace(f.at(0) == "down" ? QEvent::KeyPress : QEvent::KeyRelease, key,
                          f.at(2) == "1" ? Qt::ShiftModifier : Qt::NoModifier);
            // &*event is the address of the contained event, the same on every pass of the loop.
            QCoreApplication::sendEvent(f.at(3) == "taker" ? taker : control, &*event);
        }
        QTEST(host.downs, "downs");
        QTEST(host.ups, "ups");
    }

    // Keypad plus in the voucher edit control reaches it as F12 and F1 reaches it not at all. In a
    // plain control keypad plus arrives as plus, so the change depends on the control's ProgID.
    void keys()
    {
        qv::test::ConsoleFixture console;
        qv::test::FakeComponents voucher;
        voucher.add("VoucherEditLib.VoucherEdit", [] { return new qv::test::FakeControl; });
        MDIMain *main = console.showMain();
        auto *editor = qobject_cast<QWidget *>(GetMainService()->ShowForm("gl", "VoucherEditLib.VoucherEdit", "V"));
        QTRY_COMPARE(main->ActiveForm(), windowOf(editor));
        events().clear();
        QTest::keyClick(editor, Qt::Key_Plus, Qt::KeypadModifier);
        QTest::keyClick(editor, Qt::Key_F1);
        auto *other = qobject_cast<QWidget *>(GetMainService()->ShowForm("gl", "Fake.Control", "O"));
        QTRY_COMPARE(main->ActiveForm(), windowOf(other));
        QTest::keyClick(other, Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(events().filter("key"), (QStringList{QStringLiteral("key %1").arg(Qt::Key_F12),
                                                      QStringLiteral("key %1").arg(Qt::Key_Plus)}));
    }

    void shortcutNumbers_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("shift");
        QTest::addColumn<int>("number");
        QTest::newRow("Ctrl+C") << 67 << 2 << 3;
        QTest::newRow("Ctrl+Shift+C") << 67 << 3 << 0;
        QTest::newRow("C alone") << 67 << 0 << 0;
        QTest::newRow("F1") << 112 << 0 << 27;
        QTest::newRow("Shift+F2") << 113 << 1 << 52;
        QTest::newRow("Ctrl+Shift+F1") << 112 << 3 << 63;
        QTest::newRow("Alt+F10 ignores Alt") << 121 << 4 << 36;
        QTest::newRow("Ctrl+Insert") << 45 << 2 << 75;
        QTest::newRow("Shift+Insert") << 45 << 1 << 76;
        QTest::newRow("Delete") << 46 << 0 << 77;
        QTest::newRow("Ctrl+Delete") << 46 << 2 << 0;
        QTest::newRow("Shift+Delete") << 46 << 1 << 78;
        QTest::newRow("Alt+Backspace") << 8 << 4 << 79;
        QTest::newRow("Enter") << 13 << 0 << 0;
    }
    // keyCodeToShortcutNumber maps a key code and shift bits to a shortcut number, with 0 where
    // the pair has none. Per the rows, Alt is ignored for F10 and Ctrl+Shift+C has no number.
    void shortcutNumbers()
    {
        QFETCH(int, key);
        QFETCH(int, shift);
        QFETCH(int, number);
        QCOMPARE(keyCodeToShortcutNumber(key, shift), number);
    }

    // Collects the numbers of every key 0–255 except 122 and 123, in all eight shift states. Each
    // number for 122 or 123 must be nonzero and unused by any other key. Their sixteen pairs must
    // give exactly eight distinct numbers.
    void f11AndF12NumbersAreTheirOwn()
    {
        QSet<int> others;
        for (int key = 0; key < 256; ++key) {
            if (key == 122 || key == 123)
                continue;
            for (int shift = 0; shift < 8; ++shift)
                others.insert(keyCodeToShortcutNumber(key, shift));
        }
        QSet<int> mine;
        for (int key : {122, 123}) {
            for (int shift = 0; shift < 8; ++shift) {
                const int n = keyCodeToShortcutNumber(key, shift);
                QVERIFY(n != 0 && !others.contains(n));
                mine.insert(n);
            }
        }
        QCOMPARE(mine.size(), 8);
    }
};

// DoCallFunc starts a function component, given by ProgID, with a dictionary of its settings.
// These slots check the run and init counts, the resulting subsystem, and the messages it reports.
class TestDoCallFunc : public QObject
{
    Q_OBJECT
private slots:
    // The first call runs the function, initialises it once, switches to subsystem "cg" and opens
    // form "71". A repeat call does not initialise again, but after RefreshEnvironment(false) the
    // next call does.
    void launchesAndEntersTheSubsystemOnce()
    {
        qv::test::ConsoleFixture console;
        MDIMain *main = console.showMain();
        DictionaryPtr dict = newDictionary();
        dict->setItem("FUNCID", "71");
        dict->setItem("FFuncName", "采购订单");
        GetMainService()->DoCallFunc("Fake.Function", dict.get());
        QCOMPARE(qv::test::functionScript().runs, 1);
        QCOMPARE(qv::test::functionScript().inits, 1);
        QCOMPARE(subId(), QStringLiteral("cg"));
        QVERIFY(GetMainService()->ExistsSubControl("71", false));
        GetMainService()->DoCallFunc("Fake.Function", dict.get());
        QCOMPARE(qv::test::functionScript().inits, 1);
        main->RefreshEnvironment(false);
        GetMainService()->DoCallFunc("Fake.Function", dict.get());
        QCOMPARE(qv::test::functionScript().inits, 2);
        QCOMPARE(console.messages.count(), 0);
    }

    // With this FUNCID the subsystem becomes "super" without the function's name being read. A
    // FUNCID that is not a number falls back to "cg".
    void functionIdOfTheConsoleMeansSuper()
    {
        qv::test::ConsoleFixture console;
        console.showMain();
        DictionaryPtr dict = newDictionary();
        dict->setItem("FUNCID", "6011101");
        GetMainService()->DoCallFunc("Fake.Function", dict.get());
        QCOMPARE(subId(), QStringLiteral("super"));
        QCOMPARE(qv::test::functionScript().nameReads, 0);
        dict->setItem("FUNCID", "abc"); // not a number: not the console's id
        GetMainService()->DoCallFunc("Fake.Function", dict.get());
        QCOMPARE(subId(), QStringLiteral("cg"));
    }

    // A component lacking the console interface gives one error message and leaves the subsystem
    // at "xs". A ProgID with no component gives a message ending in " - " followed by that ProgID.
    void componentWithoutTheConsoleInterface()
    {
        qv::test::ConsoleFixture console;
        console.fakes.add("Fake.NotAConsole", [] { return new NotAConsole; });
        console.showMain();
        ChangeSubID("xs");
        DictionaryPtr dict = newDictionary();
        GetMainService()->DoCallFunc("Fake.NotAConsole", dict.get());
        QCOMPARE(console.messages.count(), 1);
        QVERIFY(console.messages.last().text.contains("组件类型错误,请确认是否支持IBizConsole接口."));
        QCOMPARE(subId(), QStringLiteral("xs"));
        GetMainService()->DoCallFunc("No.Such.Function", dict.get());
        QVERIFY(console.messages.last().text.contains(" - No.Such.Function"));
    }
};

namespace {

// Both test classes run in one QApplication. Each object lives in its own block, so it is
// destroyed before the next class runs. The exit codes are OR-ed, so a failure in either class
// makes the result non-zero.
int runHostedWindowTests(int argc, char **argv)
{
    QApplication app(argc, argv);
    int status = 0;
    {
        TestHostedWindows t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestDoCallFunc t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

} // namespace

QV_TEST_PROGRAM(runHostedWindowTests)
#include "tst_hostedwindows.moc"

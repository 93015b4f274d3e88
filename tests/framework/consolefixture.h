// A console ready for window tests: a private configuration, a published session, and fakes for
// the suite components the main window and the child windows call.
// Its meta-object code compiles in consolefixture.cpp, and for the home page's tests in
// homepagefixture.cpp.
#pragma once

#include "testsupport.h"

#include "framework/cachewrapper.h"
#include "framework/foundation.h"
#include "framework/globals.h"
#include "framework/homepagehost.h"
#include "framework/installinfo.h"
#include "framework/mdimain.h"
#include "framework/session.h"
#include "framework/shared.h"
#include "platform/com/suiteinterfaces.h"
#include "platform/data/recordset.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/formsregistry.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <utility>

namespace qv::test {

// What the fakes saw, in order.
inline QStringList &events()
{
    // A function-local static, so the fakes and the test read and append to one list across calls;
    // the fixture clears it on construction, so a test only sees its own events.
    static QStringList list;
    return list;
}

// The values the fake profile answers. The fixture resets them by assigning a fresh GlValues(), so
// a test may change any of them without affecting the next test.
struct GlValues
{
    QString company = QStringLiteral("宁波曜岚商贸有限公司");
    // Keys are "section/key", the form GetSystemProfile builds from its two arguments.
    QHash<QString, QString> profile{{"IC/CurrentYear", "2026"}, {"IC/CurrentPeriod", "12"},
                                    {"CN/CN_CURRENT_YEAR", "2026"}, {"CN/CN_CURRENT_PERIOD", "11"}};
    int glYear = 2026;
    int glPeriod = 10;
};
inline GlValues &glValues()
{
    static GlValues values;
    return values;
}

class FakeProfile : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString CompanyName READ company)
public:
    using QObject::QObject;
    QString company() const { return glValues().company; }
    // Joins section and key with a slash and looks the result up. For example, ("CN",
    // "CN_CURRENT_PERIOD", 0) gives the text "11", while a key that is absent or empty gives def
    // unchanged.
    Q_INVOKABLE QVariant GetSystemProfile(const QString &section, const QString &key, const QVariant &def)
    {
        const QString value = glValues().profile.value(section + "/" + key);
        return value.isEmpty() ? def : QVariant(value);
    }
    Q_INVOKABLE int glGetCurrentYear() { return glValues().glYear; }
    Q_INVOKABLE int glGetCurrentPeriod() { return glValues().glPeriod; }
};

class FakeGLData : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *SystemProfile READ profile)
public:
    // The profile is parented to this object, so it is deleted with it and lives as long as the
    // SystemProfile property can be read.
    FakeGLData() : m_profile(new FakeProfile(this)) {}
    QObject *profile() const { return m_profile; }
    // The flag is taken by reference, as callers pass it, but it is only recorded and never
    // changed.
    Q_INVOKABLE void Refresh(QVariant &flag) { events() << "GLData.Refresh " + flag.toString(); }

private:
    FakeProfile *m_profile;
};

class FakeLogServer : public QObject
{
    Q_OBJECT
public:
    // Only the code, the kind and the caption reach the event list; the unnamed arguments are
    // ignored.
    Q_INVOKABLE void WriteLog(const QString &, const QString &code, int kind, const QString &caption, const QString &,
                              const QString &)
    {
        events() << QStringLiteral("log %1 %2 %3").arg(code).arg(kind).arg(caption);
    }
};

class FakeAppConnection : public QObject
{
    Q_OBJECT
public:
    // Records the statement without running it, so tests can assert which SQL was sent.
    Q_INVOKABLE void Execute3(const QString &sql) { events() << "sql " + sql; }
};

// The favourites the report service answers.
inline QList<QVariantList> &favouriteRows()
{
    static QList<QVariantList> rows;
    return rows;
}

class FakeReportService : public QObject
{
    Q_OBJECT
public:
    // Both arguments are ignored. Each call builds a new parentless recordset from whatever
    // favouriteRows() holds at that moment, in the four columns named here.
    Q_INVOKABLE QObject *GetRsBySQL(const QString &, const QString &)
    {
        auto *rs = new platform::Recordset;
        rs->setRows({"FInnerID", "FShowCaption", "FDoFuncMnuParam", "FDetailFuncType"}, favouriteRows());
        return rs;
    }
};

// A hosted control that records what the window tells it.
struct ControlScript
{
    // showAnswer is what Show returns; cancelUnload makes the three-argument NotifyMessage set
    // cancel.
    QVariant showAnswer = true;
    bool cancelUnload = false;
    QStringList shown;
    QVariantList showArgs;
    QString toolBarOnShow; // "" none, "menu" a bar with a View menu and a plain toolbar
    std::function<void()> duringShow; // runs inside Show, before it answers
};
inline ControlScript &controlScript()
{
    static ControlScript script;
    return script;
}

class FakeControl : public QLabel
{
    Q_OBJECT
public:
    // StrongFocus lets the control take keyboard focus, so key presses sent to it reach
    // keyPressEvent.
    FakeControl() : QLabel(QStringLiteral("控件")) { setFocusPolicy(Qt::StrongFocus); }
    // Records the form and the arguments, then logs "Show" before anything else. The optional
    // toolbar is attached before duringShow runs, so the script already finds it on the form.
    Q_INVOKABLE QVariant Show(QObject *thisForm, const QVariant &arg = QVariant())
    {
        m_form = thisForm;
        controlScript().showArgs = {QVariant::fromValue(thisForm), arg};
        events() << "Show";
        if (controlScript().toolBarOnShow == QLatin1String("menu")) {
            auto *bar = new platform::CommandBar(this);
            // The menu band's first tool opens the popup band through its sub-band name. That name
            // must match the band added next as "mnuView".
            platform::Band *menu = bar->addBand("ChildMenu", platform::Band::MenuBar, "菜单");
            menu->addTool("mnuView", 5001)->setCaption("查看(&V)");
            menu->tool(0)->setSubBand("mnuView");
            platform::Band *view = bar->addBand("mnuView", platform::Band::Popup, "查看");
            view->addTool("Refresh", 5002)->setCaption("刷新");
            platform::Band *tools = bar->addBand("Tools", platform::Band::Toolbar, "工具");
            tools->addTool("close", 5003)->setCaption("关闭");
            // The bar is handed over through the form's ToolBar property, which is where the
            // window looks for a child's toolbar.
            platform::dispatch::set(thisForm, "ToolBar", QVariant::fromValue<QObject *>(bar));
        }
        if (controlScript().duringShow)
            controlScript().duringShow();
        return controlScript().showAnswer;
    }
    Q_INVOKABLE void NotifyMessage(const QString &message) { events() << "Notify " + message; }
    // Logs the message and the unload mode. It sets cancel only when the script asks for it;
    // otherwise it leaves cancel as the caller passed it.
    Q_INVOKABLE void NotifyMessage(const QString &message, QVariant &cancel, QVariant &unloadMode)
    {
        events() << "Notify " + message;
        events() << QStringLiteral("unload mode %1").arg(unloadMode.toInt());
        if (controlScript().cancelUnload)
            cancel = true;
    }
    // Logs the key code, then passes the event on so QLabel's handling still runs.
    void keyPressEvent(QKeyEvent *event) override
    {
        events() << QStringLiteral("key %1").arg(event->key());
        QLabel::keyPressEvent(event);
    }
    QObject *form() const { return m_form; }

private:
    // A QPointer, so form() returns null once the form is deleted instead of a dangling pointer.
    QPointer<QObject> m_form;
};

// A function component of the suite.
struct FunctionScript
{
    QString subsystem = QStringLiteral("cg");
    int inits = 0;
    int runs = 0;
    int nameReads = 0;
    // The fixture registers this ProgID as FakeControl, so by default a run opens a FakeControl.
    QString progIdToShow = QStringLiteral("Fake.Control");
};
inline FunctionScript &functionScript()
{
    static FunctionScript script;
    return script;
}

class FakeFunction : public QObject, public platform::IBizConsole
{
    Q_OBJECT
    Q_INTERFACES(qv::platform::IBizConsole)
public:
    // Each read is counted, so tests can check how often the console asks for the subsystem name.
    QString SubSystemName() override
    {
        ++functionScript().nameReads;
        return functionScript().subsystem;
    }
    QString PeriodCaption() override { return QString(); }
    // Counts the run, then asks the service to show progIdToShow under the subsystem. The FUNCID
    // parameter becomes the window id; for example, FUNCID "71" opens window "71". A null params
    // gives an empty id.
    void RunFunction(platform::Dictionary *params, QObject *service) override
    {
        ++functionScript().runs;
        platform::dispatch::call(service, "ShowForm",
                                 {functionScript().subsystem, functionScript().progIdToShow,
                                  params ? params->value("FUNCID", "").toString() : QString()});
    }
    void InitSubSystem() override { ++functionScript().inits; }
};

class FakeHomePage : public framework::HomePage
{
    Q_OBJECT
public:
    // Closing the page deletes it. Registering it in FormsRegistry is what lets homePagesOpen
    // count it.
    FakeHomePage()
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("主界面"));
        setWidget(new QLabel(QStringLiteral("主界面")));
        platform::FormsRegistry::instance().add(this);
        m_bar = new platform::CommandBar(this);
        // A one-tool toolbar returned by toolBar(); the click handler logs the clicked tool's
        // name.
        m_bar->addBand("Tools", platform::Band::Toolbar)->addTool("mnuPropertySet", 7001);
    }
    void setInitialized(bool) override {}
    void setDoFuncFinished(bool finished) override { events() << QStringLiteral("finished %1").arg(finished); }
    void SetReport() override { events() << "SetReport"; }
    void imgImport_Click() override { events() << "imgImport_Click"; }
    QObject *toolBar() const override { return m_bar; }
    void Bar_Click(QObject *tool) override { events() << "home " + platform::dispatch::get(tool, "Name").toString(); }
    Q_INVOKABLE void ShowRefreshDialog() { events() << "ShowRefreshDialog"; }

protected:
    // Setting readyOnShow to false keeps gHomePageReady false, so a test can hold the console in a
    // not-yet-ready state.
    void showEvent(QShowEvent *e) override
    {
        HomePage::showEvent(e);
        if (readyOnShow)
            framework::gHomePageReady = true;
    }

public:
    // Static, so it is shared by every page; the fixture sets it back to true.
    static inline bool readyOnShow = true;

private:
    platform::CommandBar *m_bar;
};

// The edition's login dialog, cancelled; while it is up, the script runs once (what the user or
// another program does meanwhile).
class LoginWithScript : public QObject
{
    Q_OBJECT
public:
    static inline std::function<void()> whileUp;
    // std::exchange empties whileUp before calling it, so the script runs only once even if it
    // leads to another login. The call always returns 0.
    Q_INVOKABLE int Login(const QString &, const QString &, QVariant &)
    {
        events() << "login dialog";
        if (whileUp)
            std::exchange(whileUp, {})();
        return 0;
    }
};

// The home pages open in the console, the closed ones gone.
inline int homePagesOpen()
{
    // Flushes deferred deletes first, so pages closed with deleteLater have left the registry
    // before they are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int pages = 0;
    for (QWidget *form : platform::FormsRegistry::instance().forms())
        pages += qobject_cast<framework::HomePage *>(form) ? 1 : 0;
    return pages;
}

// The console's help file (or none) in a program directory of its own, and a viewer that shows it
// or none that can: every attempt to open it is counted.
class HelpFileScope
{
public:
    // Points QV_APP_DIR at a private temporary directory. The URL opener counts every attempt and
    // reports success only when viewer is true.
    HelpFileScope(bool withFile, bool viewer)
    {
        qputenv("QV_APP_DIR", m_dir.path().toUtf8());
        if (withFile) {
            QFile help(file());
            // Opening for writing creates an empty file, which is closed when help leaves scope.
            help.open(QIODevice::WriteOnly);
        }
        // The lambda captures this. The destructor therefore clears the opener, and copying is
        // deleted, so the opener can never outlive or duplicate the scope.
        framework::setUrlOpener([this, viewer](const QString &) {
            ++tries;
            return viewer;
        });
    }
    ~HelpFileScope()
    {
        framework::setUrlOpener({});
        qunsetenv("QV_APP_DIR");
    }
    HelpFileScope(const HelpFileScope &) = delete;
    HelpFileScope &operator=(const HelpFileScope &) = delete;
    QString file() const { return m_dir.filePath(QStringLiteral("QAVZOLTRPT.chm")); }

    int tries = 0;

private:
    // Removed with its contents after the destructor body has restored the environment.
    QTemporaryDir m_dir;
};

// No viewer that can show the help: every attempt to open it fails.
class HelpWithoutViewer : public HelpFileScope
{
public:
    explicit HelpWithoutViewer(bool withFile) : HelpFileScope(withFile, false) {}
};

// The session properties the fixture publishes, read as a login would have left them.
inline const QString kProps = QStringLiteral(
    "ConnectString={Provider=SQLite;Data Source=/tmp/none.db;Initial Catalog=QAV_Demo};UserName=管理员;UserID=1;"
    "AcctType=1;SetupType=0;SubID=super;UUID=u1;");

// Sets everything up; the destructor unloads the main window and forgets the fakes.
class ConsoleFixture
{
public:
    // The members config, fakes and messages are built before this body runs, so the configuration
    // root and the presenter are in place before the session is republished. Every script is reset
    // here, so values set by one test do not leak into the next.
    ConsoleFixture()
    {
        framework::Internal::resetSessionModule();
        clearSession();
        publishSession(kProps);
        events().clear();
        glValues() = GlValues();
        controlScript() = ControlScript();
        functionScript() = FunctionScript();
        favouriteRows().clear();
        FakeHomePage::readyOnShow = true;
        framework::gHomePageReady = false;
        fakes.add("QAVWYCGLView.GLData", [] { return new FakeGLData; });
        fakes.add("QAVWYSBase.LogServer", [] { return new FakeLogServer; });
        fakes.add("QAVConnection.AppConnection", [] { return new FakeAppConnection; });
        fakes.add("QAVMReport.ClsReport", [] { return new FakeReportService; });
        fakes.add("Fake.Control", [] { return new FakeControl; });
        fakes.add("Fake.Function", [] { return new FakeFunction; });
        // A factory that returns null, so this ProgID cannot be created during the test.
        fakes.add("QAVLogMsg.Log", []() -> QObject * { return nullptr; });
        framework::setHomePageFactory([] { return new FakeHomePage; });
        framework::NewCache(1)->RemoveAll();
    }
    // The main window is unloaded and deferred deletes are run while the fakes are still
    // registered. The members are then destroyed in reverse order, unregistering the fakes and the
    // configuration root last.
    ~ConsoleFixture()
    {
        if (framework::MDIMain *main = framework::MDIMain::existing())
            main->unloadNow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        framework::setHomePageFactory({});
        framework::gHomePageReady = false;
        framework::gConsoleStarted = false;
        LoginWithScript::whileUp = {};
    }

    // instance() returns the main window, creating it if none exists. existing(), used by the
    // destructor, does not create one.
    framework::MDIMain *showMain()
    {
        framework::MDIMain *main = framework::MDIMain::instance();
        main->show();
        return main;
    }

    ConfigScope config;
    FakeComponents fakes;
    MessageRecorder messages;
};

} // namespace qv::test

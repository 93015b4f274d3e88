// Every ProgID the console creates, missing in turn: the console is run in a child process of this
// test with a component folder that lacks the library of that ProgID, logs in by hand-over, and
// goes through a tour of the paths that create components. The step that creates the missing one
// must behave as its creating code says (the console ends, an error naming the ProgID, or a quiet
// fallback), no window is opened for it, nothing crashes or hangs, and the console stays usable.
//
// The list of ProgIDs is checked against the console's sources: a ProgID written in the code
// without a row here fails the test, so a new one cannot be forgotten.
#include "framework/cachewrapper.h"
#include "framework/globals.h"
#include "framework/loginhelper.h"
#include "framework/mainservice.h"
#include "framework/mdimain.h"
#include "framework/session.h"
#include "framework/shared.h"
#include "framework/startup.h"
#include "homepage/dlgdataflow.h"
#include "platform/com/componentregistry.h"
#include "platform/com/dictionary.h"
#include "platform/com/suiteinterfaces.h"
#include "platform/com/dispatch.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/messagepresenter.h"
#include "testmain.h"

#include <QDirIterator>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPluginLoader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

using namespace qv::framework;
using namespace qv::platform;

namespace {

// The tour's steps, in the order the child runs them.
enum class Step { Start, HomePage, Launch, Voucher, VoucherCheck, Timer, TaskLock, Cache, Portal, About, Import,
                  Favourites, DataTransfer, Refresh };

const QMap<Step, QString> kStepNames{
    {Step::Start, "start"},       {Step::HomePage, "home page"},  {Step::Launch, "launch"},
    {Step::Voucher, "voucher"},   {Step::VoucherCheck, "voucher check"}, {Step::Timer, "timer service"},
    {Step::TaskLock, "task lock"}, {Step::Cache, "cache"},        {Step::Portal, "portal"},
    {Step::About, "about"},       {Step::Import, "import"},       {Step::Favourites, "favourites editor"},
    {Step::DataTransfer, "data transfer"}, {Step::Refresh, "refresh"}};

// What the step that creates the missing component does.
enum class Outcome {
    Ends,     // the console does not start, says why, and the process ends without a crash
    Reported, // a message box names the ProgID; the step opens no window
    Quiet,    // no message box (the creating code passes over the failure); no window opened for it
};

struct Row
{
    const char *progId;
    Step step;
    Outcome outcome;
    const char *text = nullptr; // the message expected instead of one naming the ProgID
    bool refreshEnds = false;   // a refresh that fails on it unloads the main window: the console ends
};

// One row for every ProgID the console creates, with the first step that creates it.
const Row kRows[] = {
    {"QAVVBF.QVF", Step::Start, Outcome::Ends},
    {"N5ResLoader.Loader", Step::Start, Outcome::Ends},
    {"QAVPropsMgr.ShareProps", Step::Start, Outcome::Ends},
    {"QvTbxMgr.ParamDecoder", Step::Start, Outcome::Ends, "ParamDecoder组件没有注册!"},
    {"QAVZOLTLogin.clsLogin", Step::Start, Outcome::Ends},
    // EnterQVApp: the error goes back to the calling client; the object creator names no ProgID.
    {"QAVLogin.NoUILogin", Step::Start, Outcome::Ends, "ActiveX 部件不能创建对象"},
    {"QAVSvrmgr.clsAct", Step::Start, Outcome::Quiet},
    {"QAVLangInfo.LangInfo", Step::Start, Outcome::Quiet},
    {"QAVFrmRes.FrmResLoader", Step::Start, Outcome::Quiet},
    {"QAVLogMsg.Log", Step::Start, Outcome::Quiet},
    // Reported once at the start, the status bar keeping its panels; a refresh fails on it and ends.
    {"QAVWYCGLView.GLData", Step::Start, Outcome::Reported, nullptr, true},
    {"QAVMReport.ClsReport", Step::Start, Outcome::Quiet},
    {"ClientCacheService.CacheFacade", Step::Start, Outcome::Quiet},
    {"QAVRptSrvDv.SrvRptRetrieve", Step::HomePage, Outcome::Quiet},
    {"QAVWYSBase.SystemProfile", Step::HomePage, Outcome::Quiet},
    {"QAVConnection.AppConnection", Step::HomePage, Outcome::Quiet},
    {"QAVMSystem.System", Step::HomePage, Outcome::Quiet},
    // The information board's and the first analysis's reports, loaded by the home page's first
    // build during the start: each load reports its failure.
    {"QAVQXWARAPRpt.Data", Step::Start, Outcome::Reported},
    {"QAVPurchaseRpt.Rpt119", Step::Start, Outcome::Reported},
    {"QAVSaleRpt.Rpt138", Step::Start, Outcome::Reported},
    {"QAVStockRpt.Rpt171", Step::Start, Outcome::Reported},
    {"QAVCaculateRpt.Rpt2167", Step::Start, Outcome::Reported},
    // One component with the stock movements: the board reports that one first.
    {"QAVStockRpt.Rpt112", Step::Start, Outcome::Reported, "QAVStockRpt.Rpt171"},
    {"QAVDemoFunc.Bill", Step::Launch, Outcome::Reported},
    // Created through the object factory, which names no ProgID; no child window loads without it.
    {"QAVWYSBase.LogServer", Step::Launch, Outcome::Reported, "ActiveX 部件不能创建对象"},
    {"VoucherEditLib.VoucherEdit", Step::Voucher, Outcome::Reported},
    {"VchCheck.VoucherEdit", Step::VoucherCheck, Outcome::Reported},
    {"QAVTimerSrv.TimerSrv", Step::Timer, Outcome::Reported},
    {"QAVNetControl.Mutex", Step::TaskLock, Outcome::Reported},
    {"QAVAboutLib.About", Step::About, Outcome::Quiet},
    {"QavUJReportInOrOut.clsMain", Step::Import, Outcome::Quiet},
    {"QAVMenuStore.MenuStore", Step::Favourites, Outcome::Quiet},
};

// ProgIDs that reach the console from the account set's data rather than from its code.
const QStringList kDataProgIds{QStringLiteral("QAVDemoFunc.Bill")};

const Row *rowOf(const QString &progId)
{
    for (const Row &row : kRows) {
        if (progId.compare(QLatin1String(row.progId), Qt::CaseInsensitive) == 0)
            return &row;
    }
    return nullptr;
}

const QString kPassword = QStringLiteral("yaolan-admin");

// ---- the child: one console, one tour ----

struct ProcessEnded
{
    int code;
};

// A probe function component and control registered in-process, present whatever the folder lacks:
// the console is usable when a launch of it opens its window.
class ProbeControl : public QLabel
{
    Q_OBJECT
public:
    ProbeControl() : QLabel(QStringLiteral("probe")) {}
    Q_INVOKABLE QVariant Show(QObject *, const QVariant & = QVariant()) { return true; }
    Q_INVOKABLE void NotifyMessage(const QString &) {}
};

class ProbeFunction : public QObject, public IBizConsole
{
    Q_OBJECT
    Q_INTERFACES(qv::platform::IBizConsole)
public:
    QString SubSystemName() override { return QStringLiteral("cg"); }
    QString PeriodCaption() override { return QString(); }
    void InitSubSystem() override {}
    void RunFunction(Dictionary *params, QObject *service) override
    {
        dispatch::call(service, "ShowForm",
                       {QStringLiteral("cg"), QStringLiteral("Sweep.ProbeControl"),
                        params ? params->value("FUNCID", "").toString() : QString()});
    }
};

int childWindowCount()
{
    MDIMain *main = MDIMain::existing();
    return main ? int(main->mdiArea()->subWindowList().size()) : -1;
}

DictionaryPtr launchDictionary(const QString &funcId, const QString &className, const QString &name)
{
    DictionaryPtr dict = newDictionary();
    dict->setItem(QStringLiteral("FUNCID"), funcId);
    dict->setItem(QStringLiteral("FClassName"), className);
    dict->setItem(QStringLiteral("FSubSystemID"), QStringLiteral("cg"));
    dict->setItem(QStringLiteral("OTHERPARAM"), QStringLiteral("FTranType=71"));
    dict->setItem(QStringLiteral("FFuncName"), name);
    dict->setItem(QStringLiteral("FFuncType"), false);
    return dict;
}

void clickCommand(const QString &name)
{
    Tool tool(name, 0);
    MDIMain::existing()->Bar_Click(&tool);
}

} // namespace

class TestMissingComponents : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QHash<QString, QString> m_pluginOf; // ProgID in lower case -> plugin file name
    QStringList m_pluginFiles;
    QString m_block; // the child's hand-over parameters

    // ---- the child's side ----

    // What one step showed: message boxes and modal dialogs, and the change in child windows.
    struct Seen
    {
        QStringList messages;
        int windowsOpened = 0;
    };

    RecordingPresenter *m_recorder = nullptr;
    QStringList m_dialogs;

    Seen runStep(Step step, const std::function<void()> &action)
    {
        const int before = int(m_recorder->count());
        const int dialogsBefore = int(m_dialogs.size());
        const int windowsBefore = childWindowCount();
        try {
            action();
        } catch (const ProcessEnded &) {
            throw;
        } catch (const std::exception &e) {
            m_recorder->show(QStringLiteral("uncaught: ") + QString::fromLocal8Bit(e.what()), QString(),
                             MessagePresenter::Icon::Critical, MessagePresenter::Buttons::OK);
        }
        QCoreApplication::processEvents();
        Seen seen;
        for (int i = before; i < m_recorder->count(); ++i)
            seen.messages << m_recorder->boxes().at(i).text;
        seen.messages << m_dialogs.mid(dialogsBefore);
        seen.windowsOpened = childWindowCount() - windowsBefore;
        qInfo().noquote() << "step" << kStepNames.value(step) << "messages" << seen.messages << "windows opened"
                          << seen.windowsOpened;
        return seen;
    }

    void checkStep(const Row *row, Step step, const Seen &seen)
    {
        if (!row || row->step != step)
            return;
        const QString expected = row->text ? QString::fromUtf8(row->text) : QString::fromLatin1(row->progId);
        const bool named = std::any_of(seen.messages.begin(), seen.messages.end(),
                                       [&](const QString &m) { return m.contains(expected, Qt::CaseInsensitive); });
        switch (row->outcome) {
        case Outcome::Ends:
            QVERIFY2(named, qPrintable(QStringLiteral("no message names %1: %2").arg(expected, seen.messages.join('\n'))));
            break;
        case Outcome::Reported:
            QVERIFY2(named, qPrintable(QStringLiteral("no message names %1: %2").arg(expected, seen.messages.join('\n'))));
            if (step != Step::Start && step != Step::HomePage)
                QCOMPARE(seen.windowsOpened, 0);
            break;
        case Outcome::Quiet:
            QVERIFY2(seen.messages.isEmpty(), qPrintable(seen.messages.join('\n')));
            if (step != Step::Start && step != Step::HomePage)
                QCOMPARE(seen.windowsOpened, 0);
            break;
        }
    }

    void tour(const Row *row)
    {
        RecordingPresenter recorder;
        PresenterScope scope(&recorder);
        m_recorder = &recorder;
        recorder.setDefaultAnswer(0);
        setProcessEnder([](int code) { throw ProcessEnded{code}; });
        setUrlOpener([](const QString &) { return true; });
        ComponentRegistry::instance().registerFactory("Sweep.Probe", [] { return new ProbeFunction; });
        ComponentRegistry::instance().registerFactory("Sweep.ProbeControl", [] { return new ProbeControl; });
        // Dialogs a component opens modally are closed as a user would, and counted as shown.
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [this] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                m_dialogs << QStringLiteral("dialog: ") + modal->windowTitle();
                modal->close();
            }
        });
        closer.start(50);

        const bool byDictionary = row && QLatin1String(row->progId) == QLatin1String("QAVLogin.NoUILogin");
        Seen seen;
        bool ended = false;
        try {
            seen = runStep(Step::Start, [&] {
                qv::homepage::registerHomePage();
                if (byDictionary) {
                    setCommandLine(QStringLiteral("-Embedding"));
                    DictionaryPtr login = newDictionary();
                    login->setItem("AcctID", 1);
                    login->setItem("Username", "Administrator");
                    login->setItem("Password", kPassword);
                    GetMainService()->EnterQVApp(login.get());
                } else {
                    setCommandLine(m_block);
                    Main();
                }
            });
        } catch (const ProcessEnded &) {
            ended = true;
            seen.messages = QStringList();
            for (const auto &box : recorder.boxes())
                seen.messages << box.text;
            seen.messages << m_dialogs;
            qInfo().noquote() << "the console ended at its start; messages" << seen.messages;
        }
        if (row && row->outcome == Outcome::Ends) {
            QVERIFY2(ended || !gConsoleStarted, "the console started without its component");
            QVERIFY(!MDIMain::existing() || !MDIMain::existing()->isVisible());
            checkStep(row, Step::Start, seen);
            return;
        }
        QVERIFY2(!ended && gConsoleStarted,
                 qPrintable(QStringLiteral("the console did not start (%1): %2")
                                .arg(ended ? "ended" : "returned", seen.messages.join('\n'))));
        checkStep(row, Step::Start, seen);

        MDIMain *main = MDIMain::existing();
        QVERIFY(main && main->isVisible());
        seen = runStep(Step::HomePage, [] { QTRY_VERIFY_WITH_TIMEOUT(gHomePageReady, 20000); });
        QVERIFY(gHomePageReady);
        checkStep(row, Step::HomePage, seen);

        const QList<QPair<Step, std::function<void()>>> steps{
            {Step::Launch, [] {
                 DictionaryPtr dict = launchDictionary("71", "QAVDemoFunc.Bill", QStringLiteral("采购订单"));
                 GetMainService()->DoCallFunc(QStringLiteral("QAVDemoFunc.Bill"), dict.get());
             }},
            {Step::Voucher, [] { GetMainService()->ShowForm("cc", "VoucherEditLib.VoucherEdit", "sweep-v1"); }},
            {Step::VoucherCheck, [] { GetMainService()->ShowForm("cc", "VchCheck.VoucherEdit", "sweep-v2"); }},
            {Step::Timer, [] { GetMainService()->timerService(); }},
            {Step::TaskLock, [] { QVLoginHelper().TaskExec(1, QStringLiteral("71"), QString(), 1); }},
            {Step::Cache, [] {
                 NewCache(0)->Add(QStringLiteral("Sweep"), QStringLiteral("k"), 1, QString());
                 NewCache(0)->GetItem(QStringLiteral("Sweep"), QStringLiteral("k"), false, QString());
             }},
            {Step::Portal, [] { clsMain().LoginQavInternet(1); }},
            {Step::About, [] { clickCommand(QStringLiteral("About")); }},
            {Step::Import, [] { clickCommand(QStringLiteral("Import")); }},
            {Step::Favourites, [] { clickCommand(QStringLiteral("mnSetDetail")); }},
            {Step::DataTransfer, [] { clickCommand(QStringLiteral("mnuDataTransfer")); }},
            {Step::Refresh, [] { clickCommand(QStringLiteral("ChangeSystem")); }},
        };
        for (const auto &[step, action] : steps) {
            seen = runStep(step, action);
            checkStep(row, step, seen);
            if (QTest::currentTestFailed())
                return;
            if (row && row->refreshEnds && step == Step::Refresh) {
                QVERIFY(std::any_of(seen.messages.begin(), seen.messages.end(),
                                    [&](const QString &m) { return m.contains(QLatin1String(row->progId)); }));
                QVERIFY2(!MDIMain::existing() || !MDIMain::existing()->isVisible(), "the refresh did not end");
                return;
            }
            QVERIFY2(MDIMain::existing() && MDIMain::existing()->isVisible(), "the main window went away");
        }

        // Still usable: after the refresh the home page is back, and a launch opens its window.
        QTRY_VERIFY_WITH_TIMEOUT(gHomePageReady, 20000);
        QCOMPARE(main->windowTitle(), kMainWindowTitle);
        // Without the operation-log component every window load fails, and says so.
        const bool windowsLoad = ComponentRegistry::instance().isRegistered(QStringLiteral("QAVWYSBase.LogServer"));
        seen = runStep(Step::Launch, [] {
            DictionaryPtr probe = launchDictionary("9001", "Sweep.Probe", QStringLiteral("探针"));
            GetMainService()->DoCallFunc(QStringLiteral("Sweep.Probe"), probe.get());
        });
        QCOMPARE(seen.windowsOpened, windowsLoad ? 1 : 0);
        QCOMPARE(seen.messages.isEmpty(), windowsLoad);
        QVERIFY(MDIMain::existing() && MDIMain::existing()->isVisible());
        main->unloadNow();
    }

    // ---- the parent's side ----

    void readPlugins()
    {
        const QDir dir(QStringLiteral(QV_COMPONENT_BUILD_DIR));
        for (const QFileInfo &info : dir.entryInfoList({"*.so"}, QDir::Files)) {
            m_pluginFiles << info.fileName();
            const QJsonObject meta = QPluginLoader(info.absoluteFilePath()).metaData();
            const QJsonArray ids = meta.value("MetaData").toObject().value("ProgIDs").toArray();
            for (const QJsonValue &id : ids)
                m_pluginOf.insert(id.toString().toLower(), info.fileName());
        }
    }

    // The ProgIDs written in the console's sources: texts of the form Library.Class that a stand-in
    // provides, or that look like one and are not the console's own names.
    QSet<QString> progIdsInSources() const
    {
        static const QRegularExpression literal(QStringLiteral("\"([A-Za-z][A-Za-z0-9_]*\\.[A-Za-z][A-Za-z0-9_]*)\""));
        static const QRegularExpression fileName(QStringLiteral("\\.(ini|chm|html?|exe|dat|bmp|png|json|so|cpp)$"),
                                                 QRegularExpression::CaseInsensitiveOption);
        QSet<QString> found;
        for (const char *folder : {"framework", "homepage", "analysis", "app"}) {
            QDirIterator it(QStringLiteral(QV_SOURCE_DIR "/") + QLatin1String(folder), {"*.cpp", "*.h"}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile file(it.next());
                if (!file.open(QIODevice::ReadOnly))
                    continue;
                const QString text = QString::fromUtf8(file.readAll());
                for (const auto &match : literal.globalMatch(text)) {
                    const QString name = match.captured(1);
                    if (fileName.match(name).hasMatch())
                        continue;
                    // The console's own error sources and classes, and the built-in dictionary.
                    if (name.startsWith(QLatin1String("QvMain."), Qt::CaseInsensitive)
                        || name.startsWith(QLatin1String("PLX."), Qt::CaseInsensitive)
                        || name.startsWith(QLatin1String("qv."), Qt::CaseSensitive))
                        continue;
                    found.insert(name);
                }
            }
        }
        return found;
    }

    QString componentFolderWithout(const QString &progId)
    {
        const QString missing = m_pluginOf.value(progId.toLower());
        const QString folder = m_dir.filePath(QStringLiteral("components-without-") + progId);
        QDir().mkpath(folder);
        for (const QString &file : std::as_const(m_pluginFiles)) {
            if (file != missing)
                QFile::link(QStringLiteral(QV_COMPONENT_BUILD_DIR "/") + file, folder + QLatin1Char('/') + file);
        }
        return folder;
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsSet("QV_SWEEP_CHILD"))
            return;
        readPlugins();
        QVERIFY2(!m_pluginFiles.isEmpty(), "no component plugins built");
        QProcess demo;
        demo.start(QStringLiteral(QV_BIN_DIR "/qvdemo"), {"--out", m_dir.filePath("demo")});
        QVERIFY(demo.waitForFinished(120000));
        QCOMPARE(demo.exitCode(), 0);
    }

    // A ProgID written in the code without a row fails here; so does a row whose ProgID left the code.
    void everyProgIdOfTheCodeHasARow()
    {
        if (qEnvironmentVariableIsSet("QV_SWEEP_CHILD"))
            QSKIP("parent only");
        const QSet<QString> inCode = progIdsInSources();
        QStringList withoutRow;
        for (const QString &id : inCode) {
            if (!rowOf(id))
                withoutRow << id;
        }
        QVERIFY2(withoutRow.isEmpty(),
                 qPrintable(QStringLiteral("ProgIDs the console creates without a row in this test: ")
                            + withoutRow.join(", ")));
        for (const Row &row : kRows) {
            const QString id = QString::fromLatin1(row.progId);
            QVERIFY2(kDataProgIds.contains(id) || inCode.contains(id), qPrintable(id + " is no longer in the code"));
            QVERIFY2(m_pluginOf.contains(id.toLower()), qPrintable(id + " has no stand-in in the component folder"));
        }
    }

    void missingComponent_data()
    {
        QTest::addColumn<QString>("progId");
        QTest::newRow("none missing") << QString();
        for (const Row &row : kRows)
            QTest::newRow(row.progId) << QString::fromLatin1(row.progId);
    }
    void missingComponent()
    {
        QFETCH(QString, progId);
        if (qEnvironmentVariableIsSet("QV_SWEEP_CHILD")) {
            if (qEnvironmentVariable("QV_SWEEP_CHILD") != (progId.isEmpty() ? QStringLiteral("-") : progId))
                QSKIP("another row");
            m_block = qEnvironmentVariable("QV_SWEEP_BLOCK");
            tour(rowOf(progId));
            return;
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString home = m_dir.filePath(QStringLiteral("home-") + (progId.isEmpty() ? "none" : progId));
        QDir().mkpath(home);
        // Each console gets its own copy of the account set: what one changes does not reach the next.
        const QString demo = home + QStringLiteral("/demo");
        QProcess copy;
        copy.start("cp", {"-r", m_dir.filePath("demo"), demo});
        QVERIFY(copy.waitForFinished(30000));
        env.insert("QV_CONFIG_ROOT", home + "/config");
        // The hand-over block is sealed with a key of the user's configuration.
        QProcess tbx;
        tbx.setProcessEnvironment(env);
        tbx.start(QStringLiteral(QV_BIN_DIR "/qvtbx"), {"--alg", "1"});
        tbx.write(QStringLiteral("Username=Administrator;AcctID=1;Passwd=%1;").arg(kPassword).toUtf8());
        tbx.closeWriteChannel();
        QVERIFY(tbx.waitForFinished(10000));
        const QString block = QString::fromUtf8(tbx.readAllStandardOutput()).trimmed();
        QVERIFY(block.contains("TBXParams="));
        env.insert("QV_SWEEP_CHILD", progId.isEmpty() ? QStringLiteral("-") : progId);
        env.insert("QV_SWEEP_BLOCK", block);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("HOME", home);
        env.insert("QAV_SYSTEM_DIR", demo + "/suite");
        env.insert("QV_APP_DIR", demo);
        env.insert("QV_COMPONENT_DIR", progId.isEmpty() ? QStringLiteral(QV_COMPONENT_BUILD_DIR)
                                                         : componentFolderWithout(progId));
        env.remove("DBUS_SESSION_BUS_ADDRESS");
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {qv::test::testName(),
                     QStringLiteral("missingComponent:") + (progId.isEmpty() ? "none missing" : progId)});
        const bool finished = child.waitForFinished(90000);
        if (!finished)
            child.kill();
        const QString output = QString::fromUtf8(child.readAll());
        QVERIFY2(finished, qPrintable("the console hung:\n" + output));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit, qPrintable("the console crashed:\n" + output));
        QVERIFY2(child.exitCode() == 0, qPrintable(output));
        if (qEnvironmentVariableIsSet("QV_SWEEP_VERBOSE"))
            qInfo().noquote() << output;
    }
};

QV_TEST_MAIN(TestMissingComponents)
#include "tst_missingcomponents.moc"

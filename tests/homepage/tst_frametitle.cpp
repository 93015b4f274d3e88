// The main window's title on the demo account set: while the active child window is maximised the
// frame reads "<product> - [<child>]", however that child became active (a window closed over it,
// the Window menu, the automation service) and whatever its caption becomes; with no maximised
// child it reads the product title alone. A second start finds the console by that title.
#include "demopagefixture.h"
#include "dlgdataflowtest.h"

#include "framework/frmsub.h"
#include "framework/mainservice.h"
#include "framework/mdimain.h"
#include "framework/session.h"
#include "framework/startup.h"
#include "homepage/dlgdataflow.h"
#include "platform/ui/commandbar.h"
#include "testmain.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QTest>
#include <QToolBar>

using namespace qv;
using namespace qv::test;
using homepage::dlgDataFlow;

namespace {

const QString kProduct = QStringLiteral("宁伽QAV锐阁版曜岚报表");

QString titled(const QString &child)
{
    return kProduct + QStringLiteral(" - [") + child + QLatin1Char(']');
}

// The page over the demo set with the demo suite's own report list and the functions it opens.
class TitleFixture : public DemoPageFixture
{
public:
    TitleFixture()
    {
        platform::ComponentRegistry::instance().unregisterFactory(QStringLiteral("QAVRptSrvDv.SrvRptRetrieve"));
        suite::DemoBuilder().buildLocalData(localPath);
        openLocal();
    }

    framework::MDIMain *main() const { return framework::MDIMain::existing(); }

    // Clicks the page's link or report with this text; returns the child window it opened.
    QMdiSubWindow *open(dlgDataFlow *page, const QString &text)
    {
        QList<QLabel *> labels = inside(page).lblSub;
        labels.append(QList<QLabel *>(inside(page).lblLeft.begin(), inside(page).lblLeft.end()));
        for (QLabel *label : labels) {
            if (label && !label->isHidden() && label->text() == text) {
                click(label);
                break;
            }
        }
        if (!QTest::qWaitFor([&] { return main()->ActiveForm() != main()->homePage(); }))
            return nullptr;
        return main()->ActiveForm();
    }
};

// The child's own toolbar button with this caption.
QAction *toolButton(QMdiSubWindow *window, const QString &caption)
{
    for (QToolBar *bar : window->findChildren<QToolBar *>()) {
        for (QAction *action : bar->actions()) {
            if (action->text() == caption)
                return action;
        }
    }
    return nullptr;
}

} // namespace

class tst_FrameTitle : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY2(QFile::exists(demoTemplate()), "no demo account set"); }

    void closingAChildShowsThePageInTheTitleAgain_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("byTool");
        QTest::newRow("report from the list, closed with its tool") << QStringLiteral("销售毛利润表") << true;
        QTest::newRow("master-data link, closed with its tool") << QStringLiteral("供应商") << true;
        QTest::newRow("master-data link, closed with the close box") << QStringLiteral("供应商") << false;
    }
    void closingAChildShowsThePageInTheTitleAgain()
    {
        QFETCH(QString, link);
        QFETCH(bool, byTool);
        TitleFixture f;
        dlgDataFlow *page = f.showPage();
        QVERIFY(page && page->isMaximized());
        QCOMPARE(f.main()->windowTitle(), framework::kMainWindowTitle);

        QPointer<QMdiSubWindow> child = f.open(page, link);
        QVERIFY(child);
        QVERIFY(child->isMaximized());
        QTRY_COMPARE(f.main()->windowTitle(), titled(link));

        if (byTool) {
            QAction *close = toolButton(child, QStringLiteral("关闭"));
            QVERIFY(close);
            close->trigger();
        } else {
            child->close();
        }
        QTRY_VERIFY(!child);
        QCOMPARE(f.main()->ActiveForm(), f.main()->homePage());
        QTRY_COMPARE(f.main()->windowTitle(), framework::kMainWindowTitle);
        QCOMPARE(f.main()->windowTitle(), framework::kMainWindowTitle); // and it stays
    }

    // Other ways a child becomes active, a caption that changes, and a child that is not maximised.
    void titleFollowsTheActiveMaximisedChild()
    {
        TitleFixture f;
        dlgDataFlow *page = f.showPage();
        QPointer<QMdiSubWindow> report = f.open(page, QStringLiteral("销售毛利润表"));
        QVERIFY(report);
        QTRY_COMPARE(f.main()->windowTitle(), titled(QStringLiteral("销售毛利润表")));

        // The Window menu's entry of the home page.
        platform::Band *windows = f.main()->Bar()->band(QStringLiteral("mnuWindow"));
        f.main()->RefreshWindowMenu(windows);
        for (platform::Tool *tool : windows->tools()) {
            if (tool->name() == QLatin1String("MDIChild") && tool->caption() == QStringLiteral("主界面"))
                f.main()->Bar_Click(tool);
        }
        QTRY_COMPARE(f.main()->ActiveForm(), f.main()->homePage());
        QTRY_COMPARE(f.main()->windowTitle(), framework::kMainWindowTitle);

        // The automation service finds the report's window and brings it forward.
        auto *hosted = qobject_cast<framework::frmSub *>(report.data());
        QVERIFY(hosted);
        QVERIFY(framework::GetMainService()->ExistsSubControl(hosted->tag(), true));
        QTRY_COMPARE(f.main()->ActiveForm(), report.data());
        QTRY_COMPARE(f.main()->windowTitle(), titled(QStringLiteral("销售毛利润表")));

        // The component renames its window.
        platform::dispatch::set(hosted->thisForm(), QStringLiteral("Caption"), QStringLiteral("毛利"));
        QTRY_COMPARE(f.main()->windowTitle(), titled(QStringLiteral("毛利")));

        // Restored, the frame shows its own title; maximised again, the child's.
        report->showNormal();
        QTRY_COMPARE(f.main()->windowTitle(), kProduct);
        report->showMaximized();
        QTRY_COMPARE(f.main()->windowTitle(), titled(QStringLiteral("毛利")));
    }
};

QV_TEST_MAIN(tst_FrameTitle)
#include "tst_frametitle.moc"

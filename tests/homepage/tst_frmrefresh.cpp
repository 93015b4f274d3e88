// The auto-refresh dialog on real widgets: its state from the stored setting, the typing filter,
// the validation messages, and what a confirmed or cancelled dialog does to the setting and the
// page's timer.
#include "homepage/frmrefresh.h"
#include "homepage/refreshinterval.h"
#include "platform/settings/settingsstore.h"
#include "platform/ui/picturestore.h"
#include "../framework/testsupport.h"
#include "testmain.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QScopeGuard>
#include <QWindow>
#include <QTest>

using namespace qv::homepage;
using qv::platform::MessagePresenter;

// Each slot drives a real frmRefresh and reads back three things: the stored setting, the widgets
// and, in most slots, a RefreshTicker's on state, period and count.
class tst_frmRefresh : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void opensFromTheStoredSetting_data();
    void opensFromTheStoredSetting();
    void fixedModalDialogWithoutAnIcon();
    void typingLetsOnlyDigitsAndPointsIn();
    void invalidIntervalsAreRefused_data();
    void invalidIntervalsAreRefused();
    void confirmingAnIntervalSavesAndRestartsTheTimer();
    void confirmingOffStopsTheTimerWithoutChecking();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
};

namespace {

// Pointers to the dialog's widgets, looked up by object name; a widget that is renamed in the
// dialog comes back here as a null pointer.
struct Controls
{
    QRadioButton *optNotRef;
    QRadioButton *optRef;
    QLineEdit *txtValue;
    QPushButton *cmdOK;
    QPushButton *cmdExit;
};

Controls controls(frmRefresh &dialog)
{
    return {dialog.findChild<QRadioButton *>("optNotRef"), dialog.findChild<QRadioButton *>("optRef"),
            dialog.findChild<QLineEdit *>("txtValue"), dialog.findChild<QPushButton *>("cmdOK"),
            dialog.findChild<QPushButton *>("cmdExit")};
}

// A click on the option's round mark.
void choose(QRadioButton *option)
{
    // Clicks six pixels in from the left edge at half height, where the round mark sits, so the
    // option is chosen by a real mouse click rather than by setChecked.
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
}

QString stored()
{
    // Reads the refresh setting straight from the store; the "<missing>" default lets a check tell
    // a setting that was never written from one that was.
    return qv::platform::getSetting("QAV", "QAVZOLT", "REFRESH", "<missing>");
}

} // namespace

void tst_frmRefresh::cleanup()
{
    // Runs after every test row: any top-level window still visible means a dialog was left open,
    // and the next row would then start with it on screen.
    const QWidgetList windows = QApplication::topLevelWidgets();
    QVERIFY(std::none_of(windows.begin(), windows.end(), [](QWidget *w) { return w->isVisible(); }));
}

void tst_frmRefresh::opensFromTheStoredSetting_data()
{
    QTest::addColumn<QString>("setting");   // empty: none stored
    QTest::addColumn<bool>("refreshOn");
    QTest::addColumn<QString>("text");
    // Nothing stored and "0" both open with refresh off and an empty box; any other value, "00"
    // included, turns refresh on and fills the box.
    QTest::newRow("nothing stored") << "" << false << "";
    QTest::newRow("off") << "0" << false << "";
    QTest::newRow("five minutes") << "5" << true << "5";
    QTest::newRow("zeros") << "00" << true << "00";
    // The box holds three characters, so a stored "1234" shows as "123".
    QTest::newRow("longer than the box") << "1234" << true << "123";
}

void tst_frmRefresh::opensFromTheStoredSetting()
{
    QFETCH(QString, setting);
    QFETCH(bool, refreshOn);
    QFETCH(QString, text);
    qv::test::ConfigScope config;
    // An empty setting column means nothing is written to the store, not that an empty string is
    // saved.
    if (!setting.isEmpty())
        SaveRefreshSetting(setting);
    frmRefresh dialog(nullptr);
    dialog.show();
    const Controls c = controls(dialog);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("自动刷新设置"));
    QCOMPARE(c.optRef->isChecked(), refreshOn);
    QCOMPARE(c.optNotRef->isChecked(), !refreshOn);
    QCOMPARE(c.txtValue->text(), text);
    QCOMPARE(c.txtValue->isEnabled(), refreshOn);
    // The box's base colour follows its state in both the Disabled and Active palette groups: the
    // application's base colour when refresh is on, its button colour when off.
    const QColor expected = QApplication::palette().color(QPalette::Active, refreshOn ? QPalette::Base : QPalette::Button);
    QCOMPARE(c.txtValue->palette().color(QPalette::Disabled, QPalette::Base), expected);
    QCOMPARE(c.txtValue->palette().color(QPalette::Active, QPalette::Base), expected);
    // A dialog that was only shown and never confirmed reports OK() as false.
    QVERIFY(!dialog.OK());

    // The options switch the box; its text stays.
    choose(refreshOn ? c.optNotRef : c.optRef);
    // Choosing the other option switches the box's enabled state at once, before any confirmation.
    QCOMPARE(c.txtValue->isEnabled(), !refreshOn);
    QCOMPARE(c.txtValue->text(), text);
}

// The program's icon, which every window without its own shows, stays off the dialog's title bar:
// the window system is handed an icon of the dialog's own with nothing to see in it.
void tst_frmRefresh::fixedModalDialogWithoutAnIcon()
{
    qv::test::ConfigScope config;
    QApplication::setWindowIcon(qv::platform::programIcon());
    // The guard clears the application icon when the test ends, even after a failed check, so
    // later tests do not inherit it.
    const auto noProgramIcon = qScopeGuard([] { QApplication::setWindowIcon(QIcon()); });
    frmRefresh dialog(nullptr);
    dialog.show();
    QVERIFY(dialog.isModal());
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QVERIFY(dialog.windowHandle());
    const QImage icon = dialog.windowHandle()->icon().pixmap(16, 16).toImage();
    // The null check makes sure the window carries an icon of its own; the loop then requires
    // every one of its 16×16 pixels to be fully transparent.
    QVERIFY(!icon.isNull());
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x)
            QCOMPARE(qAlpha(icon.pixel(x, y)), 0);
}

void tst_frmRefresh::typingLetsOnlyDigitsAndPointsIn()
{
    qv::test::ConfigScope config;
    SaveRefreshSetting("5");
    frmRefresh dialog(nullptr);
    dialog.show();
    QLineEdit *box = controls(dialog).txtValue;
    box->clear();
    QTest::keyClicks(box, "a1x.-");
    // Of "a1x.-" only the digit and the point get in; the letters and the minus sign are dropped
    // as they are typed.
    QCOMPARE(box->text(), QStringLiteral("1."));
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->text(), QStringLiteral("1"));
    // A shifted letter is dropped as well, leaving "1".
    QTest::keyClick(box, Qt::Key_A, Qt::ShiftModifier);
    // A key press with no key code whose text is character 190 passes the filter, as the next
    // check shows.
    QKeyEvent code190(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(190)));
    QApplication::sendEvent(box, &code190);
    QCOMPARE(box->text(), QStringLiteral("1") + QChar(190));
    QTest::keyClicks(box, "99");
    // Only one of the two nines fits, because the box stops at three characters.
    QCOMPARE(box->text().size(), 3);

    // An input method's text is typing too.
    box->clear();
    QInputMethodEvent input;
    // An input method's commit string goes through the same filter: "五5分" leaves only "5".
    input.setCommitString(QStringLiteral("五5分"));
    QApplication::sendEvent(box, &input);
    QCOMPARE(box->text(), QStringLiteral("5"));

    // Pasted text is not filtered.
    box->clear();
    // insert() does not go through key handling, so letters set this way stay; it is the checks on
    // OK that must refuse them, as the "pasted letters" row below shows.
    box->insert("abc");
    QCOMPARE(box->text(), QStringLiteral("abc"));
}

void tst_frmRefresh::invalidIntervalsAreRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Each row puts its text straight into the box and presses OK. "0" and "-1" get the same
    // message, so the sign is checked only after the text parses as a number; blanks only and
    // empty share one message, so the text is trimmed first.
    QTest::newRow("zero") << "0" << "时间必须大于零!";
    QTest::newRow("leading point") << ".5" << "时间不能以.开头!";
    QTest::newRow("pasted letters") << "abc" << "时间必须为数值!";
    QTest::newRow("pasted negative") << "-1" << "时间必须大于零!";
    QTest::newRow("blanks only") << "   " << "请输入自动刷新时间间隔!";
    QTest::newRow("empty") << "" << "请输入自动刷新时间间隔!";
}

void tst_frmRefresh::invalidIntervalsAreRefused()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    qv::test::ConfigScope config;
    qv::test::MessageRecorder messages;
    SaveRefreshSetting("7");
    // The ticker starts on, with the stored seven minutes and a count of 33, so the checks below
    // can show that a refused value leaves it untouched.
    RefreshTicker ticker([] {});
    ticker.ApplySetting("7");
    ticker.setCount(33);

    frmRefresh dialog(&ticker);
    dialog.show();
    const Controls c = controls(dialog);
    c.txtValue->setText(text);
    QTest::mouseClick(c.cmdOK, Qt::LeftButton);

    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.last().text, message);
    QCOMPARE(messages.last().title, QStringLiteral("宁伽提示"));
    QCOMPARE(messages.last().icon, MessagePresenter::Icon::Critical);
    // The dialog stays open with the refused text still in the box for the user to correct.
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.OK());
    QCOMPARE(c.txtValue->text(), text);
    QCOMPARE(stored(), QStringLiteral("7"));
    QVERIFY(ticker.isOn());
    // The period is in seconds: the seven minutes given to ApplySetting("7") make 7 × 60 = 420.
    QCOMPARE(ticker.period(), 420);
    QCOMPARE(ticker.count(), 33);
}

void tst_frmRefresh::confirmingAnIntervalSavesAndRestartsTheTimer()
{
    qv::test::ConfigScope config;
    qv::test::MessageRecorder messages;
    RefreshTicker ticker([] {});
    ticker.setCount(40);
    frmRefresh dialog(&ticker);
    dialog.show();
    const Controls c = controls(dialog);
    choose(c.optRef);
    // The blanks around the number are trimmed before saving, so the store receives "5".
    c.txtValue->setText(" 5 ");
    // Enter is the dialog's OK.
    QTest::keyClick(c.txtValue, Qt::Key_Return);

    QCOMPARE(messages.count(), 0);
    QCOMPARE(stored(), QStringLiteral("5"));
    QVERIFY(ticker.isOn());
    // Confirming sets the period to 5 × 60 = 300 seconds and resets the count from 40 to 0.
    QCOMPARE(ticker.period(), 300);
    QCOMPARE(ticker.count(), 0);
    QVERIFY(dialog.OK());
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    // A new dialog opens with what was saved.
    frmRefresh again(&ticker);
    // This second dialog is never shown; it fills its widgets from the stored setting when it is
    // constructed.
    QVERIFY(controls(again).optRef->isChecked());
    QCOMPARE(controls(again).txtValue->text(), QStringLiteral("5"));
}

void tst_frmRefresh::confirmingOffStopsTheTimerWithoutChecking()
{
    qv::test::ConfigScope config;
    qv::test::MessageRecorder messages;
    SaveRefreshSetting("1.5");
    RefreshTicker ticker([] {});
    ticker.ApplySetting("1.5");
    ticker.setCount(20);
    frmRefresh dialog(&ticker);
    dialog.show();
    const Controls c = controls(dialog);
    // The box holds letters that would be refused, yet with refresh off OK skips every check on
    // the text.
    c.txtValue->setText("abc");
    choose(c.optNotRef);
    QTest::mouseClick(c.cmdOK, Qt::LeftButton);

    QCOMPARE(messages.count(), 0);
    // Off stores "0" and stops the ticker, but the ticker keeps its period of 1.5 × 60 = 90
    // seconds and its count of 20.
    QCOMPARE(stored(), QStringLiteral("0"));
    QVERIFY(!ticker.isOn());
    QCOMPARE(ticker.period(), 90);
    QCOMPARE(ticker.count(), 20);
    QVERIFY(dialog.OK());
    QVERIFY(!dialog.isVisible());
}

void tst_frmRefresh::cancelChangesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("cancel button") << "cancel";
    QTest::newRow("Esc") << "esc";
    QTest::newRow("close box") << "close";
}

void tst_frmRefresh::cancelChangesNothing()
{
    QFETCH(QString, how);
    qv::test::ConfigScope config;
    qv::test::MessageRecorder messages;
    SaveRefreshSetting("5");
    RefreshTicker ticker([] {});
    ticker.ApplySetting("5");
    ticker.setCount(9);
    frmRefresh dialog(&ticker);
    // OK is set to true beforehand, so the false value read after closing proves that cancelling
    // cleared it.
    dialog.setOK(true);
    dialog.show();
    const Controls c = controls(dialog);
    // The option and the box are both changed before cancelling; none of it may reach the store or
    // the ticker.
    choose(c.optNotRef);
    c.txtValue->setText("9");
    if (how == "cancel")
        QTest::mouseClick(c.cmdExit, Qt::LeftButton);
    else if (how == "esc")
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        dialog.close();

    QVERIFY(!dialog.isVisible());
    QVERIFY(!dialog.OK());
    QCOMPARE(messages.count(), 0);
    QCOMPARE(stored(), QStringLiteral("5"));
    QVERIFY(ticker.isOn());
    QCOMPARE(ticker.period(), 300);
    QCOMPARE(ticker.count(), 9);
}

QV_TEST_MAIN(tst_frmRefresh)
#include "tst_frmrefresh.moc"

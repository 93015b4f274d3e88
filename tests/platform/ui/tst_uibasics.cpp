// Message boxes, the busy cursor, the forms registry, twips and the program icon.
#include "platform/com/comerror.h"
#include "platform/ui/busycursor.h"
#include "platform/ui/formsregistry.h"
#include "platform/ui/messagepresenter.h"
#include "platform/ui/picturestore.h"
#include "platform/ui/screenmetrics.h"
#include "platform/ui/vbcolor.h"
#include "tests/support/loopingpresenter.h"
#include "testmain.h"

#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QTest>

#include <functional>
#include <utility>

using namespace qv::platform;

using Icon = MessagePresenter::Icon;
using Buttons = MessagePresenter::Buttons;


class TestUiBasics : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        ScreenMetrics::resetCurrent();
        // Also turns the busy cursor off so a failed busy-cursor test does not leave the wait
        // cursor over later tests.
        setBusyCursor(false);
        for (const QWidget *w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible(), qPrintable(w->metaObject()->className()));
    }

    // ---- message boxes ----

    void recorderKeepsBoxesAndAnswersFromItsQueue()
    {
        RecordingPresenter recorder;
        // The scope makes the recorder what MessagePresenter::current returns until the scope is
        // destroyed at the end of the test.
        PresenterScope scope(&recorder);
        // Enqueued answers are used first, one per box.
        recorder.enqueueAnswer(MessagePresenter::No);
        QCOMPARE(MessagePresenter::current()->show(QStringLiteral("是否确认退出？"), QStringLiteral("宁伽提示"),
                                                   Icon::Question, Buttons::YesNo),
                 int(MessagePresenter::No));
        // Queue empty: the box's accepting button.
        QCOMPARE(MessagePresenter::current()->show(QStringLiteral("b"), QStringLiteral("t"), Icon::Question,
                                                   Buttons::YesNoCancel),
                 int(MessagePresenter::Yes));
        QCOMPARE(MessagePresenter::current()->show(QStringLiteral("c"), QStringLiteral("t"), Icon::Critical,
                                                   Buttons::OK),
                 int(MessagePresenter::OK));
        // A default answer set on the recorder replaces the accepting-button rule once the queue
        // is empty.
        recorder.setDefaultAnswer(MessagePresenter::Cancel);
        QCOMPARE(MessagePresenter::current()->show(QStringLiteral("d"), QStringLiteral("t"), Icon::None,
                                                   Buttons::OKCancel),
                 int(MessagePresenter::Cancel));

        // Every box is recorded in order, answered from the queue or not; index 2 is the third,
        // critical one.
        QCOMPARE(recorder.count(), 4);
        const RecordingPresenter::Box &first = recorder.boxes().first();
        QCOMPARE(first.text, QStringLiteral("是否确认退出？"));
        QCOMPARE(first.title, QStringLiteral("宁伽提示"));
        QCOMPARE(first.icon, Icon::Question);
        QCOMPARE(first.buttons, Buttons::YesNo);
        QCOMPARE(recorder.boxes().at(2).icon, Icon::Critical);
    }

    void scopesRestoreThePreviousPresenter()
    {
        // Outside any scope the current presenter is the widget-based one; nested scopes restore
        // the presenter that was current when each began, innermost first.
        MessagePresenter *production = MessagePresenter::current();
        QVERIFY(dynamic_cast<WidgetMessagePresenter *>(production));
        RecordingPresenter outer;
        {
            PresenterScope a(&outer);
            RecordingPresenter inner;
            {
                PresenterScope b(&inner);
                QCOMPARE(MessagePresenter::current(), &inner);
            }
            QCOMPARE(MessagePresenter::current(), &outer);
        }
        QCOMPARE(MessagePresenter::current(), production);
    }

    // One action's boxes: a text shown once in the action is not shown again; another text is.
    // Whatever runs under one of its boxes or inside one of its yields is other work, with a count
    // of its own.
    void actionShowsEachTextOnce()
    {
        // LoopingPresenter records the texts of boxes actually shown; texts an action suppresses
        // are not among them.
        qv::test::LoopingPresenter boxes;
        PresenterScope scope(&boxes);
        const auto ok = [](const QString &text) {
            return MessagePresenter::current()->show(text, QStringLiteral("t"), Icon::Critical, Buttons::OK);
        };
        {
            // Within the action the second identical OK box is suppressed while the two other
            // texts show.
            ActionMessageScope action;
            QCOMPARE(ok(QStringLiteral("库已断开")), int(MessagePresenter::OK));
            QCOMPARE(ok(QStringLiteral("库已断开")), int(MessagePresenter::OK));   // logged, not shown
            ok(QStringLiteral("采购组件失败"));
            ok(QStringLiteral("销售组件失败"));
            // A question always asks, the same text or not.
            for (int i = 0; i < 2; ++i) {
                // Each question consumes one queued No, so both boxes are shown and both answers
                // come back.
                boxes.enqueueAnswer(MessagePresenter::No);
                QCOMPARE(MessagePresenter::current()->show(QStringLiteral("库已断开"), QStringLiteral("t"),
                                                           Icon::Question, Buttons::YesNo),
                         int(MessagePresenter::No));
            }
            {
                ActionMessageScope sameAction; // a step of the action that opens its own scope
                // The inner scope shares the outer action's record: its first text was already
                // shown and is suppressed, while the new text shows and then counts for the outer
                // action, so repeating it after the inner scope ends is suppressed.
                ok(QStringLiteral("销售组件失败"));
                ok(QStringLiteral("存货组件失败"));
            }
            ok(QStringLiteral("存货组件失败"));
        }
        // Expected order: the first text once, the two component texts, the two questions with the
        // first text, then the one text new in the inner scope.
        const QStringList shown{"库已断开", "采购组件失败", "销售组件失败", "库已断开", "库已断开", "存货组件失败"};
        QCOMPARE(boxes.texts(), shown);
        // clear empties only the recorded texts; the next action starts with nothing shown.
        boxes.clear();
        {
            ActionMessageScope action;   // a new action shows its texts again
            ok(QStringLiteral("库已断开"));
        }
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("库已断开")});
    }

    void workUnderAnActionsBoxOrYieldIsNotTheAction_data()
    {
        QTest::addColumn<bool>("underBox");
        QTest::newRow("under the action's box") << true;
        QTest::newRow("inside the action's yield") << false;
    }
    void workUnderAnActionsBoxOrYieldIsNotTheAction()
    {
        // With underBox the other work runs from the presenter's whileUp hook while the action's
        // first box is up; otherwise it runs inside a Yield held in the action, before the
        // action's own boxes.
        QFETCH(bool, underBox);
        qv::test::LoopingPresenter boxes;
        PresenterScope scope(&boxes);
        const auto ok = [](const QString &text) {
            MessagePresenter::current()->show(text, QStringLiteral("t"), Icon::Critical, Buttons::OK);
        };
        // Other work: a click or a tick that runs while the action waits. Its boxes pass the
        // action's scope: the same text as the action's shows, and counts for neither of them.
        const auto otherWork = [&] {
            ok(QStringLiteral("库已断开"));
            ok(QStringLiteral("库已断开"));
            // Outside any action both copies of the first text show; inside its own action the
            // second report text is suppressed.
            ActionMessageScope ownAction;
            ok(QStringLiteral("报表组件失败"));
            ok(QStringLiteral("报表组件失败"));
        };
        {
            ActionMessageScope action;
            bool pending = true;
            if (underBox) {
                // std::exchange returns true only on the first call and clears the flag, so the
                // other work runs under the first box only, not again under its own boxes.
                boxes.whileUp = [&pending, &otherWork] {
                    if (std::exchange(pending, false))
                        otherWork();
                };
            } else {
                // The Yield lives only in this block, so it has ended before the action's own
                // boxes.
                ActionMessageScope::Yield yield;
                otherWork();
            }
            ok(QStringLiteral("库已断开"));
            ok(QStringLiteral("报表组件失败"));
            ok(QStringLiteral("库已断开"));
        }
        // The other work always shows two copies of the first text and one report text; under a
        // box it follows the action's first box, after which the action shows its report text but
        // not its second copy, and with a yield it comes first and the action shows both of its
        // texts once.
        const QStringList other{"库已断开", "库已断开", "报表组件失败"};
        const QStringList shown = underBox ? QStringList{"库已断开"} + other + QStringList{"报表组件失败"}
                                           : other + QStringList{"库已断开", "报表组件失败"};
        QCOMPARE(boxes.texts(), shown);
    }

    void styleNumbers_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("buttons");
        // Each row gives a style number and the icon and button parts it should split into; the
        // row with 256 added shows that part changes neither.
        QTest::newRow("ok") << 0 << 0 << 0;
        QTest::newRow("yes/no question") << 4 + 32 << 32 << 4;
        QTest::newRow("yes/no/cancel question") << 3 + 32 << 32 << 3;
        QTest::newRow("critical") << 16 << 16 << 0;
        QTest::newRow("information") << 64 << 64 << 0;
        QTest::newRow("exclamation ok/cancel") << 48 + 1 << 48 << 1;
        QTest::newRow("second button default") << 4 + 32 + 256 << 32 << 4;
    }
    void styleNumbers()
    {
        QFETCH(int, style);
        QFETCH(int, icon);
        QFETCH(int, buttons);
        RecordingPresenter recorder;
        PresenterScope scope(&recorder);
        // showStyle takes the text, the style, then the title; last is the box it just recorded.
        MessagePresenter::showStyle(QStringLiteral("x"), style, QStringLiteral("t"));
        QCOMPARE(int(recorder.last().icon), icon);
        QCOMPARE(int(recorder.last().buttons), buttons);
    }

    void badStyleNumbersAreErrors()
    {
        RecordingPresenter recorder;
        PresenterScope scope(&recorder);
        // Each style must be refused with ComError 5 before a box is recorded, so the recorder
        // stays empty; QFAIL marks any style that got through.
        for (int style : {6, 80, 112, 0x400, -1}) {
            try {
                MessagePresenter::showStyle(QStringLiteral("x"), style, QStringLiteral("t"));
                QFAIL(qPrintable(QStringLiteral("style %1 accepted").arg(style)));
            } catch (const ComError &e) {
                QCOMPARE(e.number(), 5);
            }
        }
        QCOMPARE(recorder.count(), 0);
    }

    void messageBoxAnswers_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("press");   // QMessageBox::StandardButton, or 0 for Escape
        QTest::addColumn<int>("result");
        // Results are the numbers show returns for each press; Escape gives the Cancel result
        // where there is a Cancel button and the OK result on a box with only OK.
        QTest::newRow("yes") << int(Buttons::YesNo) << int(QMessageBox::Yes) << 6;
        QTest::newRow("no") << int(Buttons::YesNo) << int(QMessageBox::No) << 7;
        QTest::newRow("cancel") << int(Buttons::YesNoCancel) << int(QMessageBox::Cancel) << 2;
        QTest::newRow("escape with cancel") << int(Buttons::YesNoCancel) << 0 << 2;
        QTest::newRow("escape on ok") << int(Buttons::OK) << 0 << 1;
        QTest::newRow("ok") << int(Buttons::OKCancel) << int(QMessageBox::Ok) << 1;
    }
    void messageBoxAnswers()
    {
        QFETCH(int, buttons);
        QFETCH(int, press);
        QFETCH(int, result);
        QString title;
        QString text;
        // A zero-delay timer fires once the box's modal loop runs; it reads title and text from
        // the live QMessageBox, then presses a button or Escape so show can return.
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            if (press)
                box->button(QMessageBox::StandardButton(press))->click();
            else
                QTest::keyClick(box, Qt::Key_Escape);
        });
        // A real widget presenter is used, not a recorder, so the timer above is what answers it.
        WidgetMessagePresenter presenter;
        QCOMPARE(presenter.show(QStringLiteral("数据已改动,是否保存?"), QStringLiteral("宁伽提示"), Icon::Question,
                                Buttons(buttons)),
                 result);
        QCOMPARE(title, QStringLiteral("宁伽提示"));
        QCOMPARE(text, QStringLiteral("数据已改动,是否保存?"));
    }

    // A text of any length shows in a box that stays on the screen with its button in reach; the
    // whole text goes to the log.
    void longTextsAreShortenedToWhatABoxShows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shortened");
        // kBoxTextRows rows of kBoxRowColumns / 2 of one wide character, joined by newlines, must
        // show unshortened, and one short row more must be shortened.
        const QString fullRow = QString(MessagePresenter::kBoxRowColumns / 2, QChar(0x4E2D));
        QStringList rows;
        for (int i = 0; i < MessagePresenter::kBoxTextRows; ++i)
            rows << fullRow;
        QTest::newRow("short") << QStringLiteral("组件类型错误,请确认是否支持IBizConsole接口.") << false;
        QTest::newRow("as many rows as fit") << rows.join(QLatin1Char('\n')) << false;
        QTest::newRow("one row more") << (rows.join(QLatin1Char('\n')) + QStringLiteral("\n末")) << true;
        QTest::newRow("a ProgID of 1 MB") << (QStringLiteral("ActiveX 部件不能创建对象 - ") + QString(1 << 20, QLatin1Char('x')))
                                        << true;
        QTest::newRow("Chinese text of 1 MB") << QString(1 << 19, QChar(0x4E2D)) << true;
        QTest::newRow("100,000 short lines") << QStringLiteral("行\r\n").repeated(100000) << true;
        // The ASCII part stops one short of rows × columns, so a cut at that length would fall
        // between the two halves of the first surrogate pair; the check at the end requires the
        // kept text not to end on a high surrogate.
        QTest::newRow("cut inside a surrogate pair")
            << (QString(MessagePresenter::kBoxRowColumns * MessagePresenter::kBoxTextRows - 1, QLatin1Char('a'))
                + QString::fromUcs4(U"\U0001F600").repeated(4))
            << true;
    }
    void longTextsAreShortenedToWhatABoxShows()
    {
        QFETCH(QString, text);
        QFETCH(bool, shortened);
        QString shown;
        QRect box;
        QRect button;
        QRect screen;
        // The timer captures the box's text, frame, button and available screen area, mapping the
        // button to global coordinates so it compares with the screen rectangle.
        QTimer::singleShot(0, this, [&] {
            auto *messageBox = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(messageBox);
            shown = messageBox->text();
            box = messageBox->frameGeometry();
            QAbstractButton *ok = messageBox->button(QMessageBox::Ok);
            button = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
            screen = messageBox->screen()->availableGeometry();
            ok->click();
        });
        if (shortened)
            QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^message shortened for its box")));
        WidgetMessagePresenter presenter;
        QCOMPARE(presenter.show(text, QStringLiteral("宁伽提示"), Icon::Critical, Buttons::OK), int(MessagePresenter::OK));
        // As tall as the screen at most, and its button on it (a box is as wide as a small screen
        // when one word of its text is longer than a row).
        QVERIFY2(box.height() <= screen.height() && screen.contains(button),
                 qPrintable(QStringLiteral("box %1x%2 on a screen of %3x%4")
                                .arg(box.width()).arg(box.height()).arg(screen.width()).arg(screen.height())));
        if (!shortened) {
            QCOMPARE(shown, text);
            return;
        }
        // A shortened text keeps a prefix of the original, at most kBoxRowColumns × kBoxTextRows
        // characters, followed by the two-character ellipsis.
        QVERIFY(shown.endsWith(QStringLiteral("……")));
        const QString kept = shown.chopped(2);
        QVERIFY(text.startsWith(kept));
        QVERIFY(kept.size() <= MessagePresenter::kBoxRowColumns * MessagePresenter::kBoxTextRows);
        QVERIFY(!kept.back().isHighSurrogate());
    }

    // ---- busy cursor ----

    void busyCursor()
    {
        QVERIFY(!isBusyCursorShown());
        // The busy cursor is one application override cursor of WaitCursor shape; turning it on
        // twice pushes it once, so one call turning it off removes it.
        setBusyCursor(true);
        QVERIFY(isBusyCursorShown());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        setBusyCursor(true);   // no second layer
        setBusyCursor(false);
        QVERIFY(!isBusyCursorShown());
        QVERIFY(!QGuiApplication::overrideCursor());
        setBusyCursor(false);   // removing twice leaves other override cursors alone
        // With the busy cursor already off, setBusyCursor(false) must leave a cursor set elsewhere
        // in place; the test pops that one itself.
        QGuiApplication::setOverrideCursor(Qt::CrossCursor);
        setBusyCursor(false);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
        QGuiApplication::restoreOverrideCursor();
    }

    // ---- forms ----

    void formsKeepLoadOrder()
    {
        // The registry is one instance shared by all tests, so checks look only at entries added
        // after the count taken here.
        FormsRegistry &forms = FormsRegistry::instance();
        const int before = forms.count();
        auto *main = new QWidget;
        auto *home = new QWidget;
        auto *child = new QWidget;
        forms.add(main);
        forms.add(home);
        forms.add(child);
        forms.add(home);   // already loaded: keeps its place
        // A null form is ignored.
        forms.add(nullptr);
        home->hide();      // hidden forms stay in the list
        QCOMPARE(forms.forms().mid(before), (QList<QWidget *>{main, home, child}));
        // form and indexOf use positions in the whole list, hence the before offset; positions out
        // of range give null.
        QCOMPARE(forms.form(before + 1), home);
        QCOMPARE(forms.indexOf(child), before + 2);
        QVERIFY(!forms.form(-1));
        QVERIFY(!forms.form(forms.count()));

        delete home;   // unloaded by destruction
        QCOMPARE(forms.forms().mid(before), (QList<QWidget *>{main, child}));
        // remove takes a form out without deleting it, and adding it again puts it at the end.
        forms.remove(main);
        QVERIFY(!forms.contains(main));
        QCOMPARE(forms.forms().mid(before), (QList<QWidget *>{child}));
        forms.add(main);   // loaded again: now last
        QCOMPARE(forms.forms().mid(before), (QList<QWidget *>{child, main}));
        delete main;
        delete child;
        // Deleting the two remaining forms leaves the registry as it was before the test.
        QCOMPARE(forms.count(), before);
    }

    // ---- twips ----

    void twips_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<double>("twipsPerPixel");
        QTest::addColumn<double>("factor");
        QTest::addColumn<int>("pixelsOf12000");
        QTest::newRow("96 DPI") << 96.0 << 15.0 << 1.0 << 800;
        // Twips per pixel is 1440 / DPI (15, 12, 10) and the factor 96 / DPI, so 12000 twips is
        // 800, 1000 and 1200 pixels.
        QTest::newRow("120 DPI") << 120.0 << 12.0 << 0.8 << 1000;
        QTest::newRow("144 DPI") << 144.0 << 10.0 << 96.0 / 144.0 << 1200;
    }
    void twips()
    {
        QFETCH(double, dpi);
        QFETCH(double, twipsPerPixel);
        QFETCH(double, factor);
        QFETCH(int, pixelsOf12000);
        const ScreenMetrics m(dpi, dpi, 1280, 1024);
        QCOMPARE(m.twipsPerPixelX(), twipsPerPixel);
        QCOMPARE(m.twipsPerPixelY(), twipsPerPixel);
        QCOMPARE(m.dpiFactor(true), factor);
        QCOMPARE(m.twipsToPixelsX(12000), pixelsOf12000);
        QCOMPARE(m.pixelsToTwipsX(pixelsOf12000), 12000.0);
        // widthTwips is pixel width times twips per pixel, e.g. 1280 × 15 = 19200 at 96 DPI.
        QCOMPARE(m.widthTwips(), 1280 * twipsPerPixel);
        // The frame's minimum: 800 x 600 pixels at 96 DPI, twips per pixel / factor = 15 at any DPI.
        QCOMPARE(m.twipsPerPixelX() / m.dpiFactor(true), 15.0);
    }

    void twipsEdgeValues()
    {
        // X is 96 DPI (15 twips per pixel) and Y 120 DPI (12); with false the factor follows the
        // vertical DPI, 96 / 120 = 0.8, and 36 vertical twips is 36 / 12 = 3 pixels.
        const ScreenMetrics m(96, 120, 0, 0);
        QCOMPARE(m.dpiFactor(false), 0.8);
        QCOMPARE(m.twipsToPixelsY(36), 3);
        QCOMPARE(m.twipsToPixelsX(7), 0);    // under half a pixel
        // 8 / 15 ≈ 0.53 rounds up to 1, -30 / 15 is exactly -2, NaN gives 0 and a huge value is
        // clamped to 1000000000 pixels.
        QCOMPARE(m.twipsToPixelsX(8), 1);
        QCOMPARE(m.twipsToPixelsX(-30), -2);
        QCOMPARE(m.twipsToPixelsX(qQNaN()), 0);
        QCOMPARE(m.twipsToPixelsX(1e300), 1000000000);
        const ScreenMetrics broken(0, -5, 10, 10);   // no usable DPI: 96
        QCOMPARE(broken.twipsPerPixelX(), 15.0);
        QCOMPARE(broken.twipsPerPixelY(), 15.0);
    }

    void currentMetricsAreInjectable()
    {
        // current reads the real screen; setCurrent replaces it for all later callers until
        // resetCurrent, after which it equals what was read before.
        const ScreenMetrics real = ScreenMetrics::current();
        QVERIFY(real.dpiX() > 0);
        QVERIFY(real.widthPixels() > 0);
        ScreenMetrics::setCurrent(ScreenMetrics(120, 120, 1600, 900));
        QCOMPARE(ScreenMetrics::current().twipsPerPixelX(), 12.0);
        // 1600 pixels × 12 twips per pixel = 19200 twips.
        QCOMPARE(ScreenMetrics::current().widthTwips(), 19200.0);
        ScreenMetrics::resetCurrent();
        QCOMPARE(ScreenMetrics::current(), real);
    }

    void colourNumbers()
    {
        // A colour number packs red in the low byte, green times 256 and blue times 65536; vbRgb
        // and vbFromColor build it and colorFromVb unpacks it.
        QCOMPARE(colorFromVb(vbRgb(234, 235, 255)), QColor(234, 235, 255));
        QCOMPARE(vbRgb(162, 162, 162), 162 + 162 * 256 + 162 * 65536);
        QCOMPARE(vbFromColor(QColor(1, 2, 3)), 1 + 2 * 256 + 3 * 65536);
        // This high-bit value is not unpacked as bytes but compared with the application palette's
        // Base colour.
        QCOMPARE(colorFromVb(qint32(0x80000005)), QGuiApplication::palette().color(QPalette::Base));
    }

    // ---- the program icon ----

    // The icon reads its pictures when a size is drawn; what it draws is what an icon made of all
    // seven pictures at once draws, whatever size is asked for first.
    void programIconDrawsAsEverySize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("mode");
        // Sizes cover an exact picture, sizes below, between and above the seven pictures, a
        // non-square request and two non-normal modes.
        QTest::newRow("exact 16") << QSize(16, 16) << int(QIcon::Normal);
        QTest::newRow("below the smallest") << QSize(8, 8) << int(QIcon::Normal);
        QTest::newRow("between 24 and 32") << QSize(27, 27) << int(QIcon::Normal);
        QTest::newRow("not square") << QSize(20, 40) << int(QIcon::Normal);
        QTest::newRow("above the largest") << QSize(300, 300) << int(QIcon::Normal);
        QTest::newRow("disabled 48") << QSize(48, 48) << int(QIcon::Disabled);
        QTest::newRow("selected 100") << QSize(100, 100) << int(QIcon::Selected);
    }

    void programIconDrawsAsEverySize()
    {
        QFETCH(QSize, size);
        QFETCH(int, mode);
        // The reference icon is built from all seven resource pictures at once; programIcon must
        // match it in listed sizes, chosen size, pixmaps at device pixel ratios 1 and 2, and
        // painted output.
        QIcon everySize;
        for (int side : {16, 24, 32, 48, 64, 128, 256})
            everySize.addFile(QStringLiteral(":/qvmain/pictures/qvmain_%1.png").arg(side), QSize(side, side));
        const QIcon icon = programIcon();
        QCOMPARE(icon.availableSizes(), everySize.availableSizes());
        QCOMPARE(icon.availableSizes(QIcon::Disabled), everySize.availableSizes(QIcon::Disabled));
        const auto iconMode = QIcon::Mode(mode);
        QCOMPARE(icon.actualSize(size, iconMode), everySize.actualSize(size, iconMode));
        QCOMPARE(icon.pixmap(size, iconMode).toImage(), everySize.pixmap(size, iconMode).toImage());
        for (qreal dpr : {1.0, 2.0}) {
            QCOMPARE(icon.pixmap(size, dpr, iconMode).toImage(), everySize.pixmap(size, dpr, iconMode).toImage());
        }
        const auto painted = [&](const QIcon &drawn) {
            // Painting into an image 6 pixels larger, transparent and with a 3-pixel margin,
            // compares any drawing outside the requested rectangle as well as inside it.
            QImage image(size + QSize(6, 6), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            drawn.paint(&painter, QRect(QPoint(3, 3), size), Qt::AlignCenter, iconMode);
            return image;
        };
        QCOMPARE(painted(icon), painted(everySize));
        // A copy keeps drawing the same.
        const QIcon copy = icon;
        QCOMPARE(copy.pixmap(QSize(64, 64)).toImage(), everySize.pixmap(QSize(64, 64)).toImage());
    }
};

QV_TEST_MAIN(TestUiBasics)
#include "tst_uibasics.moc"

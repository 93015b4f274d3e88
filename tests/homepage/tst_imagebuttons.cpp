// The home page's image buttons (tags, bitmaps, the four-state machine and hover capture), its
// hot-tracked links and the program's pictures.
#include "homepage/imagebuttons.h"
#include "platform/ui/picturestore.h"
#include "testmain.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTest>

using namespace qv::homepage;

namespace {

// Delivers a move with no button held straight to the label through sendEvent. The tracker's
// handlers therefore run before this returns, with no real pointer or window-system event
// involved. The global position is derived from the label-local point.
void moveMouse(QLabel *button, QPointF at)
{
    QMouseEvent event(QEvent::MouseMove, at, button->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &event);
}

// Presses at (5, 5), which lies inside any 62 x 21 button. The same button is passed both as the
// one that changed and as the held set.
void pressMouse(QLabel *button, Qt::MouseButton which)
{
    const QPointF at(5, 5);
    QMouseEvent event(QEvent::MouseButtonPress, at, button->mapToGlobal(at), which, which, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &event);
}

// Sends FocusIn or FocusOut straight to the label. This runs the tracker's focus handling without
// moving the application's keyboard focus.
void focus(QLabel *button, bool in)
{
    QFocusEvent event(in ? QEvent::FocusIn : QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(button, &event);
}

// A page with the two buttons of the report column, tracked as the home page tracks them.
struct ButtonPage
{
    // Declared before the labels so that it exists when they are built with it as parent. It owns
    // both labels.
    QWidget page;
    QLabel *import = new QLabel(&page);
    QLabel *settings = new QLabel(&page);
    // Written by the tracker as it takes and drops the capture, and read and set by the tests
    // directly.
    bool captured = false;
    // The tracker is built with the flag. staleCaptureFlagDoesNotBlockHover shows that it acts on
    // the flag's current value. The flag is declared first, so it is initialised before the
    // tracker.
    ImageButtonTracker tracker{captured};

    ButtonPage()
    {
        // The buttons get the 62 x 21 size of the bitmaps. Settings spans x 100..161 and import x
        // 10..71, so a point can lie between them.
        page.resize(200, 60);
        import->setGeometry(10, 20, 62, 21);
        settings->setGeometry(100, 20, 62, 21);
        // Status=2 is the resting state each test starts from. The hover test shows that a button
        // left before any focus change rests at ButtonFocused.
        setTag(import, QStringLiteral("Name=BBDL;Status=2;"));
        setTag(settings, QStringLiteral("Name=BBSZ;Status=2;"));
        // Shows state 2 so that shownButtonState reports a known value before any event arrives.
        SetButtonImage(import, 2);
        SetButtonImage(settings, 2);
        // Both buttons are registered before show(), so the tracker sees every event the tests
        // send.
        tracker.addButton(import);
        tracker.addButton(settings);
        page.show();
    }
    ~ButtonPage()
    {
        // Releases a grab a test may leave behind, so the next test's mouseGrabber checks start
        // from none.
        if (QWidget *grabber = QWidget::mouseGrabber())
            grabber->releaseMouse();
    }
};

} // namespace

class tst_ImageButtons : public QObject
{
    Q_OBJECT

private slots:
    // Tags are 'key=value;' pairs. Keys match in any case, and an absent key gives an empty
    // string. A final pair may lack its ';' and keeps the spaces around its value. 'Status=;'
    // gives an empty value.
    void tagValues_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("name") << "Name=BBDL;Status=2;" << "Name" << "BBDL";
        QTest::newRow("key in another case") << "Name=BBDL;Status=2;" << "STATUS" << "2";
        QTest::newRow("absent key") << "Name=BBDL;" << "Status" << "";
        QTest::newRow("last pair without ';'") << "Name=CX;Status= 1 " << "Status" << " 1 ";
        QTest::newRow("empty value") << "Name=CX;Status=;" << "Status" << "";
    }
    void tagValues()
    {
        QFETCH(QString, tag);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QCOMPARE(GetTagValue(tag, key), value);
    }

    // Only the named pair is rewritten, with the key spelled as in the call ('name' replaces
    // 'Name'). When the key is absent, the result is that single pair, not the old tag with it
    // added.
    void settingATagValueReplacesThePairInPlace_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("result");
        QTest::newRow("status") << "Name=BBDL;Status=2;" << "Status" << "1" << "Name=BBDL;Status=1;";
        QTest::newRow("first pair") << "Name=BBDL;Status=2;" << "name" << "CX" << "name=CX;Status=2;";
        QTest::newRow("missing key leaves just that pair") << "Name=BBDL;" << "Status" << "1" << "Status=1;";
    }
    void settingATagValueReplacesThePairInPlace()
    {
        QFETCH(QString, tag);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, result);
        QCOMPARE(SetTagValue(tag, key, value), result);
    }

    void everyButtonBitmapExists()
    {
        // Three names times states 1..5 give 15 resources named like BTN_CX_4. Each one must be 62
        // x 21, like the labels in ButtonPage.
        for (const char *name : {"BBDL", "BBSZ", "CX"}) {
            for (int state = 1; state <= 5; ++state) {
                const QPixmap picture = qv::platform::loadResPicture(QStringLiteral("BTN_%1_%2").arg(QLatin1String(name)).arg(state));
                QCOMPARE(picture.size(), QSize(62, 21));
            }
        }
        QLabel button;
        // SetButtonImage takes the bitmap name from the tag's Name, so the label is tagged first.
        // State 4 then loads BTN_CX_4.
        setTag(&button, QStringLiteral("Name=CX;Status=2;"));
        SetButtonImage(&button, 4);
        QCOMPARE(button.pixmap().toImage(), qv::platform::loadResPicture(QStringLiteral("BTN_CX_4")).toImage());
        QCOMPARE(shownButtonState(&button), 4);
    }

    void hoverShowsHotAndLeavingRestoresTheRestingState()
    {
        ButtonPage p;
        // Entering the button shows ButtonHot, sets the shared flag and grabs the mouse. The grab
        // lets the move that leaves the button still reach it.
        moveMouse(p.settings, {5, 5});
        QCOMPARE(shownButtonState(p.settings), int(ButtonHot));
        QVERIFY(p.captured);
        QCOMPARE(QWidget::mouseGrabber(), p.settings);
        moveMouse(p.settings, {30, 10});                // still inside: nothing changes
        QCOMPARE(shownButtonState(p.settings), int(ButtonHot));
        // x 63 is one past the last column of the 62-pixel width. With Status still 2, the button
        // rests at ButtonFocused and gives up both the flag and the grab.
        moveMouse(p.settings, {63, 10});                // outside, before the button ever had the focus
        QCOMPARE(shownButtonState(p.settings), int(ButtonFocused));
        QVERIFY(!p.captured);
        QVERIFY(!QWidget::mouseGrabber());

        // Focus in then out rewrites Status to 1, as the next test checks. The same kind of exit,
        // here above the top edge at y -1, therefore now ends at ButtonNormal.
        focus(p.settings, true);
        focus(p.settings, false);
        moveMouse(p.settings, {5, 5});
        moveMouse(p.settings, {5, -1});                 // after it lost the focus once
        QCOMPARE(shownButtonState(p.settings), int(ButtonNormal));
    }

    void focusSetsTheRestingStateInTheTag()
    {
        ButtonPage p;
        // Each round flips Status between 2 and 1 in place, so the tag keeps the length measured
        // here. A pair appended instead of replaced would change it.
        const qsizetype length = tagOf(p.import).size();
        for (int round = 0; round < 3; ++round) {
            focus(p.import, true);
            QCOMPARE(shownButtonState(p.import), int(ButtonFocused));
            QCOMPARE(GetTagValue(tagOf(p.import), QStringLiteral("Status")), QStringLiteral("2"));
            focus(p.import, false);
            QCOMPARE(shownButtonState(p.import), int(ButtonNormal));
            QCOMPARE(GetTagValue(tagOf(p.import), QStringLiteral("Status")), QStringLiteral("1"));
            QCOMPARE(tagOf(p.import).size(), length);
        }
    }

    void anyMouseButtonShowsPressed_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("left") << int(Qt::LeftButton);
        QTest::newRow("right") << int(Qt::RightButton);
        QTest::newRow("middle") << int(Qt::MiddleButton);
    }
    void anyMouseButtonShowsPressed()
    {
        QFETCH(int, which);
        ButtonPage p;
        moveMouse(p.import, {5, 5});
        pressMouse(p.import, Qt::MouseButton(which));
        QCOMPARE(shownButtonState(p.import), int(ButtonPressed));
        ReleaseButtonCapture(p.import, p.captured);    // what the click handlers do first
        // Releasing clears the flag and the grab without touching the bitmap.
        QVERIFY(!p.captured);
        QVERIFY(!QWidget::mouseGrabber());
        QCOMPARE(shownButtonState(p.import), int(ButtonPressed)); // until the next move or focus change
    }

    void movingStraightFromOneButtonOntoTheOther()
    {
        ButtonPage p;
        moveMouse(p.import, {5, 5});
        // The first move over the settings button still reaches the import button, which holds the
        // capture: in its coordinates the point lies outside it.
        moveMouse(p.import, p.import->mapFrom(&p.page, QPointF(105, 25)));
        // The page point (105, 25) is (95, 5) in the import button's coordinates, past its
        // 62-pixel width. The import button therefore rests at ButtonFocused and frees the capture
        // before the settings button sees any move.
        QCOMPARE(shownButtonState(p.import), int(ButtonFocused));
        QVERIFY(!p.captured);
        // Only now does the settings button get its own move. With the capture free, it turns hot
        // and grabs the mouse.
        moveMouse(p.settings, {5, 5});
        QCOMPARE(shownButtonState(p.settings), int(ButtonHot));
        QCOMPARE(QWidget::mouseGrabber(), p.settings);
    }

    void emptyStatusRestsNormal()
    {
        ButtonPage p;
        // An empty Status, which GetTagValue returns as an empty string, rests at ButtonNormal
        // rather than at the focused state.
        setTag(p.import, QStringLiteral("Name=BBDL;Status=;"));
        moveMouse(p.import, {5, 5});
        // x -1 is just left of the button, so this move ends the hover.
        moveMouse(p.import, {-1, 5});
        QCOMPARE(shownButtonState(p.import), int(ButtonNormal));
    }

    void hoverLookNeverSticksWhenTheCaptureIsLost()
    {
        ButtonPage p;
        moveMouse(p.import, {5, 5});
        QCOMPARE(shownButtonState(p.import), int(ButtonHot));
        // Something else takes the capture and lets it go: the button never sees the move outside.
        QWidget other;
        other.show();
        // Grabbing and releasing on another widget takes the capture from the import button, so it
        // never gets the move that ends hover. The Leave event sent next is what returns it to its
        // resting state.
        other.grabMouse();
        other.releaseMouse();
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(p.import, &leave);
        QCOMPARE(shownButtonState(p.import), int(ButtonFocused));
        QVERIFY(!p.captured);
        // Hover works again on either button.
        moveMouse(p.settings, {5, 5});
        QCOMPARE(shownButtonState(p.settings), int(ButtonHot));
        // A window that loses activation ends the hover look as well.
        QEvent deactivate(QEvent::WindowDeactivate);
        // The event goes to the page, not to the hot button. Even so, the settings button drops to
        // its resting state and the grab is released.
        QCoreApplication::sendEvent(&p.page, &deactivate);
        QCOMPARE(shownButtonState(p.settings), int(ButtonFocused));
        QVERIFY(!QWidget::mouseGrabber());
    }

    void staleCaptureFlagDoesNotBlockHover()
    {
        ButtonPage p;
        p.captured = true; // the capture went away without a move outside any button
        // The move over settings still turns it hot and grabs the mouse, even though the flag
        // already reads true.
        moveMouse(p.settings, {5, 5});
        QCOMPARE(shownButtonState(p.settings), int(ButtonHot));
        QCOMPARE(QWidget::mouseGrabber(), p.settings);
    }

    void hoveringALinkLightsItAlone()
    {
        // Six master links and three statement links, all owned by page.
        QList<QLabel *> master, statements;
        QWidget page;
        for (int i = 0; i < 6; ++i)
            master << new QLabel(QStringLiteral("link"), &page);
        for (int i = 0; i < 3; ++i)
            statements << new QLabel(QStringLiteral("statement"), &page);
        // HotTrackLinks lights the link at the index in its first list and resets every link of
        // the other list. The first call lights statements[1], and the second call lights
        // master[3] and must reset statements[1] again.
        HotTrackLinks(statements, 1, master);
        HotTrackLinks(master, 3, statements);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(isLinkHot(master[i]), i == 3);
        QCOMPARE(master[3]->palette().color(QPalette::WindowText), QColor(213, 111, 26));
        for (QLabel *link : std::as_const(statements)) {
            QVERIFY(!link->font().underline());
            QCOMPARE(link->palette().color(QPalette::WindowText), QColor(19, 35, 122));
        }
        HotTrackLinks(master, -1, statements); // an index below 0 lights nothing
        QVERIFY(!isLinkHot(master[3]));
    }

    void refreshLinkIsHotWhileThePointerIsOverIt_data()
    {
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<bool>("hot");
        // x equal to the 30-pixel width still counts as over the link. x -1, and y 13 past the
        // 12-pixel height, do not.
        QTest::newRow("inside") << QPointF(3, 3) << true;
        QTest::newRow("on the right edge") << QPointF(30, 3) << true;
        QTest::newRow("left of it") << QPointF(-1, 3) << false;
        QTest::newRow("below it") << QPointF(3, 13) << false;
    }
    void refreshLinkIsHotWhileThePointerIsOverIt()
    {
        QLabel link(QStringLiteral("刷新"));
        link.resize(30, 12);
        QFETCH(QPointF, at);
        QFETCH(bool, hot);
        // The pointer position is passed as two numbers rather than an event. The hot look is an
        // underline in the same colour that HotTrackLinks gives a lit link. The cold look has no
        // underline and a colour of its own.
        TrackRefreshLink(&link, at.x(), at.y());
        QCOMPARE(link.font().underline(), hot);
        QCOMPARE(link.palette().color(QPalette::WindowText), hot ? QColor(213, 111, 26) : QColor(74, 93, 143));
    }

    void programPictures()
    {
        using namespace qv::platform;
        // An unknown resource name and a missing file both give a null pixmap.
        QVERIFY(loadResPicture(QStringLiteral("no such picture")).isNull());
        QVERIFY(loadPictureFile(QStringLiteral("/nonexistent/main_zolt_3.bmp")).isNull());
        QCOMPARE(loadResPicture(QStringLiteral("banner")).size(), QSize(392, 62));
        QCOMPARE(loadResPicture(QStringLiteral("maker_logo")).size(), QSize(103, 62));
        QCOMPARE(loadResPicture(QStringLiteral("left_pic")).size(), QSize(194, 276));
        const QCursor hand = loadResCursor(QStringLiteral("Hand"));
        QCOMPARE(hand.hotSpot(), QPoint(6, 0));
        QCOMPARE(hand.pixmap().size(), QSize(32, 32));
        // An unknown cursor name falls back to the arrow shape.
        QCOMPARE(loadResCursor(QStringLiteral("none")).shape(), Qt::ArrowCursor);
        QVERIFY(programIcon().availableSizes().contains(QSize(48, 48)));
    }
};

QV_TEST_MAIN(tst_ImageButtons)
#include "tst_imagebuttons.moc"

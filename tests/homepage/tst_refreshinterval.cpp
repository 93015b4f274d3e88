// The auto-refresh interval: what the dialog accepts, what a stored text stands for in timer ticks,
// and the counting of ticks by the page's timer.
#include "homepage/refreshinterval.h"
#include "testmain.h"

#include <QEventLoop>
#include <QTimer>
#include <QTest>

using namespace qv::homepage;

// QTest::addColumn and QFETCH can only carry types known to the meta-type system, so both column
// types used by the data tables below are declared here.
Q_DECLARE_METATYPE(IntervalCheck)
Q_DECLARE_METATYPE(std::optional<qint32>)

class tst_RefreshInterval : public QObject
{
    Q_OBJECT

private slots:
    void dialogChecks_data();
    void dialogChecks();
    void storedTextToTicks_data();
    void storedTextToTicks();
    void everyValidDialogTextIsReadAsItsOwnValue();
    void switchingOnAndOff();
    void ticksRefreshOncePerPeriod_data();
    void ticksRefreshOncePerPeriod();
    void noRefreshStartsWhileOneRuns();
    void timerTicksDuringAFailureMessageStartNothing();
};

// Each row pairs a dialog text with the verdict CheckIntervalText must give. Blanks around the
// number and a plus sign are accepted, but a tab is not. A trailing point is accepted, while ".5"
// gets its own LeadingDot verdict. ".0" reports NotPositive rather than LeadingDot, so a zero
// value outranks the leading point. Exponents, or a sign or point alone, are NotNumber, and
// blank-only texts are Empty.
void tst_RefreshInterval::dialogChecks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<IntervalCheck>("check");
    QTest::newRow("whole minutes") << "5" << IntervalCheck::Valid;
    QTest::newRow("blanks around") << " 5 " << IntervalCheck::Valid;
    QTest::newRow("decimal") << "1.5" << IntervalCheck::Valid;
    QTest::newRow("trailing point") << "5." << IntervalCheck::Valid;
    QTest::newRow("plus sign") << "+5" << IntervalCheck::Valid;
    QTest::newRow("zero") << "0" << IntervalCheck::NotPositive;
    QTest::newRow("zeros") << "00" << IntervalCheck::NotPositive;
    QTest::newRow("negative") << "-1" << IntervalCheck::NotPositive;
    QTest::newRow("leading point") << ".5" << IntervalCheck::LeadingDot;
    QTest::newRow("leading point, zero") << ".0" << IntervalCheck::NotPositive;
    QTest::newRow("letters") << "abc" << IntervalCheck::NotNumber;
    QTest::newRow("number then letter") << "5a" << IntervalCheck::NotNumber;
    QTest::newRow("two points") << "1.2.3" << IntervalCheck::NotNumber;
    QTest::newRow("point only") << "." << IntervalCheck::NotNumber;
    QTest::newRow("sign only") << "-" << IntervalCheck::NotNumber;
    QTest::newRow("exponent") << "1e2" << IntervalCheck::NotNumber;
    QTest::newRow("tab is not a blank") << "\t5" << IntervalCheck::NotNumber;
    QTest::newRow("code 190") << QString(QChar(190)) << IntervalCheck::NotNumber;
    QTest::newRow("blanks only") << "   " << IntervalCheck::Empty;
    QTest::newRow("empty") << "" << IntervalCheck::Empty;
}

void tst_RefreshInterval::dialogChecks()
{
    QFETCH(QString, text);
    QFETCH(IntervalCheck, check);
    QCOMPARE(CheckIntervalText(text), check);
}

// Ticks are seconds, so stored minutes are read as minutes times 60, rounded half to even: "0.025"
// is 1.5 ticks and rounds up to 2, and "0.075" is 4.5 and rounds down to 4. Only a leading number
// counts, so "5abc" is 300 and "abc" is 0. The result must fit a qint32: "35791394.11" gives
// 2147483646.6, rounded to 2147483647. "35791394.13" gives 2147483647.8, which rounds past the
// limit and yields no value, as does "-35791395" at -2147483700.
void tst_RefreshInterval::storedTextToTicks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<qint32>>("ticks");
    QTest::newRow("5 minutes") << "5" << std::optional<qint32>(300);
    QTest::newRow("1.5 minutes") << "1.5" << std::optional<qint32>(90);
    QTest::newRow("a tenth") << "0.1" << std::optional<qint32>(6);
    QTest::newRow("half tick up to even") << "0.025" << std::optional<qint32>(2);
    QTest::newRow("half tick down to even") << "0.075" << std::optional<qint32>(4);
    QTest::newRow("longest of the dialog") << "999" << std::optional<qint32>(59940);
    QTest::newRow("zeros: every tick") << "00" << std::optional<qint32>(0);
    QTest::newRow("blanks around") << " 5 " << std::optional<qint32>(300);
    QTest::newRow("leading number only") << "5abc" << std::optional<qint32>(300);
    QTest::newRow("no number") << "abc" << std::optional<qint32>(0);
    QTest::newRow("largest that fits") << "35791394.11" << std::optional<qint32>(2147483647);
    QTest::newRow("just too large") << "35791394.13" << std::optional<qint32>();
    QTest::newRow("too small") << "-35791395" << std::optional<qint32>();
    QTest::newRow("hundreds of digits") << QString(400, QLatin1Char('9')) << std::optional<qint32>();
}

void tst_RefreshInterval::storedTextToTicks()
{
    QFETCH(QString, text);
    QFETCH(std::optional<qint32>, ticks);
    QCOMPARE(IntervalTicks(text), ticks);
}

// Digits and the point make 11 × 11 × 11 = 1331 three-character texts. Each one the dialog calls
// Valid goes through both the stored-text reader and MinutesToTicks on the same double, so the two
// paths cannot drift apart.
void tst_RefreshInterval::everyValidDialogTextIsReadAsItsOwnValue()
{
    // Whatever the dialog accepts, the stored text is read back as the same number of minutes.
    const QString chars = QStringLiteral("0123456789.");
    int valid = 0;
    for (QChar a : chars)
        for (QChar b : chars)
            for (QChar c : chars) {
                const QString text = QString(a) + b + c;
                if (CheckIntervalText(text) != IntervalCheck::Valid)
                    continue;
                ++valid;
                const double minutes = text.toDouble();
                QVERIFY2(IntervalTicks(text) == MinutesToTicks(minutes), qPrintable(text));
                // A valid interval may read as zero ticks only when it is under half a tick, that
                // is below half a second, since rounding to the nearest tick sends only those to
                // 0.
                QVERIFY2(*IntervalTicks(text) > 0 || minutes * 60 < 0.5, qPrintable(text));
            }
    // This count guards the loop itself: if the alphabet or the validator let few texts through,
    // the checks above would run on almost nothing and still pass.
    QVERIFY(valid > 1000);
}

void tst_RefreshInterval::switchingOnAndOff()
{
    RefreshTicker ticker([] {});
    QCOMPARE(ticker.tmrRefresh()->objectName(), QStringLiteral("tmrRefresh"));
    // The timer fires once a second, which is why one minute is 60 ticks in the tables here.
    QCOMPARE(ticker.tmrRefresh()->interval(), 1000);
    QVERIFY(!ticker.isOn());

    // Setting a count before switching on shows that ApplySetting starts a fresh period from zero.
    ticker.setCount(7);
    ticker.ApplySetting(QStringLiteral("5"));
    QVERIFY(ticker.isOn());
    QCOMPARE(ticker.period(), 300);
    QCOMPARE(ticker.count(), 0);

    // Off keeps period and count for the next switch-on to replace.
    ticker.setCount(12);
    // The text "0" switches the ticker off, while "00" in the tick tests switches it on with a
    // period of 0, refreshing on every tick.
    ticker.ApplySetting(QStringLiteral("0"));
    QVERIFY(!ticker.isOn());
    QCOMPARE(ticker.period(), 300);
    QCOMPARE(ticker.count(), 12);

    ticker.ApplySetting(QStringLiteral("1.5"));
    QCOMPARE(ticker.period(), 90);
    // An interval beyond the tick count: off, nothing else changed.
    ticker.ApplySetting(QStringLiteral("99999999"));
    // 99999999 minutes is 5999999940 ticks, past the qint32 range, so IntervalTicks gives no value
    // and the ticker goes off.
    QVERIFY(!ticker.isOn());
    QCOMPARE(ticker.period(), 90);
}

void tst_RefreshInterval::ticksRefreshOncePerPeriod_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("refreshes");
    // With a period of 60, refreshes fall on ticks 60, 120 and 180, so 181 ticks give 3 refreshes
    // and leave a count of 1.
    QTest::newRow("one minute, 59 ticks") << "1" << 59 << 0;
    QTest::newRow("one minute, 60 ticks") << "1" << 60 << 1;
    QTest::newRow("one minute, 181 ticks") << "1" << 181 << 3;
    QTest::newRow("zeros: every tick") << "00" << 5 << 5;
}

void tst_RefreshInterval::ticksRefreshOncePerPeriod()
{
    QFETCH(QString, setting);
    QFETCH(int, ticks);
    QFETCH(int, refreshes);
    int count = 0;
    RefreshTicker ticker([&] { ++count; });
    ticker.ApplySetting(setting);
    for (int i = 0; i < ticks; ++i)
        ticker.Tick();
    QCOMPARE(count, refreshes);
    // The leftover count is ticks modulo the period, e.g. 181 % 60 = 1. The conditional keeps a
    // period of 0 from being used as a divisor; such a ticker's count stays 0.
    QCOMPARE(ticker.count(), ticker.period() ? ticks % ticker.period() : 0);

    // The manual refresh leaves the count alone.
    const int before = ticker.count();
    ticker.Refresh();
    QCOMPARE(count, refreshes + 1);
    QCOMPARE(ticker.count(), before);
}

void tst_RefreshInterval::noRefreshStartsWhileOneRuns()
{
    int count = 0;
    // The callback needs the ticker it belongs to, which does not exist yet when the lambda is
    // built. It reaches it through this pointer, filled in right after construction and before any
    // tick.
    RefreshTicker *self = nullptr;
    RefreshTicker ticker([&] {
        ++count;
        // Ticks and a manual refresh arriving while the board is being filled.
        self->Tick();
        self->Tick();
        self->Refresh();
    });
    self = &ticker;
    ticker.ApplySetting(QStringLiteral("00"));
    ticker.Tick();
    // The two nested ticks and the nested manual refresh were dropped, not queued: the count is
    // still 1 after the outer refresh returns.
    QCOMPARE(count, 1);
    QCOMPARE(ticker.count(), 0);
    QVERIFY(!ticker.isRefreshing());
    // Once the first refresh has finished, the next tick starts one again.
    ticker.Tick();
    QCOMPARE(count, 2);
}

void tst_RefreshInterval::timerTicksDuringAFailureMessageStartNothing()
{
    // A loader's message box keeps the message loop, and so the timer, running: a modal loop of
    // some length inside the refresh stands in for it.
    int count = 0;
    int countWhenBoxClosed = 0;
    RefreshTicker ticker([&] {
        // Only the first refresh opens the modal loop; later ones return at once, so the test can
        // see ticking resume.
        if (++count > 1)
            return;
        QEventLoop box;
        QTimer::singleShot(100, &box, &QEventLoop::quit);
        // This nested event loop runs the ticker's own timer, now at 1 ms, for about 100 ms while
        // the refresh is still in progress.
        box.exec();
        countWhenBoxClosed = count;
    });
    ticker.ApplySetting(QStringLiteral("00"));
    ticker.tmrRefresh()->setInterval(1); // the page's one second, faster
    // QTRY_COMPARE keeps processing events until the condition holds or it times out, so the real
    // timer drives Tick here rather than direct calls.
    QTRY_COMPARE(count, 1);
    QTRY_VERIFY(count >= 2); // once the box is closed, ticking goes on
    // Had any tick during the open loop started a refresh, count would have passed 1 before the
    // loop ended.
    QCOMPARE(countWhenBoxClosed, 1);
}

QV_TEST_GUILESS_MAIN(tst_RefreshInterval)
#include "tst_refreshinterval.moc"

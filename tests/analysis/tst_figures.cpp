// Figures brought to two decimals in decimal arithmetic, and their "#,##0.00" text.
#include "analysis/figures.h"

#include "platform/com/comerror.h"
#include "testmain.h"

#include <QTest>

using namespace qv::analysis;

class tst_Figures : public QObject
{
    Q_OBJECT
private slots:
    void value_data()
    {
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<double>("expected");
        // As a double, 1.005 lies slightly below 1.005, yet it must still round up to 1.01.
        // Rounding works on the decimal value, with a half going away from zero.
        QTest::newRow("half a hundredth goes up") << QVariant(1.005) << 1.01;
        QTest::newRow("negative goes away from zero") << QVariant(-1.005) << -1.01;
        QTest::newRow("below half stays") << QVariant(2.344999) << 2.34;
        QTest::newRow("carry through nines") << QVariant(9.995) << 10.0;
        QTest::newRow("decimal text") << QVariant(QStringLiteral("1234.565")) << 1234.57;
        // Text is read as a number in decimal or exponent form, so "1.5e3" is 1500.
        QTest::newRow("float text") << QVariant(QStringLiteral("1.5e3")) << 1500.0;
        QTest::newRow("integer") << QVariant(42) << 42.0;
        // A Null, an invalid QVariant and an empty string all count as 0.
        QTest::newRow("Null") << QVariant(QMetaType::fromType<double>()) << 0.0;
        QTest::newRow("Empty") << QVariant() << 0.0;
        QTest::newRow("empty text") << QVariant(QString()) << 0.0;
        QTest::newRow("tiny negative is 0") << QVariant(-0.001) << 0.0;
    }
    void value()
    {
        QFETCH(QVariant, input);
        QFETCH(double, expected);
        QCOMPARE(FigureValue(input), expected);
    }

    void notANumberRaises()
    {
        // Text that is no number raises a ComError rather than counting as 0.
        QVERIFY_THROWS_EXCEPTION(qv::platform::ComError, FigureValue(QStringLiteral("abc")));
    }

    void text_data()
    {
        QTest::addColumn<double>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0.0 << "0.00";
        QTest::newRow("thousands") << 1234567.891 << "1,234,567.89";
        // 999.999 rounds to 1000.00, which then takes a thousands separator.
        QTest::newRow("exactly three digits") << 999.999 << "1,000.00";
        QTest::newRow("negative") << -1005.005 << "-1,005.01";
        QTest::newRow("half") << 0.125 << "0.13";
    }
    void text()
    {
        QFETCH(double, input);
        QFETCH(QString, expected);
        QCOMPARE(FormatFigure(input), expected);
    }
};

QV_TEST_GUILESS_MAIN(tst_Figures)
#include "tst_figures.moc"

// The filter bar per analysis, the time presets, and the currency list from a real account set.
#include "analysis/filterbar.h"

#include "../suite/standins/standinfixture.h"
#include "testmain.h"

#include <QTest>

using namespace qv;
using namespace qv::analysis;

class tst_FilterBar : public QObject
{
    Q_OBJECT
private slots:
    void perAnalysis_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("chart");
        QTest::addColumn<bool>("time");
        QTest::addColumn<QString>("second");   // caption of the second list, "" hidden
        QTest::addColumn<QStringList>("secondItems");
        QTest::addColumn<QStringList>("objectItems"); // empty: hidden
        // Only profit and receipts show a second list. Profit's holds two fixed document kinds;
        // the receipts list is filled elsewhere, so its fixed items are empty.
        QTest::newRow("profit") << 0 << "销售毛利分析" << true << true << "单据" << QStringList{"出库单", "发票"}
                                << QStringList{"物料", "客户", "部门", "业务员"};
        QTest::newRow("receipts") << 1 << "收款付款分析" << true << true << "币别" << QStringList{}
                                  << QStringList{"客户", "供应商"};
        QTest::newRow("stock status") << 2 << "库存状况分析" << true << false << "" << QStringList{} << QStringList{};
        QTest::newRow("orders") << 3 << "订单执行分析" << false << true << "" << QStringList{} << QStringList{};
        QTest::newRow("overstock") << 4 << "呆滞/短缺物料分析" << true << false << "" << QStringList{}
                                   << QStringList{"超储", "短缺"};
    }
    void perAnalysis()
    {
        QFETCH(int, index);
        QFETCH(QString, caption);
        QFETCH(bool, chart);
        QFETCH(bool, time);
        QFETCH(QString, second);
        QFETCH(QStringList, secondItems);
        QFETCH(QStringList, objectItems);
        // Only analysis 1 marks its second list as currencies. Stock status and overstock hide the
        // time list, and orders hides the chart.
        const FilterBarSetup s = FilterBarFor(index);
        QCOMPARE(AnalysisCaption(index), caption);
        QCOMPARE(s.showChart, chart);
        QCOMPARE(s.showTime, time);
        QCOMPARE(s.showSecond, !second.isEmpty());
        QCOMPARE(s.secondCaption, second);
        QCOMPARE(s.secondIsCurrency, index == 1);
        QCOMPARE(s.secondItems, secondItems);
        QCOMPARE(s.showObject, !objectItems.isEmpty());
        QCOMPARE(s.objectItems, objectItems);
    }

    void timePresets()
    {
        // Thirteen entries, indexed like PresetRange's 0 to 12; entries 11 and 12 are the open
        // ranges before and after today.
        const QStringList presets = TimePresetItems();
        QCOMPARE(presets.size(), 13);
        QCOMPARE(presets.at(kTodayPreset), QStringLiteral("本日"));
        QCOMPARE(presets.at(11), QStringLiteral("今天之前"));
        QCOMPARE(presets.at(12), QStringLiteral("今天之后"));
    }

    void currencies()
    {
        test::StandinFixture fixture;
        QVERIFY(fixture.ok());
        fixture.publishSession(fixture.props());
        // The list is read from the fixture's t_Currency table.
        QList<Currency> currencies = CurrencyItems();
        QCOMPARE(currencies.size(), 4);   // 综合本位币 (0) is not a currency of its own
        QCOMPARE(currencies.at(0).name, QStringLiteral("人民币"));
        // Ids are kept as qint32.
        QCOMPARE(currencies.at(1).id.metaType(), QMetaType::fromType<qint32>());
        QCOMPARE(currencies.at(1).id.toInt(), 2);

        // Once every currency except id 0 is deleted, the list is empty.
        fixture.exec(QStringLiteral("delete from t_Currency where FCurrencyID > 0"));
        QVERIFY(CurrencyItems().isEmpty());

        fixture.exec(QStringLiteral("drop table t_Currency"));
        QVERIFY(CurrencyItems().isEmpty());   // the query fails: none, and no error escapes
    }
};

QV_TEST_MAIN(tst_FilterBar)
#include "tst_filterbar.moc"

// The analysis panel's layout in twips.
#include "analysis/panellayout.h"
#include "testmain.h"

#include <QTest>

using namespace qv::analysis;

class tst_PanelLayout : public QObject
{
    Q_OBJECT
private slots:
    void headerAndFilterBar()
    {
        PanelGeometry g;
        LayOutAnalysisPanel(g, 9000, 4000, 1.0);
        // The header strip starts 10 in and is 30 narrower than the panel (9000 gives 8970), 395
        // high. The filter controls are placed right to left from the search image, each 50 before
        // the next: combos of 975, 915 and 1095 and labels of 360, 360 and 405.
        QCOMPARE(g.imgHx, QRectF(10, 0, 8970, 395));
        QCOMPARE(g.imgSearch.left(), 7905.0);               // 8970 - 945 - 120
        QCOMPARE(g.imgSearch.top(), (395 - 315) / 2.0);
        QCOMPARE(g.cboDX.left(), 6880.0);                   // 7905 - 975 - 50
        QCOMPARE(g.lblDX.left(), 6880.0 - 360 - 50);
        QCOMPARE(g.cboDJ.left(), g.lblDX.left() - 915 - 50);
        QCOMPARE(g.lblDJ.left(), g.cboDJ.left() - 360 - 50);
        QCOMPARE(g.cboSJ.left(), g.lblDJ.left() - 1095 - 50);
        QCOMPARE(g.lblSJ.left(), g.cboSJ.left() - 405 - 50);
        QCOMPARE(g.lblJYFX.topLeft(), QPointF(90, (395 - 180) / 2.0));
        QCOMPARE(g.lblSJ.top(), g.lblJYFX.top());
        QCOMPARE(g.cboSJ.top(), g.cboDX.top());
    }

    void widthFactorScalesTheLeftEdges()
    {
        PanelGeometry g;
        // A factor of 1.5 scales the left margin from 90 to 135, the search image's right margin
        // from 120 to 180, and the button's left 60 and width 2070 to 90 and 3105; tops and
        // heights stay as they are.
        LayOutAnalysisPanel(g, 12000, 4000, 1.5);
        QCOMPARE(g.lblJYFX.left(), 135.0);
        QCOMPARE(g.imgSearch.left(), 11970.0 - 945 - 180);
        QCOMPARE(g.picWork[0], QRectF(90, 545, 3105, 345));
    }

    void buttonsAndContentArea()
    {
        PanelGeometry g;
        // Labels are given a size first. The layout moves them but keeps their size, centring them
        // in the 345-high buttons.
        for (QRectF &label : g.lblWork)
            label = QRectF(0, 0, 1080, 180);
        LayOutAnalysisPanel(g, 9000, 4000, 1.0);
        // Buttons stand 360 apart (345 high plus a 15 gap), starting at a top of 545.
        const double tops[] = {545, 905, 1265, 1625, 1985};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(g.picWork[i], QRectF(60, tops[i], 2070, 345));
            QCOMPARE(g.lblWork[i].topLeft(), QPointF(90, (345 - 180) / 2.0));
        }
        // The content area starts at 2145, with margins of 120 on the right and bottom, which
        // makes it 6735 × 3335 on a 9000 × 4000 panel. The no-data label is centred in it, and the
        // chart is inset 120 on each side.
        QCOMPARE(g.picNopic, QRectF(2145, 545, 9000 - 2145 - 120, 4000 - 545 - 120));
        QCOMPARE(g.lblNoData.topLeft(), QPointF((6735 - 900) / 2.0, (3335 - 180) / 2.0));
        QCOMPARE(g.MSChart, QRectF(120, 120, 6735 - 240, 3335 - 240));
        // The grid keeps a fixed height of 1695. Each of its three columns is a third of the width
        // less 15.
        QCOMPARE(g.fpSpread, QRectF(0, 0, 6735, 1695));
        QCOMPARE(g.fpSpreadColWidth, 6735 / 3.0 - 15);
    }

    void zoomedPanelKeepsTheGridHeight()
    {
        PanelGeometry g;
        LayOutAnalysisPanel(g, 18000, 11000, 1.0);
        QCOMPARE(g.fpSpread.height(), 1695.0);
        QCOMPARE(g.MSChart.size(), QSizeF(18000 - 2145 - 120 - 240, 11000 - 545 - 120 - 240));
    }

    void tooNarrowKeepsThePreviousContentSize()
    {
        PanelGeometry g;
        LayOutAnalysisPanel(g, 9000, 4000, 1.0);
        // At width 2000 the content width would be 2000 - 2145 - 120, so its size is kept. The
        // header (2000 - 30) and the chart still follow.
        const QRectF before = g.picNopic;
        LayOutAnalysisPanel(g, 2000, 4000, 1.0); // the content area would be negative
        QCOMPARE(g.picNopic.size(), before.size());
        QCOMPARE(g.imgHx.width(), 1970.0);       // the other steps still ran
        QCOMPARE(g.MSChart.width(), before.width() - 240);
    }
};

QV_TEST_GUILESS_MAIN(tst_PanelLayout)
#include "tst_panellayout.moc"

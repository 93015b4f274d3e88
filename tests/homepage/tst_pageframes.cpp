// The home page's frames and lines, checked pixel by pixel on grabbed widgets and images.
#include "homepage/pageframes.h"
#include "platform/ui/screenmetrics.h"
#include "testmain.h"

#include <QPainter>
#include <QTest>

#include <functional>

using namespace qv::homepage;
using qv::platform::ScreenMetrics;

namespace {

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBack = qRgb(228, 242, 255); // the panels' own colour, so that white lines show

// A box that draws on itself with the given routine, as the page's boxes do when they paint.
class PaintBox : public QWidget
{
public:
    std::function<void(QPainter &)> draw;
    explicit PaintBox(QWidget *parent = nullptr) : QWidget(parent)
    {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(kBack));
        setPalette(p);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (draw)
            draw(painter);
    }
};

QImage drawn(int w, int h, const std::function<void(QPainter &)> &draw)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(kBack);
    QPainter painter(&image);
    draw(painter);
    return image;
}

// The pixels of one row or column that differ from the background, as a string of '#' and '.'.
QString rowPattern(const QImage &image, int y, int from, int to)
{
    QString s;
    for (int x = from; x < to; ++x)
        s += image.pixel(x, y) == kBack ? QLatin1Char('.') : QLatin1Char('#');
    return s;
}

QString columnPattern(const QImage &image, int x, int from, int to)
{
    QString s;
    for (int y = from; y < to; ++y)
        s += image.pixel(x, y) == kBack ? QLatin1Char('.') : QLatin1Char('#');
    return s;
}

} // namespace

class tst_PageFrames : public QObject
{
    Q_OBJECT

private slots:
    void frameExcludesRightAndBottom()
    {
        const QImage image = drawn(10, 10, [](QPainter &p) { DrawFrameRect(p, {2, 3, 6, 7}, kFrameColor); });
        // Columns 2 and 5, rows 3 and 6: the right and bottom edges lie inside the rectangle.
        QCOMPARE(rowPattern(image, 3, 0, 10), QStringLiteral("..####...."));
        QCOMPARE(rowPattern(image, 4, 0, 10), QStringLiteral("..#..#...."));
        QCOMPARE(rowPattern(image, 6, 0, 10), QStringLiteral("..####...."));
        QCOMPARE(rowPattern(image, 7, 0, 10), QStringLiteral(".........."));
        QCOMPARE(image.pixel(2, 3), kFrameColor.rgb());
    }

    void lines_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("solid: the end point is not drawn") << int(PenSolid) << QStringLiteral(".#########..");
        QTest::newRow("dotted: three on, three off") << int(PenDot) << QStringLiteral(".###...###..");
    }
    void lines()
    {
        QFETCH(int, style);
        QFETCH(QString, pattern);
        const QImage image = drawn(12, 3, [style](QPainter &p) { DrawLine(p, 1, 1, 10, 1, kFrameColor, style); });
        QCOMPARE(rowPattern(image, 1, 0, 12), pattern);
        QCOMPARE(rowPattern(image, 0, 0, 12), QStringLiteral("............"));
    }

    void verticalAndBackwardLinesStopBeforeTheirEnd()
    {
        const QImage image = drawn(5, 8, [](QPainter &p) {
            DrawLine(p, 1, 1, 1, 6, kFrameColor);
            DrawLine(p, 3, 6, 3, 1, kFrameColor);
        });
        QCOMPARE(columnPattern(image, 1, 0, 8), QStringLiteral(".#####.."));
        QCOMPARE(columnPattern(image, 3, 0, 8), QStringLiteral("..#####."));
    }

    void controlFrameLiesOnePixelOutsideTheBox()
    {
        PaintBox parent;
        parent.resize(60, 40);
        QWidget box(&parent);
        box.setGeometry(10, 5, 30, 20);
        box.setAutoFillBackground(true);
        parent.draw = [&box](QPainter &p) { DrawControlFrame(p, &box); };
        const QImage image = parent.grab().toImage();
        QCOMPARE(image.pixel(9, 4), kFrameColor.rgb());
        QCOMPARE(image.pixel(40, 25), kFrameColor.rgb()); // right and bottom: one past the box
        QCOMPARE(image.pixel(9, 15), kFrameColor.rgb());
        QCOMPARE(image.pixel(25, 25), kFrameColor.rgb());
        QCOMPARE(image.pixel(8, 4), kBack);
        QCOMPARE(image.pixel(41, 26), kBack);
        QCOMPARE(image.pixel(10, 5), box.palette().color(QPalette::Window).rgb()); // the box covers its own area
    }

    void gridEdgesSitFifteenTwipsLeftOfAndAboveTheGrid()
    {
        // A tile with its grid at (120, 465), 3580 x 1205 twips: the edges at 7 px and 30 px.
        PaintBox tile;
        tile.resize(260, 120);
        const ScreenMetrics screen(96, 96, 1280, 1024);
        tile.draw = [&screen](QPainter &p) { DrawGridFrame(p, 120, 465, 3580, 1205, screen); };
        const QImage image = tile.grab().toImage();
        // Left edge from the grid's top (31 px) to its bottom (111 px, not drawn).
        QCOMPARE(columnPattern(image, 7, 29, 113), QStringLiteral(".#") + QString(80, QLatin1Char('#')) + QStringLiteral(".."));
        QCOMPARE(image.pixel(7, 30), kFrameColor.rgb()); // drawn by the top edge
        // Top edge from the left edge to the grid's right side (247 px, not drawn).
        QCOMPARE(rowPattern(image, 30, 6, 249), QStringLiteral(".") + QString(240, QLatin1Char('#')) + QStringLiteral(".."));
    }

    void selectedAnalysisButtonOpensTowardsTheContent()
    {
        PaintBox panel;
        panel.resize(200, 120);
        QWidget content(&panel);
        content.setGeometry(60, 20, 120, 90);
        QWidget buttons[3] = {QWidget(&panel), QWidget(&panel), QWidget(&panel)};
        for (int i = 0; i < 3; ++i)
            buttons[i].setGeometry(4, 20 + i * 24, 55, 23);
        panel.draw = [&](QPainter &p) { DrawAnalysisFrames(p, &content, &buttons[2]); };
        const QImage image = panel.grab().toImage();
        // The content area's frame.
        QCOMPARE(image.pixel(59, 60), kFrameColor.rgb());
        QCOMPARE(image.pixel(180, 60), kFrameColor.rgb());
        // Button 2 (rows 68..90): framed at the left, its right edge white but for the corners.
        const WinRect frame{3, 67, 60, 92};
        QCOMPARE(image.pixel(frame.left, 80), kFrameColor.rgb());
        QCOMPARE(image.pixel(frame.right - 1, frame.top), kFrameColor.rgb());
        QCOMPARE(image.pixel(frame.right - 1, frame.bottom - 1), kFrameColor.rgb());
        for (int y = frame.top + 1; y < frame.bottom - 1; ++y)
            QCOMPARE(image.pixel(frame.right - 1, y), kWhite);
        // The other buttons have no frame.
        QCOMPARE(image.pixel(3, 30), kBack);
        QCOMPARE(image.pixel(3, 55), kBack);
    }

    void reportColumnSeparatorFollowsTheImportButton_data()
    {
        QTest::addColumn<double>("importTop");
        QTest::addColumn<int>("y");
        QTest::newRow("at 1500 twips") << 1500.0 << 90;
        QTest::newRow("at 1507 twips (100.47 px)") << 1507.0 << 90;
        QTest::newRow("at 1800 twips") << 1800.0 << 110;
    }
    void reportColumnSeparatorFollowsTheImportButton()
    {
        QFETCH(double, importTop);
        QFETCH(int, y);
        const ScreenMetrics screen(96, 96, 1280, 1024);
        PaintBox column;
        column.resize(40, 150);
        column.draw = [&](QPainter &p) { DrawReportColumnLines(p, 600, 2250, importTop, screen); };
        const QImage image = column.grab().toImage();
        QCOMPARE(rowPattern(image, y, 0, 40), QStringLiteral("###...###...###...###...###...###...###."));
        QCOMPARE(rowPattern(image, y + 1, 1, 40), QString(39, QLatin1Char('.')));
        QCOMPARE(image.pixel(0, 3), kBack); // the left edge is dotted too
        QCOMPARE(image.pixel(0, 6), kRightLineColor.rgb());
    }
};

QV_TEST_MAIN(tst_PageFrames)
#include "tst_pageframes.moc"

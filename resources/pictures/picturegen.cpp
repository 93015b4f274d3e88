// Draws the console's pictures (banner, head bar, left column, information board, image buttons,
// hand cursor, program icon, industry banners) in one blue-and-white style and writes them, with
// the resource list that compiles them into the program, into the folder given on the command line.
// Run at build time: qvpicturegen OUTDIR
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <cmath>
#include <functional>

namespace {

// The palette every picture draws from.
const QColor kDeep(22, 62, 132);       // banner, darkest blue
const QColor kBanner(38, 96, 176);     // banner, lighter blue
const QColor kNavy(19, 35, 122);       // link text
const QColor kTitle(74, 93, 143);      // captions
const QColor kFrame(165, 193, 216);    // frames and grid edges
const QColor kPale(228, 242, 255);     // tiles
const QColor kCaption(234, 245, 254);  // caption cells
const QColor kIconBlue(46, 110, 190);  // icon strokes
const QColor kIconLight(150, 196, 240);
const QColor kOrange(213, 111, 26);    // hot look

// File names of the PNGs written so far, in the order they were saved; writeResourceList turns
// them into the resource list.
QStringList gWritten;
// Output folder from the command line, set in main before any picture is saved.
QString gOutDir;

// The families are tried in list order, so the first one installed on the building machine draws
// the text. A pixel size rather than a point size keeps the text the same height in every image
// whatever the screen resolution.
QFont uiFont(int pixelSize, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// Premultiplied ARGB lets semi-transparent painting compose directly. The default transparent fill
// leaves unpainted pixels see-through in PNGs; callers pass a fill colour when the picture must be
// opaque, as left_line does with kFrame.
QImage canvas(int w, int h, const QColor &fill = Qt::transparent)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

// Writes name.suffix into gOutDir. qFatal ends the whole run on any failed write.
void save(const QImage &image, const QString &name, const QString &suffix = QStringLiteral("png"))
{
    const QString file = name + QLatin1Char('.') + suffix;
    QImage out = image;
    // BMP output is converted to 24-bit RGB and loses alpha, so the industry banners saved this
    // way rely on their gradient covering every pixel.
    if (suffix == QLatin1String("bmp"))
        out = image.convertToFormat(QImage::Format_RGB888);
    if (!out.save(QDir(gOutDir).filePath(file))) {
        qFatal("cannot write %s", qPrintable(file));
    }
    // Only PNGs are recorded, so the bmp banners are written to the folder but are not listed in
    // the resource file.
    if (suffix == QLatin1String("png"))
        gWritten << file;
}

// The painter gets antialiasing for shapes and text, runs the drawing, and is ended when p goes
// out of scope at return, before the caller saves the image.
void paint(QImage &image, const std::function<void(QPainter &)> &draw)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    draw(p);
}

// Vertical gradient of the banner strip; the filler repeats it, so banner and filler join seamlessly.
QLinearGradient bannerGradient(int h)
{
    // The gradient runs only vertically, so each row has one colour at any width. Banner, filler
    // and maker logo all pass 62, so their rows match where they meet.
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0.0, kBanner.lighter(112));
    g.setColorAt(0.55, kBanner);
    g.setColorAt(1.0, kDeep);
    return g;
}

// Soft white arcs over the banner, fading out before the right edge.
void bannerSwoosh(QPainter &p, int w, int h)
{
    // The fill's alpha falls from 50 at the left to 18 at 70% of the width and to 0 at the right
    // edge.
    QLinearGradient fade(0, 0, w, 0);
    fade.setColorAt(0.0, QColor(255, 255, 255, 50));
    fade.setColorAt(0.7, QColor(255, 255, 255, 18));
    fade.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(fade);
    QPainterPath arc;
    // The curve starts at 72% of the height on the left, bends through control points at 35% and
    // 105%, and ends at 55% on the right. It then closes along the bottom edge, so the fill covers
    // everything under the curve.
    arc.moveTo(0, h * 0.72);
    arc.cubicTo(w * 0.3, h * 0.35, w * 0.6, h * 1.05, w, h * 0.55);
    arc.lineTo(w, h);
    arc.lineTo(0, h);
    arc.closeSubpath();
    p.drawPath(arc);
}

// The product's emblem: three rising bars and a trend line in a white rounded square.
void emblem(QPainter &p, const QRectF &r, const QColor &back, const QColor &ink)
{
    // u is one sixteenth of the square's width, so the emblem is laid out on a 16-unit grid and
    // scales with r. For the banner's 40-pixel square, u is 2.5.
    const double u = r.width() / 16.0;
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    p.drawRoundedRect(r, 3 * u, 3 * u);
    p.setBrush(ink);
    // The bars stand on a baseline 3 units above the bottom, start at x = 3 units, and are 3.6
    // units apart and 2.4 wide. At u = 2.5 the tallest bar, 9 units, is 22.5 px high.
    const double base = r.bottom() - 3 * u;
    const double heights[3] = {4, 6.5, 9};
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(r.left() + (3 + i * 3.6) * u, base - heights[i] * u, 2.4 * u, heights[i] * u));
    // The pen width is clamped to at least one pixel. In the 16-pixel icon the emblem is 11.52 px
    // wide, so u is 0.72 and 1.2u would only be 0.864.
    QPen pen(kOrange, qMax(1.0, 1.2 * u), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath line;
    line.moveTo(r.left() + 2.5 * u, r.top() + 9 * u);
    line.lineTo(r.left() + 7 * u, r.top() + 6.5 * u);
    line.lineTo(r.left() + 9.5 * u, r.top() + 7.5 * u);
    line.lineTo(r.left() + 13.5 * u, r.top() + 3 * u);
    p.drawPath(line);
}

// Paints the gradient over the whole image, then the swoosh, then the emblem at 14,11 with its
// 40-pixel square. The title and subtitle follow to its right; their boxes are w - 70 wide, so
// they stop short of the right edge.
void drawBanner(QImage &image, const QString &subtitle, const QColor &accent)
{
    paint(image, [&](QPainter &p) {
        const int w = image.width(), h = image.height();
        p.fillRect(image.rect(), bannerGradient(h));
        bannerSwoosh(p, w, h);
        emblem(p, QRectF(14, 11, 40, 40), Qt::white, kBanner);
        p.setPen(Qt::white);
        p.setFont(uiFont(22, true));
        p.drawText(QRect(66, 8, w - 70, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("宁伽QAV锐阁版曜岚报表"));
        p.setPen(QColor(205, 226, 250));
        p.setFont(uiFont(12, false));
        p.drawText(QRect(67, 38, w - 70, 16), Qt::AlignLeft | Qt::AlignVCenter, subtitle);
        // A default-constructed QColor is invalid, so the product banner gets no accent bar, while
        // each industry banner gets one in its own colour under the subtitle.
        if (accent.isValid()) {
            p.setPen(Qt::NoPen);
            p.setBrush(accent);
            p.drawRoundedRect(QRectF(66, 56, 60, 3), 1.5, 1.5);
        }
    });
}

void bannerPictures()
{
    // 392 x 62; the filler and the maker logo share its height and gradient.
    QImage banner = canvas(392, 62);
    drawBanner(banner, QStringLiteral("经营看板 · 常用报表 · 经营分析"), QColor());
    save(banner, QStringLiteral("banner"));

    QImage filler = canvas(22, 62);
    paint(filler, [](QPainter &p) { p.fillRect(QRect(0, 0, 22, 62), bannerGradient(62)); });
    save(filler, QStringLiteral("banner_filler"));

    QImage maker = canvas(103, 62);
    paint(maker, [](QPainter &p) {
        p.fillRect(QRect(0, 0, 103, 62), bannerGradient(62));
        // A ring with a spark: the maker's mark, then its name.
        p.setPen(QPen(Qt::white, 2.2));
        p.setBrush(Qt::NoBrush);
        // The ring spans 10 to 30 across and 20 to 40 down. The lighter orange dot at 23,17 is
        // drawn after it and covers its upper right edge.
        p.drawEllipse(QRectF(10, 20, 20, 20));
        p.setPen(Qt::NoPen);
        p.setBrush(kOrange.lighter(130));
        p.drawEllipse(QRectF(23, 17, 8, 8));
        p.setPen(Qt::white);
        p.setFont(uiFont(15, true));
        p.drawText(QRect(35, 18, 66, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quorvel"));
    });
    save(maker, QStringLiteral("maker_logo"));

    // Industry banners: the product banner with the industry's accent, read from the suite's bmp
    // folder as main_zolt_<n>.bmp.
    const QList<QPair<QString, QColor>> industries = {
        {QStringLiteral("商贸流通行业版"), QColor(120, 200, 255)},
        {QStringLiteral("生产制造行业版"), QColor(255, 190, 90)},
        {QStringLiteral("零售连锁行业版"), QColor(140, 230, 160)},
        {QStringLiteral("工程建筑行业版"), QColor(255, 150, 120)},
        {QStringLiteral("服务咨询行业版"), QColor(200, 170, 255)},
        {QStringLiteral("物流仓储行业版"), QColor(255, 230, 120)},
    };
    // i + 1 numbers the files from 1, giving main_zolt_1 to main_zolt_6 in the list's order, so
    // reordering the list changes which banner gets which number.
    for (int i = 0; i < industries.size(); ++i) {
        QImage industry = canvas(392, 62);
        drawBanner(industry, industries[i].first, industries[i].second);
        save(industry, QStringLiteral("main_zolt_%1").arg(i + 1), QStringLiteral("bmp"));
    }
}

// Light strip of the head bar and the board's titles: white at the top, pale blue below, a frame
// line at the bottom.
void stripGradient(QPainter &p, int w, int h)
{
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0.0, QColor(252, 254, 255));
    g.setColorAt(1.0, QColor(212, 230, 249));
    p.fillRect(QRect(0, 0, w, h), g);
    // The frame line overwrites the last row after the gradient, so in a 27-pixel strip row 26 is
    // kFrame.
    p.fillRect(QRect(0, h - 1, w, 1), kFrame);
}

void headPictures()
{
    QImage title = canvas(194, 27);
    paint(title, [](QPainter &p) {
        stripGradient(p, 194, 27);
        // A small open book left of the caption "常用资料" (which starts at 32 px).
        p.setPen(QPen(kIconBlue, 1.2));
        p.setBrush(Qt::white);
        // Two closed pages share the spine at x = 20, each outlined in kIconBlue and filled white.
        // Their curved top and bottom edges come from the quadTo control points.
        QPainterPath book;
        book.moveTo(12, 9);
        book.quadTo(16, 7.5, 20, 9.5);
        book.lineTo(20, 19.5);
        book.quadTo(16, 17.5, 12, 19);
        book.closeSubpath();
        book.moveTo(20, 9.5);
        book.quadTo(24, 7.5, 28, 9);
        book.lineTo(28, 19);
        book.quadTo(24, 17.5, 20, 19.5);
        book.closeSubpath();
        p.drawPath(book);
    });
    save(title, QStringLiteral("head_title"));

    // A one-pixel column of the strip. head_title, head_board and the separators all use
    // stripGradient at height 27, so their rows line up.
    QImage board = canvas(1, 27);
    paint(board, [](QPainter &p) { stripGradient(p, 1, 27); });
    save(board, QStringLiteral("head_board"));

    // Separators of the head bar: a frame-coloured line with a white highlight.
    for (const QString &name : {QStringLiteral("head_line"), QStringLiteral("head_list")}) {
        // Both names get the same picture: the strip, then a kFrame column at x = 0 and a white
        // column at x = 1 over rows 3 to 23, leaving three rows of strip above and below.
        QImage line = canvas(2, 27);
        paint(line, [](QPainter &p) {
            stripGradient(p, 2, 27);
            p.fillRect(QRect(0, 3, 1, 21), kFrame);
            p.fillRect(QRect(1, 3, 1, 21), Qt::white);
        });
        save(line, name);
    }

    QImage refresh = canvas(16, 16);
    paint(refresh, [](QPainter &p) {
        p.setPen(QPen(kIconBlue, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Arc angles are in sixteenths of a degree. The arc starts at 60° and sweeps 270°
        // counter-clockwise, leaving a 90° gap at the upper right where the arrow head is drawn.
        p.drawArc(QRectF(2.5, 2.5, 11, 11), 60 * 16, 270 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(kIconBlue);
        QPolygonF head;
        head << QPointF(9, 0.5) << QPointF(14.5, 3.5) << QPointF(9, 6.8);
        p.drawPolygon(head);
    });
    save(refresh, QStringLiteral("refresh"));

    // 26 rows rather than 27, so its frame line falls on row 25.
    QImage analysis = canvas(1, 26);
    paint(analysis, [](QPainter &p) { stripGradient(p, 1, 26); });
    save(analysis, QStringLiteral("analysis_strip"));
}

// 16 x 16 icons of the left column's links, each a simple glyph in the icon blues.
void linkIcon(const QString &name, const std::function<void(QPainter &)> &glyph)
{
    // The shared pen and light fill are set before the glyph runs. A glyph changes only what
    // differs, and any change it makes holds for the rest of its shapes.
    QImage icon = canvas(16, 16);
    paint(icon, [&](QPainter &p) {
        p.setPen(QPen(kIconBlue, 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(kIconLight);
        glyph(p);
    });
    save(icon, name);
}

void leftPictures()
{
    QImage back = canvas(194, 567);
    paint(back, [](QPainter &p) {
        QLinearGradient g(0, 0, 0, 567);
        g.setColorAt(0.0, QColor(238, 246, 255));
        g.setColorAt(1.0, QColor(250, 252, 255));
        p.fillRect(QRect(0, 0, 194, 567), g);
    });
    save(back, QStringLiteral("left_back"));

    // A one-pixel column filled with kFrame when it is created; no painter is needed.
    QImage line = canvas(1, 191, kFrame);
    save(line, QStringLiteral("left_line"));

    linkIcon(QStringLiteral("link_supplier"), [](QPainter &p) {   // a lorry
        p.drawRect(QRectF(1.5, 5.5, 8, 6));
        p.drawRect(QRectF(9.5, 7.5, 4.5, 4));
        // The wheels switch to a white fill, drawn over the lower edge of the body.
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(3, 11, 3.5, 3.5));
        p.drawEllipse(QRectF(10, 11, 3.5, 3.5));
    });
    linkIcon(QStringLiteral("link_customer"), [](QPainter &p) {   // a person
        p.drawEllipse(QRectF(5, 1.5, 6, 6));
        p.drawRoundedRect(QRectF(2.5, 8.5, 11, 6.5), 3, 3);
    });
    // One lambda draws both tags. up is captured by value and chooses the file name, the arrow
    // colour (orange for up, navy for down) and the end of the shaft that gets the arrow head.
    for (const bool up : {false, true}) {                         // price tags, down and up
        linkIcon(up ? QStringLiteral("link_sales_price") : QStringLiteral("link_purchase_price"), [up](QPainter &p) {
            QPolygonF tag;
            tag << QPointF(1.5, 3) << QPointF(8, 3) << QPointF(14.5, 9.5) << QPointF(9, 15) << QPointF(1.5, 8);
            p.drawPolygon(tag);
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(3.5, 4.5, 2.5, 2.5));
            p.setPen(QPen(up ? kOrange : kNavy, 1.4, Qt::SolidLine, Qt::RoundCap));
            if (up) {
                p.drawLine(QPointF(9, 12), QPointF(9, 7));
                p.drawLine(QPointF(9, 7), QPointF(7, 9));
                p.drawLine(QPointF(9, 7), QPointF(11, 9));
            } else {
                p.drawLine(QPointF(9, 7), QPointF(9, 12));
                p.drawLine(QPointF(9, 12), QPointF(7, 10));
                p.drawLine(QPointF(9, 12), QPointF(11, 10));
            }
        });
    }
    // Three faces share edges at the point 8,7.5: a light top, a darker left face and a lighter
    // right face.
    linkIcon(QStringLiteral("link_item"), [](QPainter &p) {       // a box
        QPolygonF top;
        top << QPointF(8, 1.5) << QPointF(14.5, 4.5) << QPointF(8, 7.5) << QPointF(1.5, 4.5);
        p.drawPolygon(top);
        p.setBrush(QColor(110, 165, 225));
        QPolygonF left;
        left << QPointF(1.5, 4.5) << QPointF(8, 7.5) << QPointF(8, 14.5) << QPointF(1.5, 11.5);
        p.drawPolygon(left);
        p.setBrush(kIconLight.lighter(110));
        QPolygonF right;
        right << QPointF(8, 7.5) << QPointF(14.5, 4.5) << QPointF(14.5, 11.5) << QPointF(8, 14.5);
        p.drawPolygon(right);
    });
    linkIcon(QStringLiteral("link_account"), [](QPainter &p) {    // a ledger
        p.drawRect(QRectF(3.5, 1.5, 10, 13));
        // The spine is drawn after the page and covers its left edge; the white lines are then
        // drawn over the page's light fill.
        p.setBrush(kIconBlue);
        p.drawRect(QRectF(2, 1.5, 2.5, 13));
        p.setPen(QPen(Qt::white, 1));
        for (double y : {5.0, 8.0, 11.0})
            p.drawLine(QPointF(6, y), QPointF(12, y));
    });
    linkIcon(QStringLiteral("link_balance_sheet"), [](QPainter &p) {  // a sheet with a table
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 1.5, 11, 13));
        p.setBrush(kIconLight);
        // A filled header band is drawn across the top 3 pixels. The column and row lines then use
        // the linkIcon pen.
        p.drawRect(QRectF(2.5, 1.5, 11, 3));
        p.drawLine(QPointF(8, 4.5), QPointF(8, 14.5));
        for (double y : {7.5, 10.5})
            p.drawLine(QPointF(2.5, y), QPointF(13.5, y));
    });
    linkIcon(QStringLiteral("link_income"), [](QPainter &p) {     // rising bars
        p.setBrush(kIconLight);
        p.drawRect(QRectF(2, 9.5, 3, 5));
        p.drawRect(QRectF(6.5, 6.5, 3, 8));
        p.drawRect(QRectF(11, 3.5, 3, 11));
        p.setPen(QPen(kOrange, 1.3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(2, 6), QPointF(11.5, 1.5));
    });
    linkIcon(QStringLiteral("link_cash_flow"), [](QPainter &p) {  // a stack of coins
        // The coins are drawn from the bottom up, at y = 10.5, 7.5 and 4.5, so each later ellipse
        // covers the upper part of the one below.
        p.setBrush(QColor(250, 214, 140));
        p.setPen(QPen(QColor(190, 120, 40), 1));
        for (double y : {10.5, 7.5, 4.5})
            p.drawEllipse(QRectF(2, y, 10, 4));
        p.setPen(QPen(kIconBlue, 1.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(14, 2), QPointF(14, 9));
        p.drawLine(QPointF(14, 2), QPointF(12, 4));
        p.drawLine(QPointF(14, 2), QPointF(16, 4));
    });

    // The report list's hover icon beside the highlighted report: a report sheet with a folded
    // corner, its lines, and the orange hot-look arrow pointing at the report's name.
    linkIcon(QStringLiteral("report_tool"), [](QPainter &p) {
        // The sheet is drawn first, then the folded corner, the text lines and finally the arrow.
        // The arrow lies on top of the sheet's right edge.
        QPolygonF sheet;
        sheet << QPointF(2.5, 1.5) << QPointF(9.5, 1.5) << QPointF(12.5, 4.5) << QPointF(12.5, 14.5)
              << QPointF(2.5, 14.5);
        p.setBrush(Qt::white);
        p.drawPolygon(sheet);
        p.setBrush(kIconLight);
        QPolygonF corner;
        corner << QPointF(9.5, 1.5) << QPointF(9.5, 4.5) << QPointF(12.5, 4.5);
        p.drawPolygon(corner);
        p.setPen(QPen(kIconBlue, 1));
        for (double y : {7.5, 10.0})
            p.drawLine(QPointF(4.5, y), QPointF(10.5, y));
        p.drawLine(QPointF(4.5, 12.5), QPointF(8, 12.5));
        p.setPen(Qt::NoPen);
        p.setBrush(kOrange);
        QPolygonF arrow;
        arrow << QPointF(11, 8.5) << QPointF(15.5, 11.5) << QPointF(11, 14.5);
        p.drawPolygon(arrow);
    });

    QImage sep = canvas(173, 27);
    paint(sep, [](QPainter &p) {
        // The fill fades to full transparency at the right. The rounded box is inset 3 pixels top
        // and bottom, which stay transparent; the diamond marker sits between x = 5 and 11.
        QLinearGradient g(0, 0, 173, 0);
        g.setColorAt(0.0, QColor(198, 221, 246));
        g.setColorAt(1.0, QColor(232, 242, 253, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(0, 3, 173, 21), 4, 4);
        p.setBrush(kIconBlue);
        QPolygonF diamond;
        diamond << QPointF(5, 13.5) << QPointF(8, 10.5) << QPointF(11, 13.5) << QPointF(8, 16.5);
        p.drawPolygon(diamond);
    });
    save(sep, QStringLiteral("left_sep"));

    // The column's bottom picture: a pale skyline of bars under a rising line, fading into the
    // column's background at the top.
    QImage pic = canvas(194, 276);
    paint(pic, [](QPainter &p) {
        QLinearGradient g(0, 0, 0, 276);
        g.setColorAt(0.0, QColor(250, 252, 255));
        g.setColorAt(1.0, QColor(214, 232, 251));
        p.fillRect(QRect(0, 0, 194, 276), g);
        p.setPen(Qt::NoPen);
        // Each bar stands at x = 10 + i*23, is 16 wide and rests on the bottom edge at 276. The
        // last bar, i = 7, spans x 164 to 180 and rises 190 px, to y = 86.
        const int bars[] = {60, 95, 80, 130, 115, 160, 145, 190};
        for (int i = 0; i < 8; ++i) {
            // Each gradient spans only its own bar's height, so every bar runs from light at its
            // top to darker at its base, whatever its height.
            QLinearGradient bar(0, 276 - bars[i], 0, 276);
            bar.setColorAt(0.0, QColor(170, 205, 240, 150));
            bar.setColorAt(1.0, QColor(120, 170, 225, 200));
            p.setBrush(bar);
            p.drawRect(QRectF(10 + i * 23, 276 - bars[i], 16, bars[i]));
        }
        QPen pen(QColor(46, 110, 190, 200), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        QPainterPath trend;
        // The trend rises from 8,190 to 186,60. The orange dot is centred on that end point.
        trend.moveTo(8, 190);
        trend.cubicTo(60, 170, 90, 150, 120, 120);
        trend.cubicTo(145, 95, 165, 90, 186, 60);
        p.drawPath(trend);
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(kOrange);
        p.drawEllipse(QPointF(186, 60), 4.5, 4.5);
        p.setPen(QColor(74, 93, 143, 170));
        p.setFont(uiFont(12, false));
        // The caption is drawn centred across the full width, in rows 24 to 44.
        p.drawText(QRect(0, 24, 194, 20), Qt::AlignCenter, QStringLiteral("数据驱动经营"));
    });
    save(pic, QStringLiteral("left_pic"));
}

void boardPictures()
{
    QImage strip = canvas(1, 23);
    paint(strip, [](QPainter &p) { stripGradient(p, 1, 23); });
    save(strip, QStringLiteral("tile_strip"));

    // Under grid 0: a faint ledger and coin on the tile's colour.
    QImage extra = canvas(177, 76, kPale);
    paint(extra, [](QPainter &p) {
        p.setPen(QPen(QColor(190, 215, 240), 1.5));
        p.setBrush(QColor(240, 248, 255));
        p.drawRoundedRect(QRectF(104, 14, 44, 52), 4, 4);
        // The ledger lines are at y = 26, 35, 44 and 53; the next step, 62, is past 54 and ends
        // the loop.
        for (int y = 26; y <= 54; y += 9)
            p.drawLine(QPointF(112, y), QPointF(140, y));
        p.setBrush(QColor(236, 244, 255));
        // The coin, 132 to 162 across and 40 to 70 down, is drawn after the ledger (104 to 148, 14
        // to 66). It lies over the ledger's lower right corner and reaches below it. The currency
        // sign is centred in the same rectangle.
        p.drawEllipse(QRectF(132, 40, 30, 30));
        p.setFont(uiFont(18, true));
        p.setPen(QColor(180, 208, 236));
        p.drawText(QRectF(132, 40, 30, 30), Qt::AlignCenter, QStringLiteral("¥"));
    });
    save(extra, QStringLiteral("board_extra"));

    // Unlike left_sep, this gradient is fully opaque and fills the whole 173 x 27 image.
    QImage sep = canvas(173, 27);
    paint(sep, [](QPainter &p) {
        QLinearGradient g(0, 0, 173, 0);
        g.setColorAt(0.0, QColor(149, 192, 225));
        g.setColorAt(1.0, QColor(214, 234, 250));
        p.fillRect(QRect(0, 0, 173, 27), g);
    });
    save(sep, QStringLiteral("grid_sep"));

    for (const auto &[name, word] : {std::pair{QStringLiteral("grid_head_purchase"), QStringLiteral("采购")},
                                     std::pair{QStringLiteral("grid_head_sales"), QStringLiteral("销售")}}) {
        QImage head = canvas(300, 18);
        paint(head, [word = word](QPainter &p) {
            QLinearGradient g(0, 0, 300, 0);
            g.setColorAt(0.0, QColor(196, 221, 245));
            g.setColorAt(1.0, kPale);
            p.fillRect(QRect(0, 0, 300, 18), g);
            // A 3-pixel kIconBlue bar marks the left edge; the caption starts at x = 9, clear of
            // it.
            p.fillRect(QRect(0, 0, 3, 18), kIconBlue);
            p.setPen(kTitle);
            p.setFont(uiFont(12, true));
            p.drawText(QRect(9, 0, 120, 18), Qt::AlignLeft | Qt::AlignVCenter, word);
        });
        save(head, name);
    }
}

// The image buttons: "BTN_" + name + "_" + state, 62 x 21, a framed face with the caption.
void buttonPictures()
{
    // drop is how many pixels the caption moves down, which is 1 only in the pressed look.
    struct Look {
        QColor faceTop, faceBottom, frame, text;
        int drop;
    };
    const Look looks[5] = {
        {QColor(246, 247, 249), QColor(218, 222, 229), QColor(32, 62, 124), QColor(40, 50, 80), 0},   // normal
        {QColor(240, 248, 255), QColor(196, 222, 250), QColor(58, 112, 184), kNavy, 0},              // focused
        {QColor(255, 250, 243), QColor(250, 226, 196), QColor(226, 138, 58), kNavy, 0},              // hot
        {QColor(255, 254, 250), QColor(255, 240, 220), kOrange, kNavy, 1},                           // pressed
        {QColor(244, 245, 247), QColor(226, 229, 234), QColor(170, 178, 190), QColor(150, 156, 166), 0},  // disabled
    };
    const QList<QPair<QString, QString>> buttons = {{QStringLiteral("BBDL"), QStringLiteral("报表导入")},
                                                    {QStringLiteral("BBSZ"), QStringLiteral("报表设置")},
                                                    {QStringLiteral("CX"), QStringLiteral("查询")}};
    for (const auto &[name, caption] : buttons) {
        // States run from 1 to 5 to match the file suffix, and looks[state - 1] picks the look.
        // Three buttons times five states give 15 files; for example, BTN_CX_4 uses the pressed
        // look with its caption one pixel lower.
        for (int state = 1; state <= 5; ++state) {
            const Look &look = looks[state - 1];
            QImage button = canvas(62, 21);
            paint(button, [&](QPainter &p) {
                QLinearGradient g(0, 0, 0, 21);
                g.setColorAt(0.0, look.faceTop);
                g.setColorAt(1.0, look.faceBottom);
                p.setPen(QPen(look.frame, 1));
                p.setBrush(g);
                // The half-pixel offset puts the one-pixel frame on pixel centres, so it covers
                // columns 0 to 61 and rows 0 to 20 exactly.
                p.drawRoundedRect(QRectF(0.5, 0.5, 61, 20), 3, 3);
                p.setPen(look.text);
                p.setFont(uiFont(12, false));
                // Moving the top of the text box by drop keeps the caption centred in a 21-pixel
                // box that starts lower, so the caption sits drop pixels down.
                p.drawText(QRect(0, look.drop, 62, 21), Qt::AlignCenter, caption);
            });
            save(button, QStringLiteral("BTN_%1_%2").arg(name).arg(state));
        }
    }
}

// The links' hand cursor, hot spot at the finger's tip (6, 0), kept in the picture's text.
void cursorPicture()
{
    QImage hand = canvas(32, 32);
    paint(hand, [](QPainter &p) {
        // Antialiasing is turned off so the cursor has hard black and white edges, without
        // semi-transparent pixels.
        p.setRenderHint(QPainter::Antialiasing, false);
        QPainterPath path;
        path.moveTo(5, 1);
        path.lineTo(5, 1);
        path.addRoundedRect(QRectF(4.5, 0.5, 3, 11), 1.5, 1.5);   // index finger
        path.addRoundedRect(QRectF(7.5, 6.5, 3, 7), 1.5, 1.5);
        path.addRoundedRect(QRectF(10.5, 7.5, 3, 7), 1.5, 1.5);
        path.addRoundedRect(QRectF(13.5, 8.5, 3, 7), 1.5, 1.5);
        path.addRoundedRect(QRectF(4.5, 10.5, 12, 9), 3, 3);      // palm
        QPainterPath thumb;
        thumb.moveTo(5, 12);
        thumb.lineTo(1.5, 9.5);
        thumb.lineTo(0.5, 11);
        thumb.lineTo(5, 17);
        // The union and simplification merge fingers, palm and thumb into one outline, so the pen
        // draws only the outer edge and not the overlaps between the shapes.
        path = path.united(thumb).simplified();
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawPath(path);
    });
    // The text is set before saving so the PNG carries the key HotSpot, which QImage::text can
    // read back after loading.
    hand.setText(QStringLiteral("HotSpot"), QStringLiteral("6,0"));
    save(hand, QStringLiteral("cursor_Hand"));
}

// The program's icon: the emblem on the banner's blue, at the sizes desktops ask for.
void iconPictures()
{
    // Seven sizes give the files qvmain_16 to qvmain_256.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QImage icon = canvas(size, size);
        paint(icon, [size](QPainter &p) {
            const double s = size;
            QLinearGradient g(0, 0, 0, s);
            g.setColorAt(0.0, kBanner.lighter(125));
            g.setColorAt(1.0, kDeep);
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            // The corner radius is 20% of the size, and the emblem fills the central 72% with a
            // 14% margin on each side. At 256 the emblem is 184.32 px wide, so u is 11.52.
            p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.2, s * 0.2);
            emblem(p, QRectF(s * 0.14, s * 0.14, s * 0.72, s * 0.72), Qt::white, kBanner);
        });
        save(icon, QStringLiteral("qvmain_%1").arg(size));
    }
}

void writeResourceList()
{
    QFile qrc(QDir(gOutDir).filePath(QStringLiteral("pictures.qrc")));
    // Truncate replaces any list left by an earlier run.
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write pictures.qrc");
    QTextStream out(&qrc);
    out << "<RCC>\n    <qresource prefix=\"/qvmain/pictures\">\n";
    for (const QString &file : std::as_const(gWritten))
        out << "        <file>" << file << "</file>\n";
    out << "    </qresource>\n</RCC>\n";
}

} // namespace

int main(int argc, char *argv[])
{
    // This must be set before QGuiApplication is constructed, so the offscreen platform plugin is
    // loaded and no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The argument is checked only after the application exists; a missing folder argument exits
    // with code 2 before anything is written.
    if (argc < 2) {
        qWarning("usage: qvpicturegen OUTDIR");
        return 2;
    }
    gOutDir = QString::fromLocal8Bit(argv[1]);
    // mkpath also creates missing parent folders. If the folder cannot be made, the first save's
    // qFatal ends the run.
    QDir().mkpath(gOutDir);
    bannerPictures();
    headPictures();
    leftPictures();
    boardPictures();
    buttonPictures();
    cursorPicture();
    iconPictures();
    // This runs after every drawing step, because it lists only what gWritten holds by then.
    writeResourceList();
    return 0;
}

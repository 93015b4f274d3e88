/*
 * Implements a QTableWidget addressed by 1-based column and row numbers, where row 0 and column 0
 * are the headers and (0, 0) is a label laid over the corner. Cells are SpreadItems that keep the
 * value as written and show number cells with fixed decimals and optional grouping; further
 * per-cell settings live in custom item roles. Most property setters act on the cell or block
 * chosen by m_col, m_row, m_col2, m_row2 and m_blockMode, where -1 stands for every column or row.
 * Sizes are remembered in the unit they were set in, and the colour style sheet waits for the
 * first polish.
 */
#include "platform/ui/spreadgrid.h"

#include "platform/com/comerror.h"
#include "platform/ui/screenmetrics.h"
#include "platform/ui/vbcolor.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>

#include <cmath>

namespace qv::platform {

namespace {

// Source name passed to raiseError by both raiseRange and raiseBadValue.
const QString kSpreadGridSource = QStringLiteral("QvMain.SpreadGrid");

// Custom item roles holding per-cell settings: the cell type, the decimals, the separator flag,
// the bounds and a stretched picture. SpreadItem::data and the delegate read them.
constexpr int TypeRole = Qt::UserRole + 1;
constexpr int DecPlacesRole = Qt::UserRole + 2;
constexpr int ShowSepRole = Qt::UserRole + 3;
constexpr int MinRole = Qt::UserRole + 4;
constexpr int MaxRole = Qt::UserRole + 5;
constexpr int StretchedPictureRole = Qt::UserRole + 6;

// Upper bounds checked by setMaxRows and setMaxCols, and by InsertRows against the row count after
// insertion.
constexpr int kMaxRowsLimit = 2000000;
constexpr int kMaxColsLimit = 32000;

// Raises InvalidCall with the given description appended to the message; it does not return, so
// callers need no code after it.
[[noreturn]] void raiseRange(const QString &what)
{
    raiseError(err::InvalidCall, kSpreadGridSource, QStringLiteral("超出表格范围: %1").arg(what));
}

// Raises InvalidPropertyValue for a property value outside its allowed set; it does not return, so
// a setter's later steps never run with a bad value.
[[noreturn]] void raiseBadValue(const QString &what)
{
    raiseError(err::InvalidPropertyValue, kSpreadGridSource, QStringLiteral("无效的属性值: %1").arg(what));
}

// Works on the value's text. Anything that does not parse as a number, or is blank, is returned
// unchanged. With showSep the US English locale adds comma grouping, otherwise the C locale adds
// none. For example, "1234.5" with 2 decimals gives "1,234.50" with showSep and "1234.50" without
// it.
QString formatNumber(const QVariant &raw, int decimals, bool showSep)
{
    bool ok = false;
    const double value = raw.toString().trimmed().toDouble(&ok);
    if (!ok || raw.toString().trimmed().isEmpty())
        return raw.toString();
    static const QLocale grouped(QLocale::English, QLocale::UnitedStates);
    return showSep ? grouped.toString(value, 'f', decimals) : QLocale::c().toString(value, 'f', decimals);
}

// A cell: keeps the value as written and shows it according to the cell type.
class SpreadItem : public QTableWidgetItem
{
public:
    // UserType marks items of this subclass. The grid uses one as its item prototype, so items Qt
    // creates itself are SpreadItems too.
    SpreadItem() : QTableWidgetItem(QTableWidgetItem::UserType) {}
    // Called when the prototype is copied; the copy carries all stored roles.
    QTableWidgetItem *clone() const override { return new SpreadItem(*this); }

    // Only the display text and the alignment of number cells differ from the stored data. The
    // edit role still returns the value as written, which is what cellValue reads. A missing type
    // counts as CellEdit and missing decimals as 2.
    QVariant data(int role) const override
    {
        const int type = QTableWidgetItem::data(TypeRole).isValid() ? QTableWidgetItem::data(TypeRole).toInt()
                                                                    : SpreadGrid::CellEdit;
        if (role == Qt::DisplayRole && type == SpreadGrid::CellNumber) {
            const QVariant places = QTableWidgetItem::data(DecPlacesRole);
            return formatNumber(QTableWidgetItem::data(Qt::DisplayRole), places.isValid() ? places.toInt() : 2,
                                QTableWidgetItem::data(ShowSepRole).toBool());
        }
        // Number cells are right-aligned unless an alignment was set explicitly.
        if (role == Qt::TextAlignmentRole && type == SpreadGrid::CellNumber
            && !QTableWidgetItem::data(Qt::TextAlignmentRole).isValid())
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QTableWidgetItem::data(role);
    }

protected:
    SpreadItem(const SpreadItem &other) = default;
};

// The #rrggbb name of the colour that colorFromVb gives, for use in the style sheet.
QString css(qint32 color)
{
    return colorFromVb(color).name();
}

// A figure wider than its cell is drawn in a smaller font rather than cut to "6,..." : a cut-off
// amount reads as another amount. Down to 70 % of the font; past that it is cut as any text is.
class FittingFiguresDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The width available for the text leaves out the focus-frame margin plus one pixel on each
    // side. With a margin of 1, for example, a 100-pixel cell leaves 96 pixels.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QStyle *style = option->widget ? option->widget->style() : QApplication::style();
        const int margins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option->widget) + 1);
        option->font = SpreadGrid::fittedFigureFont(option->font, option->text, option->rect.width() - margins);
    }

    // A stretched picture covers the whole cell, its span included, over the cell's background.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The base class draws the background, the text and any decoration first, so the stretched
        // picture ends up on top of them.
        QStyledItemDelegate::paint(painter, option, index);
        const QVariant picture = index.data(StretchedPictureRole);
        if (picture.canConvert<QPixmap>())
            painter->drawPixmap(option.rect, picture.value<QPixmap>());
    }
};

} // namespace

// Only text shaped like a figure is shrunk: an optional sign, digits with commas, optional
// decimals and an optional percent sign. The first size tried scales the point size by width /
// needed, then it steps down by 0.25 pt until the text fits. For example, 10 pt text needing 120
// px in 100 px starts at 8.33 pt and gives up below 7 pt, returning the original font.
QFont SpreadGrid::fittedFigureFont(const QFont &font, const QString &text, int width)
{
    static const QRegularExpression figure(QStringLiteral("^\\s*[-+]?[0-9][0-9,]*(\\.[0-9]+)?%?\\s*$"));
    if (text.isEmpty() || width <= 0 || !figure.match(text).hasMatch())
        return font;
    const int needed = QFontMetrics(font).horizontalAdvance(text);
    // A font sized in pixels reports a point size of -1, so it is never shrunk.
    if (needed <= width || font.pointSizeF() <= 0)
        return font;
    QFont smaller = font;
    const double floor = font.pointSizeF() * 0.7;
    for (double size = font.pointSizeF() * width / needed; size >= floor; size -= 0.25) {
        smaller.setPointSizeF(size);
        if (QFontMetrics(smaller).horizontalAdvance(text) <= width)
            return smaller;
    }
    return font;
}

// The default colours: a blue selection with white text, light grey headers with dark grey borders
// and black header text, and silver grid lines.
SpreadGrid::SpreadGrid(QWidget *parent)
    : QTableWidget(parent),
      m_selBack(vbRgb(51, 153, 255)),
      m_selFore(vbRgb(255, 255, 255)),
      m_shadow(vbRgb(240, 240, 240)),
      m_shadowDark(vbRgb(160, 160, 160)),
      m_shadowText(vbRgb(0, 0, 0)),
      m_grid(vbRgb(192, 192, 192))
{
    // Cells that Qt creates on its own, as when the user types into an empty cell, become
    // SpreadItems and so follow the cell types.
    setItemPrototype(new SpreadItem);
    setItemDelegate(new FittingFiguresDelegate(this));
    // A minimum section size of 0 lets a width or height of 0 be set, so a section can be
    // collapsed through the properties.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    setCornerButtonEnabled(false);
    // The corner button is disabled and this label is laid over the corner instead, so that (0, 0)
    // can carry text. The label ignores the mouse and stays hidden until updateGeometries shows
    // it.
    m_corner = new QLabel(this);
    m_corner->setObjectName(QStringLiteral("spreadCorner"));
    m_corner->setAlignment(Qt::AlignCenter);
    m_corner->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_corner->hide();

    // A size the user drags is reported from the pixels from then on.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int) {
        // m_applyingSize is true while SetColWidth or SetRowHeight resizes a section, so only the
        // user's own drags forget the stored size. The map keys are 1-based, hence logical + 1.
        if (!m_applyingSize)
            m_colWidths.remove(logical + 1);
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int) {
        if (!m_applyingSize)
            m_rowHeights.remove(logical + 1);
    });
    // The signals give the column first and are 1-based; a header double-click reports 0 for the
    // header's row or column.
    connect(this, &QTableWidget::cellClicked, this, [this](int r, int c) { emit Click(c + 1, r + 1); });
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) { emit DblClick(c + 1, r + 1); });
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int c) { emit DblClick(c + 1, 0); });
    connect(verticalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int r) { emit DblClick(0, r + 1); });

    // The setters bring the Qt selection, editing, movable-section and frame settings in line with
    // the default property values. If the grid is not yet polished, applyStyle only marks the
    // sheet as pending.
    setOperationMode(OpNormal);
    setAllowColMove(false);
    setAppearance(1);
    applyUserResize();
    applyStyle();
}

SpreadGrid::~SpreadGrid() = default;

// ---- rows, columns and cells ----

void SpreadGrid::setMaxRows(int rows)
{
    if (rows < 0 || rows > kMaxRowsLimit)
        raiseBadValue(QStringLiteral("MaxRows = %1").arg(rows));
    setRowCount(rows);
    // Sizes remembered for rows past the new count are dropped. Keys 0 (the header) and -1 (all
    // rows) stay.
    for (auto it = m_rowHeights.begin(); it != m_rowHeights.end();)
        it = it.key() > rows ? m_rowHeights.erase(it) : std::next(it);
}

void SpreadGrid::setMaxCols(int cols)
{
    if (cols < 0 || cols > kMaxColsLimit)
        raiseBadValue(QStringLiteral("MaxCols = %1").arg(cols));
    setColumnCount(cols);
    // Widths remembered for columns past the new count are dropped; keys 0 and -1 stay.
    for (auto it = m_colWidths.begin(); it != m_colWidths.end();)
        it = it.key() > cols ? m_colWidths.erase(it) : std::next(it);
}

void SpreadGrid::setUnitType(int type)
{
    // Changing the unit resizes nothing. Stored sizes keep the unit they were set in, and
    // reported() converts them when they are read.
    if (type < UnitNormal || type > UnitTwips)
        raiseBadValue(QStringLiteral("UnitType = %1").arg(type));
    m_unitType = type;
}

bool SpreadGrid::inGrid(int col, int row) const
{
    // 0 addresses the headers and the corner, and the counts themselves are the last 1-based
    // numbers; -1 is outside.
    return col >= 0 && row >= 0 && col <= columnCount() && row <= rowCount();
}

void SpreadGrid::checkCell(int col, int row) const
{
    if (!inGrid(col, row))
        raiseRange(QStringLiteral("列 %1, 行 %2 (共 %3 列 %4 行)").arg(col).arg(row).arg(columnCount()).arg(rowCount()));
}

// Row 0 maps to column header items, column 0 to row header items, anything else to a cell; (0, 0)
// gives null. With create, a missing header item gets its number as text, so it reads as it did
// before, and a missing cell becomes a SpreadItem. Callers check the range first.
QTableWidgetItem *SpreadGrid::cellItem(int col, int row, bool create)
{
    QTableWidgetItem *cell = nullptr;
    if (row == 0 && col > 0) {
        cell = horizontalHeaderItem(col - 1);
        if (!cell && create) {
            cell = new QTableWidgetItem(QString::number(col));
            setHorizontalHeaderItem(col - 1, cell);
        }
    } else if (col == 0 && row > 0) {
        cell = verticalHeaderItem(row - 1);
        if (!cell && create) {
            cell = new QTableWidgetItem(QString::number(row));
            setVerticalHeaderItem(row - 1, cell);
        }
    } else if (col > 0 && row > 0) {
        cell = item(row - 1, col - 1);
        if (!cell && create) {
            cell = new SpreadItem;
            setItem(row - 1, col - 1, cell);
        }
    }
    return cell;
}

const QTableWidgetItem *SpreadGrid::cellItem(int col, int row) const
{
    // This overload passes create = false, so the shared lookup never adds an item.
    return const_cast<SpreadGrid *>(this)->cellItem(col, row, false);
}

void SpreadGrid::SetText(int col, int row, const QVariant &value)
{
    checkCell(col, row);
    // The corner's text lives in the label, and updateGeometries then widens the row header to fit
    // it.
    if (col == 0 && row == 0) {
        m_corner->setText(value.toString());
        updateGeometries();
        return;
    }
    // A null value is stored as an empty string, so the cell exists but shows nothing.
    cellItem(col, row, true)->setData(Qt::DisplayRole, value.isNull() ? QString() : value);
}

bool SpreadGrid::GetText(int col, int row, QVariant &value) const
{
    // Out-of-range numbers give false and an invalid value instead of raising an error, unlike
    // SetText.
    if (!inGrid(col, row)) {
        value = QVariant();
        return false;
    }
    value = cellText(col, row);
    return true;
}

QVariant SpreadGrid::cellValue(int col, int row) const
{
    if (!inGrid(col, row))
        return {};
    if (col == 0 && row == 0)
        return m_corner->text();
    const QTableWidgetItem *cell = cellItem(col, row);
    if (!cell) {
        // Headers without own text show their numbers.
        if (row == 0 || col == 0)
            return QString::number(row == 0 ? col : row);
        return {};
    }
    // The edit role returns the value as written, not the formatted number: a number cell holding
    // "1234.5" returns "1234.5" whatever its decimals.
    return cell->data(Qt::EditRole);
}

QString SpreadGrid::cellText(int col, int row) const
{
    return cellValue(col, row).toString();
}

QString SpreadGrid::displayedText(int col, int row) const
{
    if (!inGrid(col, row))
        return {};
    const QTableWidgetItem *cell = cellItem(col, row);
    if (!cell || (col == 0 && row == 0))
        return cellText(col, row);
    // The display role goes through SpreadItem::data, so a number cell returns its formatted text,
    // for example "1,234.50".
    return cell->data(Qt::DisplayRole).toString();
}

QString SpreadGrid::cornerText() const
{
    return m_corner->text();
}

void SpreadGrid::DeleteRows(int row, int count)
{
    // Removes count rows and then appends as many empty rows at the end, so the row count stays
    // the same.
    if (row < 1 || row > rowCount() || count < 0)
        raiseRange(QStringLiteral("DeleteRows(%1, %2)").arg(row).arg(count));
    // count is cut to the rows from row to the last one: deleting 5 at row 9 of 10 removes 2.
    count = qMin(count, rowCount() - row + 1);
    if (count == 0)
        return;
    const int total = rowCount();
    for (int i = 0; i < count; ++i)
        removeRow(row - 1);
    for (int i = 0; i < count; ++i)
        insertRow(rowCount());
    // Heights remembered for the deleted rows are dropped, and those below move up by count. Keys
    // 0 and -1 are below any row, so they stay.
    QHash<int, Size> moved;
    for (auto it = m_rowHeights.cbegin(); it != m_rowHeights.cend(); ++it) {
        if (it.key() < row)
            moved.insert(it.key(), it.value());
        else if (it.key() >= row + count)
            moved.insert(it.key() - count, it.value());
    }
    m_rowHeights = moved;
    Q_ASSERT(rowCount() == total);
    Q_UNUSED(total);
}

void SpreadGrid::InsertRows(int row, int count)
{
    // row may be one past the last row, which appends. The sum is computed in 64 bits, so a huge
    // count cannot wrap past the limit.
    if (row < 1 || row > rowCount() + 1 || count < 0 || qint64(rowCount()) + count > kMaxRowsLimit)
        raiseRange(QStringLiteral("InsertRows(%1, %2)").arg(row).arg(count));
    for (int i = 0; i < count; ++i)
        insertRow(row - 1);
    QHash<int, Size> moved;
    // Heights at or after the insertion point move down by count. For example, inserting 2 at row
    // 2 moves the height stored for row 3 to row 5; keys 0 and -1 keep theirs.
    for (auto it = m_rowHeights.cbegin(); it != m_rowHeights.cend(); ++it)
        moved.insert(it.key() >= row ? it.key() + count : it.key(), it.value());
    m_rowHeights = moved;
}

void SpreadGrid::SetActiveCell(int col, int row)
{
    // Only real cells can be made current; the headers (0) raise an error.
    if (col < 1 || row < 1 || col > columnCount() || row > rowCount())
        raiseRange(QStringLiteral("SetActiveCell(%1, %2)").arg(col).arg(row));
    setCurrentCell(row - 1, col - 1);
}

void SpreadGrid::ClearText()
{
    // Removes the cell items, and with them their types, colours and pictures. The header items,
    // the corner text and the remembered sizes stay.
    clearContents();
}

void SpreadGrid::SetCellPicture(int col, int row, const QPixmap &picture, bool stretch)
{
    checkCell(col, row);
    // The corner has no item, so for (0, 0) nothing is stored.
    if (QTableWidgetItem *cell = cellItem(col, row, true)) {
        // A stretched picture is kept under StretchedPictureRole and drawn by the delegate over
        // the whole cell; otherwise it is the decoration Qt draws beside the text. Each call
        // clears the other role, and a null picture clears both.
        const QVariant shown = picture.isNull() ? QVariant() : QVariant(picture);
        cell->setData(Qt::DecorationRole, stretch ? QVariant() : shown);
        cell->setData(StretchedPictureRole, stretch ? shown : QVariant());
    }
}

void SpreadGrid::AddCellSpan(int col, int row, int cols, int rows)
{
    // The whole span must fit inside the grid: 3 columns from column 4, for example, need at least
    // 6 columns.
    if (col < 1 || row < 1 || cols < 1 || rows < 1 || col + cols - 1 > columnCount() || row + rows - 1 > rowCount())
        raiseRange(QStringLiteral("AddCellSpan(%1, %2, %3, %4)").arg(col).arg(row).arg(cols).arg(rows));
    setSpan(row - 1, col - 1, rows, cols);
}

// ---- sizes ----

double SpreadGrid::toPixels(double value, int unit, Axis axis) const
{
    // Twips use the screen's twips per pixel. Horizontal sizes in the other units count widths of
    // the digit 0 in the grid's font. Vertical ones count points, at 96 DPI for UnitVga and at the
    // screen's DPI otherwise; for example, a height of 12 at 120 DPI gives 20 pixels.
    const ScreenMetrics metrics = ScreenMetrics::current();
    if (unit == UnitTwips)
        return value / (axis == Horizontal ? metrics.twipsPerPixelX() : metrics.twipsPerPixelY());
    if (axis == Horizontal)
        return value * QFontMetricsF(font()).horizontalAdvance(QLatin1Char('0'));
    const double dpi = unit == UnitVga ? 96.0 : metrics.dpiY();
    return value * dpi / 72.0;   // points
}

double SpreadGrid::fromPixels(double pixels, int unit, Axis axis) const
{
    // The pixel size of one unit inverts toPixels; a zero-width digit gives 0 instead of a
    // division by zero.
    const double one = toPixels(1.0, unit, axis);
    return one > 0 ? pixels / one : 0.0;
}

double SpreadGrid::reported(const Size &size, Axis axis) const
{
    // A size asked for in the unit it was set in comes back exactly, without a round trip through
    // whole pixels.
    if (size.unit == m_unitType)
        return size.value;
    return fromPixels(toPixels(size.value, size.unit, axis), m_unitType, axis);
}

void SpreadGrid::SetRowHeight(int row, double height)
{
    // Row -1 sets every row and the default for new rows, row 0 sets the column header's height,
    // and any other number sets that row.
    if (row < -1 || row > rowCount())
        raiseRange(QStringLiteral("RowHeight(%1)").arg(row));
    if (!std::isfinite(height) || height < 0)
        raiseBadValue(QStringLiteral("RowHeight = %1").arg(height));
    // The cap at 100000 pixels keeps the rounded value inside int.
    const int px = int(std::lround(qMin(toPixels(height, m_unitType, Vertical), 100000.0)));
    // Keeps the sectionResized handler from dropping the value stored below; the flag is restored
    // when the function returns.
    const QScopedValueRollback guard(m_applyingSize, true);
    if (row == -1) {
        verticalHeader()->setDefaultSectionSize(px);
        for (int r = 0; r < rowCount(); ++r)
            setRowHeight(r, px);
        // Only rows 1 and up are dropped, so a header height set earlier stays.
        for (auto it = m_rowHeights.begin(); it != m_rowHeights.end();)
            it = it.key() > 0 ? m_rowHeights.erase(it) : std::next(it);
    } else if (row == 0) {
        horizontalHeader()->setFixedHeight(px);
    } else {
        setRowHeight(row - 1, px);
    }
    // Stored in the current unit so that RowHeight can report the value exactly as it was set.
    m_rowHeights.insert(row, Size{height, m_unitType});
    updateGeometries();
}

double SpreadGrid::RowHeight(int row) const
{
    if (row < -1 || row > rowCount())
        raiseRange(QStringLiteral("RowHeight(%1)").arg(row));
    // The lookup order is: a value stored for this row; for row 0, the header's size hint (0 when
    // hidden); the all-rows value; then the pixels on screen converted to the current unit.
    if (m_rowHeights.contains(row))
        return reported(m_rowHeights.value(row), Vertical);
    if (row == 0)
        return fromPixels(horizontalHeader()->isHidden() ? 0 : horizontalHeader()->sizeHint().height(), m_unitType,
                          Vertical);
    if (row > 0 && m_rowHeights.contains(-1))
        return reported(m_rowHeights.value(-1), Vertical);
    const int px = row > 0 ? rowHeight(row - 1) : verticalHeader()->defaultSectionSize();
    return fromPixels(px, m_unitType, Vertical);
}

void SpreadGrid::SetColWidth(int col, double width)
{
    // Column -1 sets every column and the default for new columns, column 0 the row header's
    // width, and any other number that column.
    if (col < -1 || col > columnCount())
        raiseRange(QStringLiteral("ColWidth(%1)").arg(col));
    if (!std::isfinite(width) || width < 0)
        raiseBadValue(QStringLiteral("ColWidth = %1").arg(width));
    const int px = int(std::lround(qMin(toPixels(width, m_unitType, Horizontal), 100000.0)));
    const QScopedValueRollback guard(m_applyingSize, true);
    if (col == -1) {
        horizontalHeader()->setDefaultSectionSize(px);
        for (int c = 0; c < columnCount(); ++c)
            setColumnWidth(c, px);
        // Only columns 1 and up are dropped, so a row-header width set earlier stays.
        for (auto it = m_colWidths.begin(); it != m_colWidths.end();)
            it = it.key() > 0 ? m_colWidths.erase(it) : std::next(it);
    } else if (col == 0) {
        // Once key 0 is stored, updateGeometries stops widening the row header for the corner
        // text.
        verticalHeader()->setFixedWidth(px);
    } else {
        setColumnWidth(col - 1, px);
    }
    m_colWidths.insert(col, Size{width, m_unitType});
    updateGeometries();
}

double SpreadGrid::ColWidth(int col) const
{
    if (col < -1 || col > columnCount())
        raiseRange(QStringLiteral("ColWidth(%1)").arg(col));
    // Same lookup order as RowHeight, with the row header's size hint for column 0.
    if (m_colWidths.contains(col))
        return reported(m_colWidths.value(col), Horizontal);
    if (col == 0)
        return fromPixels(verticalHeader()->isHidden() ? 0 : verticalHeader()->sizeHint().width(), m_unitType,
                          Horizontal);
    if (col > 0 && m_colWidths.contains(-1))
        return reported(m_colWidths.value(-1), Horizontal);
    const int px = col > 0 ? columnWidth(col - 1) : horizontalHeader()->defaultSectionSize();
    return fromPixels(px, m_unitType, Horizontal);
}

// ---- look ----

void SpreadGrid::setAllowColMove(bool allow)
{
    m_allowColMove = allow;
    // Lets the user drag column headers to reorder the columns.
    horizontalHeader()->setSectionsMovable(allow);
}

void SpreadGrid::setAppearance(int appearance)
{
    if (appearance < 0 || appearance > 2)
        raiseBadValue(QStringLiteral("Appearance = %1").arg(appearance));
    m_appearance = appearance;
    // 0 gives a flat plain box; 1 and 2 give the same sunken styled panel.
    if (appearance == 0) {
        setFrameShape(QFrame::Box);
        setFrameShadow(QFrame::Plain);
    } else {
        setFrameShape(QFrame::StyledPanel);
        setFrameShadow(QFrame::Sunken);
    }
}

void SpreadGrid::setOperationMode(int mode)
{
    // Each mode sets the selection unit, the selection mode and whether the user may edit. An
    // unknown mode raises an error before m_operationMode changes.
    switch (mode) {
    case OpNormal:
        setSelectionBehavior(SelectItems);
        setSelectionMode(ExtendedSelection);
        setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed);
        break;
    case OpReadOnly:
        setSelectionBehavior(SelectItems);
        setSelectionMode(SingleSelection);
        setEditTriggers(NoEditTriggers);
        break;
    case OpRowMode:
        setSelectionBehavior(SelectRows);
        setSelectionMode(SingleSelection);
        setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed);
        break;
    case OpSingleSelect:
        setSelectionBehavior(SelectRows);
        setSelectionMode(SingleSelection);
        setEditTriggers(NoEditTriggers);
        break;
    case OpMultiSelect:
        setSelectionBehavior(SelectRows);
        setSelectionMode(MultiSelection);
        setEditTriggers(NoEditTriggers);
        break;
    case OpExtendedSelect:
        setSelectionBehavior(SelectRows);
        setSelectionMode(ExtendedSelection);
        setEditTriggers(NoEditTriggers);
        break;
    default:
        raiseBadValue(QStringLiteral("OperationMode = %1").arg(mode));
    }
    m_operationMode = mode;
}

void SpreadGrid::setSelBackColor(qint32 color)
{
    // Each colour setter stores the value and then rebuilds the sheet, or defers it until the
    // first polish.
    m_selBack = color;
    applyStyle();
}

void SpreadGrid::setSelForeColor(qint32 color)
{
    m_selFore = color;
    applyStyle();
}

void SpreadGrid::setShadowColor(qint32 color)
{
    m_shadow = color;
    applyStyle();
}

void SpreadGrid::setShadowDark(qint32 color)
{
    m_shadowDark = color;
    applyStyle();
}

void SpreadGrid::setShadowText(qint32 color)
{
    m_shadowText = color;
    applyStyle();
}

void SpreadGrid::setGridColor(qint32 color)
{
    m_grid = color;
    applyStyle();
}

void SpreadGrid::setUserResize(int mode)
{
    if (mode < 0 || mode > 3)
        raiseBadValue(QStringLiteral("UserResize = %1").arg(mode));
    // Bit 1 lets the user resize columns and bit 2 rows, so 3 allows both and 0 neither.
    m_userResize = mode;
    applyUserResize();
}

void SpreadGrid::applyUserResize()
{
    // Also run from the constructor, so the headers start with the resize modes of the default
    // m_userResize.
    horizontalHeader()->setSectionResizeMode((m_userResize & 1) ? QHeaderView::Interactive : QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode((m_userResize & 2) ? QHeaderView::Interactive : QHeaderView::Fixed);
}

bool SpreadGrid::displayRowHeaders() const
{
    return !verticalHeader()->isHidden();
}

void SpreadGrid::setDisplayRowHeaders(bool show)
{
    verticalHeader()->setHidden(!show);
    // Re-runs the layout so the corner label follows the header's visibility.
    updateGeometries();
}

bool SpreadGrid::displayColHeaders() const
{
    return !horizontalHeader()->isHidden();
}

void SpreadGrid::setDisplayColHeaders(bool show)
{
    horizontalHeader()->setHidden(!show);
    updateGeometries();
}

// Building and applying the style sheet repolishes the grid and every child (headers, viewport, scroll
// bars), which costs more than anything else in a grid's set-up. Until the grid is first polished
// (shown, grabbed or asked for a size hint) nothing is drawn with it, so the colours set up to then are
// applied once, at the polish; after that each change is applied at once.
void SpreadGrid::applyStyle()
{
    if (!testAttribute(Qt::WA_WState_Polished)) {
        m_stylePending = true;
        return;
    }
    m_stylePending = false;
    setStyleSheet(styleSheetText());
}

QString SpreadGrid::styleSheetText() const
{
    // %4 adds a background for the whole grid only when m_gridBack is 0 or more. The header text
    // colour (%6) also colours the corner label, and %7 draws the header borders.
    return QStringLiteral(
               "QTableView { gridline-color: %1; selection-background-color: %2; selection-color: %3;%4 }\n"
               "QHeaderView::section { background-color: %5; color: %6; border: 0px;"
               " border-right: 1px solid %7; border-bottom: 1px solid %7; padding: 0px 2px; }\n"
               "QTableCornerButton::section { background-color: %5; border: 0px;"
               " border-right: 1px solid %7; border-bottom: 1px solid %7; }\n"
               "QLabel#spreadCorner { color: %6; background: transparent; }\n")
        .arg(css(m_grid), css(m_selBack), css(m_selFore),
             m_gridBack >= 0 ? QStringLiteral(" background-color: %1;").arg(css(qint32(m_gridBack))) : QString(),
             css(m_shadow), css(m_shadowText), css(m_shadowDark));
}

bool SpreadGrid::event(QEvent *e)
{
    // Before the base class polishes the grid with its style, so that it polishes once, with the sheet.
    if (e->type() == QEvent::Polish && m_stylePending) {
        m_stylePending = false;
        setStyleSheet(styleSheetText());
    }
    return QTableWidget::event(e);
}

void SpreadGrid::updateGeometries()
{
    // The row headers are at least as wide as the corner's text, unless their width was set.
    if (m_corner && !m_colWidths.contains(0)) {
        // Eight pixels wider than the corner's text; an empty text sets the minimum back to 0.
        const int wanted = m_corner->text().isEmpty()
            ? 0
            : m_corner->fontMetrics().horizontalAdvance(m_corner->text()) + 8;
        if (verticalHeader()->minimumWidth() != wanted)
            verticalHeader()->setMinimumWidth(wanted);
    }
    // The base class lays out the headers first, so their sizes are current when the label is
    // placed.
    QTableWidget::updateGeometries();
    if (!m_corner)
        return;
    // The label shows only when it has text and both headers are visible. It sits inside the frame
    // over the place where the headers cross, and is raised above them.
    const bool show = !m_corner->text().isEmpty() && !verticalHeader()->isHidden() && !horizontalHeader()->isHidden();
    m_corner->setVisible(show);
    if (show) {
        const int f = frameWidth();
        m_corner->setGeometry(f, f, verticalHeader()->width(), horizontalHeader()->height());
        m_corner->raise();
    }
}

// ---- the current cell or block ----

QList<int> SpreadGrid::targetRange(int first, int second, int max) const
{
    // In block mode the range runs from first to second in either order; otherwise it is just
    // first. -1 in either number stands for 1..max. For example, a block from 5 to 3 gives 3, 4,
    // 5. A number below 0 or above max raises an error; 0 is kept and means the header.
    QList<int> result;
    int from = first;
    int to = m_blockMode ? second : first;
    if (from == -1 || to == -1) {
        from = 1;
        to = max;
    }
    if (from > to)
        std::swap(from, to);
    if (from < 0 || to > max)
        raiseRange(QStringLiteral("%1..%2").arg(from).arg(to));
    for (int i = from; i <= to; ++i)
        result.append(i);
    return result;
}

QList<QPair<int, int>> SpreadGrid::targetCells() const
{
    // Gives (column, row) pairs for the real cells of the block. Header numbers are dropped, so
    // the block setters never change header items.
    QList<QPair<int, int>> cells;
    const QList<int> cols = targetRange(m_col, m_col2, columnCount());
    const QList<int> rows = targetRange(m_row, m_row2, rowCount());
    for (int r : rows) {
        for (int c : cols) {
            if (r > 0 && c > 0)
                cells.append({c, r});
        }
    }
    return cells;
}

template<typename F>
void SpreadGrid::applyToBlock(F &&f)
{
    // Creates missing items so that empty cells can be styled; a block over all columns and rows
    // creates an item for every cell.
    for (const auto &cell : targetCells())
        f(cellItem(cell.first, cell.second, true));
}

QVariant SpreadGrid::currentCellData(int role) const
{
    // Reads only the first cell of the target, with -1 counting as 1. An empty cell or a position
    // outside the grid gives an invalid value, and the callers fall back to their defaults.
    const int c = m_col == -1 ? 1 : m_col;
    const int r = m_row == -1 ? 1 : m_row;
    if (!inGrid(c, r))
        return {};
    const QTableWidgetItem *cell = cellItem(c, r);
    return cell ? cell->data(role) : QVariant();
}

QString SpreadGrid::targetText() const
{
    // m_col and m_row are used as they are: -1 is outside the grid, so the text is empty.
    return cellText(m_col, m_row);
}

void SpreadGrid::setTargetText(const QString &text)
{
    // Goes through SetText, so (0, 0) sets the corner and numbers outside the grid raise an error.
    SetText(m_col, m_row, text);
}

bool SpreadGrid::colHidden() const
{
    // Column 0 means the row header, whose visibility is reported; -1 reads column 1.
    if (m_col == 0)
        return verticalHeader()->isHidden();
    const int c = m_col == -1 ? 1 : m_col;
    return c >= 1 && c <= columnCount() && isColumnHidden(c - 1);
}

void SpreadGrid::setColHidden(bool hidden)
{
    // A 0 in the range hides or shows the row header; the other numbers hide grid columns.
    for (int c : targetRange(m_col, m_col2, columnCount())) {
        if (c == 0)
            verticalHeader()->setHidden(hidden);
        else
            setColumnHidden(c - 1, hidden);
    }
    updateGeometries();
}

bool SpreadGrid::rowHidden() const
{
    // Row 0 means the column header; -1 reads row 1.
    if (m_row == 0)
        return horizontalHeader()->isHidden();
    const int r = m_row == -1 ? 1 : m_row;
    return r >= 1 && r <= rowCount() && isRowHidden(r - 1);
}

void SpreadGrid::setRowHidden(bool hidden)
{
    // A 0 in the range hides or shows the column header; the other numbers hide grid rows.
    for (int r : targetRange(m_row, m_row2, rowCount())) {
        if (r == 0)
            horizontalHeader()->setHidden(hidden);
        else
            QTableWidget::setRowHidden(r - 1, hidden);
    }
    updateGeometries();
}

qint32 SpreadGrid::backColor() const
{
    const QVariant v = currentCellData(Qt::BackgroundRole);
    if (v.isValid())
        return vbFromColor(v.value<QBrush>().color());
    // Without a cell colour this falls back to the grid background, then to the palette's base
    // colour.
    return m_gridBack >= 0 ? qint32(m_gridBack) : vbFromColor(palette().color(QPalette::Base));
}

void SpreadGrid::setBackColor(qint32 color)
{
    if (m_col == -1 && m_row == -1) {
        // A value with the top bit set is stored as the plain colour colorFromVb resolves it to;
        // other values are stored as given. The sheet and backColor use m_gridBack only when it is
        // 0 or more.
        m_gridBack = quint32(color) & 0x80000000u ? qint64(vbFromColor(colorFromVb(color))) : qint64(color);
        applyStyle();
        return;
    }
    const QBrush brush(colorFromVb(color));
    // Any other target sets a brush on each cell of the block, creating the cells as needed.
    applyToBlock([&](QTableWidgetItem *cell) { cell->setBackground(brush); });
}

qint32 SpreadGrid::foreColor() const
{
    const QVariant v = currentCellData(Qt::ForegroundRole);
    // Without a cell colour this reports the palette's text colour.
    return v.isValid() ? vbFromColor(v.value<QBrush>().color()) : vbFromColor(palette().color(QPalette::Text));
}

void SpreadGrid::setForeColor(qint32 color)
{
    const QBrush brush(colorFromVb(color));
    applyToBlock([&](QTableWidgetItem *cell) { cell->setForeground(brush); });
}

bool SpreadGrid::fontBold() const
{
    const QVariant v = currentCellData(Qt::FontRole);
    return v.isValid() ? v.value<QFont>().bold() : font().bold();
}

void SpreadGrid::setFontBold(bool bold)
{
    applyToBlock([&](QTableWidgetItem *cell) {
        // A cell without a font of its own starts from the grid's font, so only its boldness
        // changes.
        QFont f = cell->data(Qt::FontRole).isValid() ? cell->font() : font();
        f.setBold(bold);
        cell->setFont(f);
    });
}

int SpreadGrid::typeHAlign() const
{
    // A number cell without its own alignment reads 1, because SpreadItem::data reports right
    // alignment for it.
    const int align = currentCellData(Qt::TextAlignmentRole).toInt();
    if (align & Qt::AlignRight)
        return 1;
    if (align & Qt::AlignHCenter)
        return 2;
    return 0;
}

void SpreadGrid::setTypeHAlign(int align)
{
    Qt::Alignment a;
    switch (align) {
    case 0: a = Qt::AlignLeft; break;
    case 1: a = Qt::AlignRight; break;
    case 2: a = Qt::AlignHCenter; break;
    default: raiseBadValue(QStringLiteral("TypeHAlign = %1").arg(align));
    }
    // Vertical centring is always added to the chosen horizontal alignment.
    applyToBlock([&](QTableWidgetItem *cell) { cell->setTextAlignment(a | Qt::AlignVCenter); });
}

int SpreadGrid::cellType() const
{
    const QVariant v = currentCellData(TypeRole);
    return v.isValid() ? v.toInt() : CellEdit;
}

void SpreadGrid::setCellType(int type)
{
    // The type is stored under TypeRole, which SpreadItem::data reads to format number cells.
    if (type != CellEdit && type != CellStaticText && type != CellNumber)
        raiseBadValue(QStringLiteral("CellType = %1").arg(type));
    applyToBlock([&](QTableWidgetItem *cell) {
        cell->setData(TypeRole, type);
        // Static text and number cells are not edited in place by the user.
        if (type == CellEdit)
            cell->setFlags(cell->flags() | Qt::ItemIsEditable);
        else
            cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
    });
}

int SpreadGrid::typeNumberDecPlaces() const
{
    const QVariant v = currentCellData(DecPlacesRole);
    return v.isValid() ? v.toInt() : 2;
}

void SpreadGrid::setTypeNumberDecPlaces(int places)
{
    // Allows 0 to 15 decimals; unset cells use 2, the same default as SpreadItem::data.
    if (places < 0 || places > 15)
        raiseBadValue(QStringLiteral("TypeNumberDecPlaces = %1").arg(places));
    applyToBlock([&](QTableWidgetItem *cell) { cell->setData(DecPlacesRole, places); });
}

bool SpreadGrid::typeNumberShowSep() const
{
    return currentCellData(ShowSepRole).toBool();
}

void SpreadGrid::setTypeNumberShowSep(bool show)
{
    applyToBlock([&](QTableWidgetItem *cell) { cell->setData(ShowSepRole, show); });
}

double SpreadGrid::typeNumberMin() const
{
    const QVariant v = currentCellData(MinRole);
    // Unset cells report -99999999.99, and typeNumberMax reports 99999999.99.
    return v.isValid() ? v.toDouble() : -99999999.99;
}

void SpreadGrid::setTypeNumberMin(double min)
{
    applyToBlock([&](QTableWidgetItem *cell) { cell->setData(MinRole, min); });
}

double SpreadGrid::typeNumberMax() const
{
    const QVariant v = currentCellData(MaxRole);
    return v.isValid() ? v.toDouble() : 99999999.99;
}

void SpreadGrid::setTypeNumberMax(double max)
{
    applyToBlock([&](QTableWidgetItem *cell) { cell->setData(MaxRole, max); });
}

// ---- position ----

int SpreadGrid::topRow() const
{
    if (rowCount() == 0)
        return 0;
    // rowAt(0) is the row at the top of the viewport. -1 reports row 1, and an empty grid reports
    // 0.
    const int r = rowAt(0);
    return r >= 0 ? r + 1 : 1;
}

void SpreadGrid::setTopRow(int row)
{
    if (row < 1 || row > rowCount())
        raiseRange(QStringLiteral("TopRow = %1").arg(row));
    // Keeps the current column, or column 0 when there is none. With no columns there is no index
    // to scroll to, so nothing happens.
    const int c = qMax(0, currentColumn());
    if (columnCount() == 0)
        return;
    scrollTo(model()->index(row - 1, c), PositionAtTop);
}

int SpreadGrid::activeRow() const
{
    if (rowCount() == 0)
        return 0;
    // The 1-based current row; with no current cell it is 1, and with no rows 0.
    return currentRow() >= 0 ? currentRow() + 1 : 1;
}

int SpreadGrid::activeCol() const
{
    if (columnCount() == 0)
        return 0;
    // The 1-based current column; with no current cell it is 1, and with no columns 0.
    return currentColumn() >= 0 ? currentColumn() + 1 : 1;
}

} // namespace qv::platform

#include "moc_spreadgrid.cpp"

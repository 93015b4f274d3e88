// The console's data grid: cells addressed by 1-based column and row, with row 0 the column
// headers and column 0 the row headers, sizes in characters and points (or, with UnitType 2, in
// twips, as the information board's grids measure), and the look set property by property by name (selection, grid line and header
// colours, operation mode, user resizing). Colours are numbers r + g*256 + b*65536.
// Cell properties (colours, cell type, alignment, hiding) apply to the cell at Col/Row, or to the
// block Col..Col2 x Row..Row2 while BlockMode is on; -1 in Col or Row means every column or row.
#pragma once

#include <QHash>
#include <QTableWidget>
#include <QVariant>

class QLabel;

namespace qv::platform {

class SpreadGrid : public QTableWidget
{
    Q_OBJECT
    Q_PROPERTY(int MaxRows READ maxRows WRITE setMaxRows)
    Q_PROPERTY(int MaxCols READ maxCols WRITE setMaxCols)
    // 0 normal (default: widths in characters of the grid's font, heights in points), 2 twips.
    Q_PROPERTY(int UnitType READ unitType WRITE setUnitType)

    // Look.
    Q_PROPERTY(bool AllowColMove READ allowColMove WRITE setAllowColMove)
    Q_PROPERTY(int Appearance READ appearance WRITE setAppearance)           // 0 flat, 1 sunken 3D
    // Kept with the grid; they concern editing in place and button cells, which the console's
    // grids do not use (an edit ends as the view's editor ends it).
    Q_PROPERTY(int EditEnterAction READ editEnterAction WRITE setEditEnterAction)
    Q_PROPERTY(bool EditModeReplace READ editModeReplace WRITE setEditModeReplace)
    Q_PROPERTY(int ButtonDrawMode READ buttonDrawMode WRITE setButtonDrawMode)
    // 0 normal (cells edited in place), 1 read only, 2 row mode, 3 single selection of whole rows,
    // read only, 4 multiple rows, 5 extended row selection.
    Q_PROPERTY(int OperationMode READ operationMode WRITE setOperationMode)
    Q_PROPERTY(qint32 SelBackColor READ selBackColor WRITE setSelBackColor)
    Q_PROPERTY(qint32 SelForeColor READ selForeColor WRITE setSelForeColor)
    Q_PROPERTY(qint32 ShadowColor READ shadowColor WRITE setShadowColor)     // header background
    Q_PROPERTY(qint32 ShadowDark READ shadowDark WRITE setShadowDark)        // header edge lines
    Q_PROPERTY(qint32 ShadowText READ shadowText WRITE setShadowText)        // header text
    Q_PROPERTY(qint32 GridColor READ gridColor WRITE setGridColor)
    Q_PROPERTY(int UserResize READ userResize WRITE setUserResize)           // bit 1 columns, bit 2 rows
    Q_PROPERTY(bool DisplayRowHeaders READ displayRowHeaders WRITE setDisplayRowHeaders)
    Q_PROPERTY(bool DisplayColHeaders READ displayColHeaders WRITE setDisplayColHeaders)

    // Current cell or block for the cell properties below.
    Q_PROPERTY(int Col READ targetCol WRITE setTargetCol)
    Q_PROPERTY(int Row READ targetRow WRITE setTargetRow)
    Q_PROPERTY(int Col2 READ targetCol2 WRITE setTargetCol2)
    Q_PROPERTY(int Row2 READ targetRow2 WRITE setTargetRow2)
    Q_PROPERTY(bool BlockMode READ blockMode WRITE setBlockMode)
    Q_PROPERTY(QString Text READ targetText WRITE setTargetText)
    Q_PROPERTY(bool ColHidden READ colHidden WRITE setColHidden)
    Q_PROPERTY(bool RowHidden READ rowHidden WRITE setRowHidden)
    Q_PROPERTY(qint32 BackColor READ backColor WRITE setBackColor)
    Q_PROPERTY(qint32 ForeColor READ foreColor WRITE setForeColor)
    Q_PROPERTY(bool FontBold READ fontBold WRITE setFontBold)
    Q_PROPERTY(int TypeHAlign READ typeHAlign WRITE setTypeHAlign)           // 0 left, 1 right, 2 centre
    Q_PROPERTY(int CellType READ cellType WRITE setCellType)                 // 1 edit, 5 static, 13 number
    Q_PROPERTY(int TypeNumberDecPlaces READ typeNumberDecPlaces WRITE setTypeNumberDecPlaces)
    Q_PROPERTY(bool TypeNumberShowSep READ typeNumberShowSep WRITE setTypeNumberShowSep)
    // The range of a number cell, kept with the cell (values outside it are shown as they are).
    Q_PROPERTY(double TypeNumberMin READ typeNumberMin WRITE setTypeNumberMin)
    Q_PROPERTY(double TypeNumberMax READ typeNumberMax WRITE setTypeNumberMax)

    // Position.
    Q_PROPERTY(int TopRow READ topRow WRITE setTopRow)
    Q_PROPERTY(int ActiveRow READ activeRow)
    Q_PROPERTY(int ActiveCol READ activeCol)

public:
    enum UnitTypes { UnitNormal = 0, UnitVga = 1, UnitTwips = 2 };
    enum OperationModes { OpNormal = 0, OpReadOnly = 1, OpRowMode = 2, OpSingleSelect = 3, OpMultiSelect = 4,
                          OpExtendedSelect = 5 };
    enum CellTypes { CellEdit = 1, CellStaticText = 5, CellNumber = 13 };

    explicit SpreadGrid(QWidget *parent = nullptr);
    // The font a figure (digits, separators, a sign, a point) is drawn in to fit the given width:
    // smaller where it is too wide, by no more than 30 %; the font itself for any other text.
    static QFont fittedFigureFont(const QFont &font, const QString &text, int width);
    ~SpreadGrid() override;

    int maxRows() const { return rowCount(); }
    void setMaxRows(int rows);
    int maxCols() const { return columnCount(); }
    void setMaxCols(int cols);
    int unitType() const { return m_unitType; }
    void setUnitType(int type);

    // Cells. Column 0 / row 0 are the headers, (0, 0) the corner. ComError 5 outside the grid.
    Q_INVOKABLE void SetText(int col, int row, const QVariant &value);
    // The cell's value as text into value; False (and Empty) outside the grid.
    Q_INVOKABLE bool GetText(int col, int row, QVariant &value) const;
    Q_INVOKABLE QString cellText(int col, int row) const;   // "" outside the grid
    Q_INVOKABLE QVariant cellValue(int col, int row) const; // the value as written
    Q_INVOKABLE QString displayedText(int col, int row) const; // as shown (number cells formatted)

    // Sizes in the grid's unit (normal unless UnitType says twips). Row 0 is the column
    // header's height, column 0 the row header's width; -1 sets every row or column.
    Q_INVOKABLE double RowHeight(int row) const;
    Q_INVOKABLE void RowHeight(int row, double height) { SetRowHeight(row, height); }
    Q_INVOKABLE void SetRowHeight(int row, double height);
    Q_INVOKABLE double ColWidth(int col) const;
    Q_INVOKABLE void ColWidth(int col, double width) { SetColWidth(col, width); }
    Q_INVOKABLE void SetColWidth(int col, double width);

    // Deletes count rows from row on; the rows below move up and blank rows fill the end, so
    // MaxRows stays as it was.
    Q_INVOKABLE void DeleteRows(int row, int count);
    // Inserts count blank rows before row; MaxRows grows by count.
    Q_INVOKABLE void InsertRows(int row, int count);
    Q_INVOKABLE void SetActiveCell(int col, int row);
    // Clears the text of every cell (headers keep theirs).
    Q_INVOKABLE void ClearText();
    // A picture shown in a cell (a null picture removes it): at its own size beside the text, or
    // stretched over the whole cell, its span included.
    Q_INVOKABLE void SetCellPicture(int col, int row, const QPixmap &picture, bool stretch = false);
    // One cell spanning cols x rows cells from (col, row).
    Q_INVOKABLE void AddCellSpan(int col, int row, int cols, int rows);

    // Look.
    bool allowColMove() const { return m_allowColMove; }
    void setAllowColMove(bool allow);
    int appearance() const { return m_appearance; }
    void setAppearance(int appearance);
    int editEnterAction() const { return m_editEnterAction; }
    void setEditEnterAction(int action) { m_editEnterAction = action; }
    bool editModeReplace() const { return m_editModeReplace; }
    void setEditModeReplace(bool replace) { m_editModeReplace = replace; }
    int buttonDrawMode() const { return m_buttonDrawMode; }
    void setButtonDrawMode(int mode) { m_buttonDrawMode = mode; }
    int operationMode() const { return m_operationMode; }
    void setOperationMode(int mode);
    qint32 selBackColor() const { return m_selBack; }
    void setSelBackColor(qint32 color);
    qint32 selForeColor() const { return m_selFore; }
    void setSelForeColor(qint32 color);
    qint32 shadowColor() const { return m_shadow; }
    void setShadowColor(qint32 color);
    qint32 shadowDark() const { return m_shadowDark; }
    void setShadowDark(qint32 color);
    qint32 shadowText() const { return m_shadowText; }
    void setShadowText(qint32 color);
    qint32 gridColor() const { return m_grid; }
    void setGridColor(qint32 color);
    int userResize() const { return m_userResize; }
    void setUserResize(int mode);
    bool displayRowHeaders() const;
    void setDisplayRowHeaders(bool show);
    bool displayColHeaders() const;
    void setDisplayColHeaders(bool show);

    // Current cell or block.
    int targetCol() const { return m_col; }
    void setTargetCol(int col) { m_col = col; }
    int targetRow() const { return m_row; }
    void setTargetRow(int row) { m_row = row; }
    int targetCol2() const { return m_col2; }
    void setTargetCol2(int col) { m_col2 = col; }
    int targetRow2() const { return m_row2; }
    void setTargetRow2(int row) { m_row2 = row; }
    bool blockMode() const { return m_blockMode; }
    void setBlockMode(bool on) { m_blockMode = on; }
    QString targetText() const;
    void setTargetText(const QString &text);
    bool colHidden() const;
    void setColHidden(bool hidden);
    bool rowHidden() const;
    void setRowHidden(bool hidden);
    qint32 backColor() const;
    void setBackColor(qint32 color);
    qint32 foreColor() const;
    void setForeColor(qint32 color);
    bool fontBold() const;
    void setFontBold(bool bold);
    int typeHAlign() const;
    void setTypeHAlign(int align);
    int cellType() const;
    void setCellType(int type);
    int typeNumberDecPlaces() const;
    void setTypeNumberDecPlaces(int places);
    bool typeNumberShowSep() const;
    void setTypeNumberShowSep(bool show);
    double typeNumberMin() const;
    void setTypeNumberMin(double min);
    double typeNumberMax() const;
    void setTypeNumberMax(double max);

    int topRow() const;
    void setTopRow(int row);
    int activeRow() const;
    int activeCol() const;

    // The header text of the corner cell.
    Q_INVOKABLE QString cornerText() const;

signals:
    void Click(int col, int row);
    void DblClick(int col, int row);

protected:
    void updateGeometries() override;
    bool event(QEvent *e) override;

private:
    struct Size
    {
        double value;
        int unit;
    };
    enum Axis { Horizontal, Vertical };

    void checkCell(int col, int row) const;
    bool inGrid(int col, int row) const;
    QTableWidgetItem *cellItem(int col, int row, bool create);
    const QTableWidgetItem *cellItem(int col, int row) const;
    QList<QPair<int, int>> targetCells() const;   // (col, row), 1-based, data cells only
    QList<int> targetRange(int first, int second, int max) const;
    template<typename F> void applyToBlock(F &&f);
    QVariant currentCellData(int role) const;

    double toPixels(double value, int unit, Axis axis) const;
    double fromPixels(double pixels, int unit, Axis axis) const;
    double reported(const Size &size, Axis axis) const;
    int defaultRowPixels() const;
    int defaultColPixels() const;
    void applyStyle();
    QString styleSheetText() const;
    void applyUserResize();

    int m_unitType = UnitNormal;
    bool m_allowColMove = false;
    int m_appearance = 1;
    int m_editEnterAction = 0;
    bool m_editModeReplace = false;
    int m_buttonDrawMode = 0;
    int m_operationMode = OpNormal;
    bool m_stylePending = false;   // colours set before the grid was first polished, not yet applied
    qint32 m_selBack;
    qint32 m_selFore;
    qint32 m_shadow;
    qint32 m_shadowDark;
    qint32 m_shadowText;
    qint32 m_grid;
    qint64 m_gridBack = -1;   // -1: the palette's base colour
    int m_userResize = 3;

    int m_col = 1;
    int m_row = 1;
    int m_col2 = 1;
    int m_row2 = 1;
    bool m_blockMode = false;

    QHash<int, Size> m_rowHeights;   // key: row (0 = column header)
    QHash<int, Size> m_colWidths;    // key: column (0 = row header)
    QLabel *m_corner = nullptr;
    bool m_applyingSize = false;
};

} // namespace qv::platform

/*
 * Builds the filter dictionaries of the purchase-order, sales-order and stock-movement reports,
 * runs each through RunReport, and turns the totals row into grid cells. Each Load routine sends
 * its filter, reads the row marked kReportTotalRow with ReadTotals, and maps the figures to
 * (column, row, value) cells. fromPanel chooses both the dates (the filter bar's preset or today)
 * and the target grid. A failure anywhere in a Load routine, filter building included, is reported
 * with ShowQueryError and gives no cells.
 */
#include "analysis/orderexecution.h"

#include "analysis/reportquery.h"

namespace qv::analysis {

using namespace qv::platform;

namespace {

// The three order totals in the order of the grid's columns 1 to 3; orderCells maps figure i to
// column i + 1, so this order decides which column gets which total.
const QStringList kOrderFields{QStringLiteral("FOrderQty"), QStringLiteral("FCommitQty"), QStringLiteral("FUnCommitQty")};

// Gives each named key an empty text; the filters use this for every begin/end pair they leave
// open.
void setTexts(Dictionary &filter, std::initializer_list<const char *> keys)
{
    for (const char *key : keys)
        filter.setItem(QLatin1String(key), QString());
}

// The panel's preset also recomputes ctx.dates; the board always asks for today under the same
// BDate/EDate keys.
void setDates(AnalysisContext &ctx, const AnalysisFilter &bar, Dictionary &filter, bool fromPanel)
{
    if (fromPanel)
        SetPresetDates(ctx, bar.timePreset, filter, QStringLiteral("BDate"), QStringLiteral("EDate"));
    else
        SetTodayDates(filter, QStringLiteral("BDate"), QStringLiteral("EDate"));
}

// The three figures as cells of the analysis grid (one row of columns 1 to 3) or of the board's
// second grid (three rows of column 2).
GridCells orderCells(bool fromPanel, int gridRow, int boardFirstRow, const QList<double> &figures)
{
    GridCells cells;
    // Example: figures {10, 4, 6} from the panel with gridRow 3 give cells (1,3,10), (2,3,4) and
    // (3,3,6); for the board with boardFirstRow 2 they give (2,2,10), (2,3,4) and (2,4,6).
    for (int i = 0; i < figures.size(); ++i) {
        if (fromPanel)
            cells.append({i + 1, gridRow, figures.at(i)});
        else
            cells.append({2, boardFirstRow + i, figures.at(i)});
    }
    return cells;
}

} // namespace

// Dates are set first. If a date routine raises, no dictionary is returned and the caller's catch
// reports the error.
DictionaryPtr PurchaseOrderFilter(AnalysisContext &ctx, const AnalysisFilter &bar, bool fromPanel)
{
    DictionaryPtr filter = newDictionary();
    setDates(ctx, bar, *filter, fromPanel);
    filter->setItem(QStringLiteral("OK"), true);
    filter->setItem(QStringLiteral("Mode"), Int16Value(0));
    filter->setItem(QStringLiteral("ItemClassNumber"), QString());
    filter->setItem(QStringLiteral("ItemClassID"), Int16Value(0));
    setTexts(*filter, {"BEmp", "EEmp", "BItemNumber", "EItemNumber", "BBillNo", "EBillNo", "BDept", "EDept",
                       "BSupplyNumber", "ESupplyNumber", "BBranchNumber", "EBranchNumber"});
    filter->setItem(QStringLiteral("GroupBy"), Int16Value(0));
    filter->setItem(QStringLiteral("OnlyShowSum"), Int16Value(0));
    filter->setItem(QStringLiteral("BLevel"), Int16Value(1));
    filter->setItem(QStringLiteral("ELevel"), Int16Value(2));
    filter->setItem(QStringLiteral("SumMode"), Int16Value(1));
    AttachStandardSumField(*filter);
    filter->setItem(QStringLiteral("CheckState"), Int16Value(2));
    filter->setItem(QStringLiteral("CheckClose"), Int16Value(2));
    filter->setItem(QStringLiteral("OrderType"), Int16Value(-1));
    filter->setItem(QStringLiteral("OrderTypeName"), QStringLiteral("全部"));
    filter->setItem(QStringLiteral("bLongNumber"), true);
    setTexts(*filter, {"DataRightFrom", "DataRightWhere"});
    return filter;
}

GridCells LoadPurchaseOrderTotals(AnalysisContext &ctx, const AnalysisFilter &bar, bool fromPanel)
{
    try {
        // The filter is built inside the try, so a failure of the date routines is reported the
        // same way as a failure of the component or the query.
        const ReportQuery query =
            RunReport(QStringLiteral("QAVPurchaseRpt.Rpt119"), 119, PurchaseOrderFilter(ctx, bar, fromPanel));
        // Purchase totals go to row kPurchaseValueRow (3) of the panel grid, or to rows 2 to 4 of
        // the board's second grid.
        return orderCells(fromPanel, kPurchaseValueRow, 2, ReadTotals(query.rs, kReportTotalRow, kOrderFields));
    } catch (...) {
        ShowQueryError();
    }
    // Reached only after a reported failure; the caller gets no cells.
    return {};
}

DictionaryPtr SaleOrderFilter(AnalysisContext &ctx, const AnalysisFilter &bar, bool fromPanel)
{
    DictionaryPtr filter = newDictionary();
    setDates(ctx, bar, *filter, fromPanel);
    filter->setItem(QStringLiteral("OK"), true);
    setTexts(*filter, {"BItemNumber", "EItemNumber", "BCustNumber", "ECustNumber", "BCompanyNumber",
                       "ECompanyNumber", "BDept", "EDept", "BEmp", "EEmp", "BBillNo", "EBillNo"});
    filter->setItem(QStringLiteral("GroupBy"), Int16Value(0));
    filter->setItem(QStringLiteral("OnlyShowSum"), Int16Value(0));
    filter->setItem(QStringLiteral("BLevel"), Int16Value(1));
    filter->setItem(QStringLiteral("ELevel"), Int16Value(2));
    filter->setItem(QStringLiteral("SumMode"), Int16Value(1));
    filter->setItem(QStringLiteral("SumName"), QStringLiteral("物料类别"));
    filter->setItem(QStringLiteral("SaleType"), Int16Value(1));
    filter->setItem(QStringLiteral("SaleTypeName"), QStringLiteral("全部"));
    filter->setItem(QStringLiteral("OrderType"), Int16Value(20302));
    filter->setItem(QStringLiteral("OrderTypeName"), QStringLiteral("购销"));
    AttachStandardSumField(*filter);
    filter->setItem(QStringLiteral("CheckState"), Int16Value(2));
    filter->setItem(QStringLiteral("CloseState"), Int16Value(0));
    return filter;
}

GridCells LoadSaleOrderTotals(AnalysisContext &ctx, const AnalysisFilter &bar, bool fromPanel)
{
    try {
        const ReportQuery query =
            RunReport(QStringLiteral("QAVSaleRpt.Rpt138"), 138, SaleOrderFilter(ctx, bar, fromPanel));
        // Sales totals go to panel row kSaleValueRow (6), or to board rows 7 to 9, just below the
        // purchase rows.
        return orderCells(fromPanel, kSaleValueRow, 7, ReadTotals(query.rs, kReportTotalRow, kOrderFields));
    } catch (...) {
        ShowQueryError();
    }
    return {};
}

// Takes no filter bar, so the stock movements are always for today whoever asks.
DictionaryPtr StockMoveFilter()
{
    DictionaryPtr filter = newDictionary();
    filter->setItem(QStringLiteral("OK"), true);
    SetTodayDates(*filter, QStringLiteral("BDate"), QStringLiteral("EDate"));
    setTexts(*filter, {"BItemNumber", "EItemNumber", "BBatchNo", "EBatchNo", "BStockNumber", "EStockNumber",
                       "BSPNumber", "ESPNumber"});
    // All four of these switches are sent as 0.
    for (const char *key : {"SortByLevelNumber", "ShowAdjustBill", "GroupBy", "OnlyShowSum"})
        filter->setItem(QLatin1String(key), Int16Value(0));
    filter->setItem(QStringLiteral("BLevel"), Int16Value(1));
    filter->setItem(QStringLiteral("ELevel"), Int16Value(2));
    filter->setItem(QStringLiteral("SumMode"), Int16Value(1));
    filter->setItem(QStringLiteral("Hide"), Int16Value(0));
    filter->setItem(QStringLiteral("ShowVirtual"), Int16Value(1));
    AttachStandardSumField(*filter);
    filter->setItem(QStringLiteral("CheckState"), Int16Value(2));
    filter->setItem(QStringLiteral("ShowHappened"), Int16Value(0));
    return filter;
}

GridCells LoadStockMoveBoard()
{
    // Rows of the board's third grid, column 3; row 5 is its separator.
    static const QList<QPair<QString, int>> cells{
        {QStringLiteral("FCurDayInQtyBuy"), 1}, {QStringLiteral("FCurDayInAmountBuy"), 2},
        {QStringLiteral("FCurDayInQtySum"), 3}, {QStringLiteral("FCurDayInAmountSum"), 4},
        {QStringLiteral("FCurDayOutQtySale"), 6}, {QStringLiteral("FCurDayOutAmountSale"), 7},
        {QStringLiteral("FCurDayOutQtySum"), 8}, {QStringLiteral("FCurDayOutAmountSum"), 9},
    };
    try {
        const ReportQuery query = RunReport(QStringLiteral("QAVStockRpt.Rpt171"), 171, StockMoveFilter());
        // The fields are taken from cells in the same order, and ReadTotals returns exactly one
        // figure per field. This keeps figures.at(i) in line with cells.at(i) and within range.
        QStringList fields;
        for (const auto &cell : cells)
            fields << cell.first;
        const QList<double> figures = ReadTotals(query.rs, kReportTotalRow, fields);
        GridCells written;
        // Each figure lands in column 3 at its listed row; for example, the FCurDayOutQtySale
        // figure goes to row 6. Row 5 is never written.
        for (int i = 0; i < cells.size(); ++i)
            written.append({3, cells.at(i).second, figures.at(i)});
        return written;
    } catch (...) {
        ShowQueryError();
    }
    return {};
}

} // namespace qv::analysis

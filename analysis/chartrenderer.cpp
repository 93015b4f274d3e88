/*
 * Turns a query's record set into the bar-chart model the panel shows. DrawAnalysisChart screens
 * out a missing set, an overtaken run and an empty result; BuildChartModel then starts from the
 * chart's present content, applies the fixed styling and walks the records twice, first for the
 * names, then for the values. Receipts and payments lay out one row per record with two columns,
 * the due amount and the received or paid amount; the other kinds lay out one row with a column
 * per record. The whole receipts-and-payments names stay in the context so that SetChartRowLabels
 * can shorten them again when the panel zooms.
 */
#include "analysis/chartrenderer.h"

#include "analysis/analysiskind.h"
#include "analysis/figures.h"
#include "framework/connections.h"
#include "platform/com/comerror.h"

namespace qv::analysis {

using platform::BarChartModel;
using platform::Recordset;

namespace {

const QString kSubtotal = QStringLiteral("小计");
const QString kSubtotalInParens = QStringLiteral("(小计)");

// Caps the bar count: a 12-record profit result draws 5 bars, a 2-record stock status result draws
// 2. The order analysis (3) and any unknown kind raise; the caller hits this before anything is
// drawn.
int maxBars(qint16 kind)
{
    switch (kind) {
    case ProfitAnalysis: return 5;
    case ArApAnalysis: return 3;
    case StockStatusAnalysis: return 7;
    case StockLimitAnalysis: return 5;
    default:
        platform::raiseError(platform::err::InvalidCall, QStringLiteral("QvMain.DrawAnalysisChart"),
                             QStringLiteral("无效的过程调用: 图表种类 %1").arg(kind));
    }
}

QString fieldText(Recordset &rs, const QString &field)
{
    return framework::NzValue(rs.value(field)).toString();
}

QString removeMarker(QString text, const QString &marker)
{
    // The marker is removed wherever it appears, in any letter case, not only at the end.
    return text.replace(marker, QString(), Qt::CaseInsensitive);
}

QString materialName(Recordset &rs)
{
    // Name and model are joined by a space, so "A" and "M6" give "A M6"; a record with no model
    // keeps a trailing space.
    return removeMarker(fieldText(rs, QStringLiteral("FName")) + QLatin1Char(' ') + fieldText(rs, QStringLiteral("fmodel")),
                        kSubtotal);
}

// Item name of a record for the kinds of one row (profit, stock status, overstock and shortage).
QString itemName(Recordset &rs, qint16 kind, qint16 dimension)
{
    // Only profit dimensions 1 to 3 use the property names, with "(小计)" stripped; profit by
    // material or with no selection (-1), overstock and shortage all fall through to the material
    // name.
    if (kind == StockStatusAnalysis)
        return removeMarker(fieldText(rs, QStringLiteral("Fstockname")), kSubtotal);
    if (kind == ProfitAnalysis) {
        switch (dimension) {
        case ByCustomer: return removeMarker(fieldText(rs, QStringLiteral("FProp01Name")), kSubtotalInParens);
        case ByDepartment: return removeMarker(fieldText(rs, QStringLiteral("FProp07Name")), kSubtotalInParens);
        case BySalesman: return removeMarker(fieldText(rs, QStringLiteral("FProp08Name")), kSubtotalInParens);
        default: break;
        }
    }
    return materialName(rs);
}

QString categoryTitle(qint16 kind, qint16 dimension)
{
    // Receipts and payments get an empty title here, and BuildChartModel clears that title anyway.
    if (kind == StockStatusAnalysis)
        return QStringLiteral("仓库");
    if (kind == StockLimitAnalysis)
        return QStringLiteral("物料");
    if (kind == ProfitAnalysis) {
        switch (dimension) {
        case ByCustomer: return QStringLiteral("客户");
        case ByDepartment: return QStringLiteral("部门");
        case BySalesman: return QStringLiteral("业务员");
        default: return QStringLiteral("物料");
        }
    }
    return QString();
}

// Every kind but profit and stock status, which in practice means overstock and shortage, reads
// FBUUnitDiff.
QString valueField(qint16 kind)
{
    switch (kind) {
    case ProfitAnalysis: return QStringLiteral("FProfit");
    case StockStatusAnalysis: return QStringLiteral("sumQty");
    default: return QStringLiteral("FBUUnitDiff");
    }
}

// Writes a field's value into one bar, as text: Null or empty leaves an empty bar without a label.
void setBar(BarChartModel &model, int row, int column, Recordset &rs, const QString &field)
{
    // Example: "1234.5" stores 1234.5 with the label "1,234.50". A text that is no number raises
    // before either is written, so that bar keeps its previous value and label.
    const QString text = fieldText(rs, field);
    if (text.isEmpty()) {
        model.values[row][column] = 0.0;
        model.labels[row][column] = QString();
        return;
    }
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        platform::raiseError(platform::err::TypeMismatch, QStringLiteral("QvMain.DrawAnalysisChart"),
                             QStringLiteral("类型不匹配: “%1”不是数字").arg(text));
    model.values[row][column] = value;
    model.labels[row][column] = FormatFigure(value);
}

// Runs one step of the drawing; a failing step is passed over.
template<typename Step>
void passOver(Step step)
{
    // Only std::exception and its subclasses are caught; anything else thrown escapes to the
    // caller.
    try {
        step();
    } catch (const std::exception &) {
        // A field that cannot be read leaves that name or value as it was.
    }
}

// Five series colours, given to columns in this order.
const QColor kSeriesColors[] = {QColor(254, 203, 0), QColor(90, 138, 205), QColor(3, 37, 105), QColor(208, 0, 0),
                                QColor(71, 194, 0)};

} // namespace

// Example: "ABCDEF" (6 characters) becomes "ABC.." unless zoomed; "ABCDE" stays whole.
QString ShortRowLabel(const QString &name, bool zoomed)
{
    if (zoomed || name.size() <= 5)
        return name;
    return name.left(3) + QStringLiteral("..");
}

BarChartModel BuildChartModel(const BarChartModel &previous, Recordset &rs, qint16 kind, qint16 dimension,
                              QStringList *rowLabels)
{
    // Steps that go back to the caller on failure: the count and the set-up.
    const int n = qMin(rs.recordCount(), maxBars(kind));
    // Starting from the previous content keeps every setting that the lines below do not
    // overwrite.
    BarChartModel model = previous;
    model.barGap = kind == ArApAnalysis ? 0.0 : 0.5;
    model.legendVisible = true;
    model.gridColor = QColor(192, 200, 202);
    model.valueGridDotted = true;
    model.axisTitlePointSize = 9;
    model.categoryAxisTitleVisible = true;
    model.labelPointSize = 9;
    model.labelColor = QColor(34, 43, 144);
    // Amount for profit and receipts and payments, quantity for stock status and overstock and
    // shortage.
    model.valueAxisTitle = (kind == ProfitAnalysis || kind == ArApAnalysis) ? QStringLiteral("金额") : QStringLiteral("数量");
    model.categoryAxisTitle = categoryTitle(kind, dimension);

    // From here on a failing step is passed over.
    passOver([&] { rs.moveFirst(); });
    if (kind == ArApAnalysis) {
        model.resize(n, 2);
        model.categoryAxisTitle.clear();
        // Starts with n empty names, so a name that cannot be read, or a dimension other than 0 or
        // 1, leaves that row unnamed.
        QStringList labels(n);
        for (int i = 0; i < n; ++i) {
            passOver([&] {
                if (dimension == ByCustomers)
                    labels[i] = removeMarker(fieldText(rs, QStringLiteral("FCustName")), kSubtotal);
                else if (dimension == BySuppliers)
                    labels[i] = removeMarker(fieldText(rs, QStringLiteral("FSupplyName")), kSubtotal);
            });
            // The cursor moves even when the name failed, so row i always pairs with record i.
            passOver([&] { rs.moveNext(); });
        }
        if (rowLabels)
            *rowLabels = labels;
        model.columnNames = dimension == ByCustomers ? QStringList{QStringLiteral("应收"), QStringLiteral("实收")}
                                           : QStringList{QStringLiteral("应付"), QStringLiteral("实付")};
    } else {
        model.resize(1, n);
        model.rowNames[0].clear();
        for (int i = 0; i < n; ++i) {
            passOver([&] { model.columnNames[i] = itemName(rs, kind, dimension); });
            passOver([&] { rs.moveNext(); });
        }
    }

    // Rewound for the value pass, so the values follow the same record order as the names.
    passOver([&] { rs.moveFirst(); });
    // Chosen by dimension alone: it is unused outside receipts and payments, and any index but 0
    // reads the paid amount.
    const QString secondField = dimension == ByCustomers ? QStringLiteral("FReceiveAmountFor") : QStringLiteral("FPayAmountFor");
    for (int i = 0; i < n; ++i) {
        if (kind == ArApAnalysis) {
            passOver([&] { setBar(model, i, 0, rs, QStringLiteral("FAmountFor")); });
            passOver([&] { setBar(model, i, 1, rs, secondField); });
        } else {
            passOver([&] { setBar(model, 0, i, rs, valueField(kind)); });
        }
        passOver([&] { rs.moveNext(); });
    }

    // Receipts and payments colour their two series; the other kinds colour one column per bar,
    // but stock status can draw 7 bars and only columns 0 to 4 get a colour here.
    const int coloured = kind == ArApAnalysis ? 2 : n;
    for (int c = 0; c < coloured && c < int(std::size(kSeriesColors)); ++c)
        model.columnColors[c] = kSeriesColors[c];
    return model;
}

ChartDrawing DrawAnalysisChart(AnalysisContext &ctx, platform::Recordset *rs, qint16 kind, qint16 dimension,
                               const BarChartModel &shown)
{
    ChartDrawing drawing;
    // A default drawing has outcome Unchanged, so the page leaves the chart alone.
    if (!rs || ctx.runOvertaken())
        return drawing;
    // Tested at the cursor as the query left it; a result with no rows is at its end at once.
    if (rs->isEof()) {
        drawing.outcome = ChartDrawing::NoData;
        return drawing;
    }
    QStringList labels;
    drawing.model = BuildChartModel(shown, *rs, kind, dimension, &labels);
    if (kind == ArApAnalysis) {
        // Stored first because SetChartRowLabels reads the names from ctx, and it relabels only
        // while ctx.mCurrentAnalysis is also receipts and payments.
        ctx.mChartLabels = labels;
        SetChartRowLabels(ctx, drawing.model);
    }
    drawing.outcome = ChartDrawing::Drawn;
    drawing.kind = kind;
    return drawing;
}

bool SetChartRowLabels(const AnalysisContext &ctx, BarChartModel &chart)
{
    if (ctx.mCurrentAnalysis != ArApAnalysis || ctx.mChartLabels.isEmpty())
        return false;
    // Bounded by both sizes, so rows beyond the kept names keep the names they already have.
    for (int i = 0; i < ctx.mChartLabels.size() && i < chart.rowNames.size(); ++i)
        chart.rowNames[i] = ShortRowLabel(ctx.mChartLabels.at(i), ctx.mChartZoomed);
    return true;
}

} // namespace qv::analysis

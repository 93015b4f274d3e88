/*
 * Runs the receipts-and-payments chart analysis and fills the information board's first grid from
 * one data component, which answers a filter dictionary with a record set of receivables or
 * payables. For the chart, the component's statement is run again on the account-set connection
 * with its ordering swapped so that the largest received or paid amounts come first, and the
 * detail rows are then handed to the chart renderer. The board reads the total row of each of the
 * two data sets instead. Both entry points catch every exception, report it through ShowQueryError
 * and return an empty result.
 */
#include "analysis/arap.h"

#include "analysis/analysiskind.h"
#include "analysis/chartrenderer.h"
#include "analysis/reportquery.h"
#include "framework/connections.h"
#include "framework/session.h"
#include "framework/shared.h"
#include "platform/com/dispatch.h"
#include "platform/data/connection.h"

namespace qv::analysis {

using namespace qv::platform;
using framework::ShowMsg;

namespace {

const QString kArApData = QStringLiteral("QAVQXWARAPRpt.Data");

// The receivables (131) or payables (132) data for a filter; null when the component gives none.
ComPtr arApData(bool receivables, const DictionaryPtr &filter)
{
    // A fresh component is created on every call, so the chart and the board never share one.
    ComPtr data = framework::CreateObjectEx(kArApData);
    // The filter goes by reference; whatever the component leaves there is the caller's now.
    QVariantList args{framework::GetPropsString(), objectVariant(filter.get())};
    const QVariant result = dispatch::callByRef(
        data.get(), receivables ? QStringLiteral("GetRpt131Data") : QStringLiteral("GetRpt132Data"), args);
    return adopt(variantObject(result));
}

} // namespace

// Example: a source ending " SELECT * FROM #DATA Order by FSumSort,FCustNumber " with receivables
// true comes back ending " SELECT * FROM #DATA Order by FReceiveAmountFor DESC ". The surrounding
// spaces are part of the match, so a statement spaced differently is left as it is.
QString ArApChartStatement(const QString &source, bool receivables)
{
    static const QString findCustomers = QStringLiteral(" SELECT * FROM #DATA Order by FSumSort,FCustNumber ");
    static const QString byReceived = QStringLiteral(" SELECT * FROM #DATA Order by FReceiveAmountFor DESC ");
    static const QString findSuppliers = QStringLiteral(" SELECT * FROM #DATA Order by FSumSort,FSupplyNumber ");
    static const QString byPaid = QStringLiteral(" SELECT * FROM #DATA Order by FPayAmountFor DESC ");
    // replace works in place, so it runs on a copy of the const source.
    QString statement = source;
    return statement.replace(receivables ? findCustomers : findSuppliers, receivables ? byReceived : byPaid,
                             Qt::CaseInsensitive);
}

ChartDrawing RunArApAnalysis(AnalysisContext &ctx, const AnalysisFilter &bar, const BarChartModel &shown)
{
    // Both checks run every time, in this order, before either answer is looked at.
    const bool pastStart = framework::IsPastStartPeriod();
    const bool initialized = framework::IsArApInitialized();
    // The past-start check wins: when both checks fail, only its message shows.
    if (pastStart) {
        ShowMsg(QStringLiteral("应收应付模块必须和业务系统一起启用！"), true);
        return {};
    }
    if (!initialized) {
        ShowMsg(QStringLiteral("请先到初始化界面完成应收应付系统初始数据录入！"), true);
        return {};
    }
    try {
        const int dimension = bar.dimension;
        // Any index but 0, including -1 for no selection, queries payables.
        const bool receivables = dimension == ByCustomers;
        const DictionaryPtr filter =
            receivables ? GetReceivableFilter(ctx, bar, true) : GetPayableFilter(ctx, bar, true);
        const ComPtr data = arApData(receivables, filter);
        auto *rs = qobject_cast<Recordset *>(data.get());
        // A result that is no record set, or one whose source is empty, ends the run with the
        // chart unchanged.
        const QString statement = rs ? ArApChartStatement(rs->source(), receivables) : QString();
        if (statement.isEmpty())
            return {};
        // Raised inside the try, so the catch below reports a missing connection like any other
        // query failure.
        if (!framework::gConnAcct)
            raiseError(err::ObjectNotSet, QStringLiteral("QvMain"), QStringLiteral("账套连接没有打开"));
        RecordsetPtr rows = framework::gConnAcct->execute(statement);
        if (!rows || !rows->isOpen())
            return {};
        rows->setFilter(QLatin1String(kDetailRows));
        // With no selection (-1) the payables data is drawn, but the renderer names rows only for
        // dimensions 0 and 1, so the rows stay unnamed.
        return DrawAnalysisChart(ctx, rows.get(), qint16(ctx.mCurrentAnalysis), qint16(dimension), shown);
    } catch (...) {
        ShowQueryError();
    }
    return {};
}

GridCells LoadArApBoard(AnalysisContext &ctx)
{
    try {
        // The cells follow the order of these field lists: received amount in row 1 and its
        // balance in row 2, paid amount in row 4 and its balance in row 5, all in column 2.
        const QStringList receivedFields{QStringLiteral("FReceiveAmount"), QStringLiteral("FRemainAmount")};
        const QStringList paidFields{QStringLiteral("FPayAmount"), QStringLiteral("FRemainAmount")};
        QList<double> received;
        {
            // Each component sits in its own block, so the receivables one is released before the
            // payables one is created; the default filter leaves every list at -1 and sets no
            // currency.
            const ComPtr data = arApData(true, GetReceivableFilter(ctx, AnalysisFilter(), false));
            received = ReadTotals(qobject_cast<Recordset *>(data.get()), kArApTotalRow, receivedFields);
        }
        QList<double> paid;
        {
            const ComPtr data = arApData(false, GetPayableFilter(ctx, AnalysisFilter(), false));
            paid = ReadTotals(qobject_cast<Recordset *>(data.get()), kArApTotalRow, paidFields);
        }
        // Column 2; row 3 is the grid's separator.
        return {{2, 1, received.at(0)}, {2, 2, received.at(1)}, {2, 4, paid.at(0)}, {2, 5, paid.at(1)}};
    } catch (...) {
        ShowQueryError();
    }
    return {};
}

} // namespace qv::analysis

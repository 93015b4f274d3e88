#include "analysis/stockstatus.h"

#include "analysis/chartrenderer.h"
#include "framework/connections.h"
#include "framework/shared.h"
#include "platform/com/comerror.h"
#include "platform/data/connection.h"
#include "platform/data/dataerror.h"

namespace qv::analysis {

namespace {

// Stock rows of the receipts-and-issues inventory and of the inspection and consignment stock,
// each where the quantity is not 0 and the item is not deleted, summed per warehouse name in the
// base unit. No temp table and no unit conversion: the result needs neither, so a unit coefficient
// of 0 cannot fail it. Equal sums come in the order of the names, the same on every engine.
const QString kStandardSql = QStringLiteral(
    "select t2.FName as Fstockname, sum(u1.FQty) as sumQty"
    " from (select FItemID, FStockID, FQty from ICInventory where FQty <> 0"
    " union all select FItemID, FStockID, FQty from POInventory where FQty <> 0) u1"
    " inner join t_ICItem t1 on u1.FItemID = t1.FItemID"
    " left join t_Stock t2 on u1.FStockID = t2.FItemID"
    " where t1.FDeleted = 0"
    " group by t2.FName"
    " order by sum(u1.FQty) desc, t2.FName");

} // namespace

QString StockStatusSql(platform::Dialect dialect)
{
    switch (dialect) {
    case platform::Dialect::SQLite:
    case platform::Dialect::PostgreSQL:
        return kStandardSql; // standard SQL both engines run as it stands
    }
    return kStandardSql;
}

ChartDrawing RunStockAnalysis(AnalysisContext &ctx, const platform::BarChartModel &shown)
{
    try {
        if (!framework::gConnAcct || !framework::gConnAcct->isOpen())
            platform::raiseError(platform::dataerr::ObjectClosed, QStringLiteral("QvMain.RunStockAnalysis"),
                                 QStringLiteral("账套连接没有打开"));
        platform::RecordsetPtr rs = framework::gConnAcct->execute(StockStatusSql(framework::gConnAcct->dialect()));
        return DrawAnalysisChart(ctx, rs.get(), qint16(ctx.mCurrentAnalysis), 0, shown);
    } catch (const platform::ComError &error) {
        framework::ShowMsg(error.description(), false);
    } catch (const std::exception &error) {
        framework::ShowMsg(QString::fromLocal8Bit(error.what()), false);
    }
    return {};
}

} // namespace qv::analysis

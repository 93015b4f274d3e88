/*
 * Builds the gross profit report. One SQL query sums quantity, sales value and cost per group
 * (item, customer, department or salesman), read either from sales invoices or from stock bills,
 * and filtered by date and by optional item and customer number ranges. Each result row becomes a
 * detail report row. For item grouping, rows are also gathered by category into subtotals, which
 * are sorted by profit in the same direction as the details and appended after them. A grand total
 * follows, and the rows are returned as a recordset carrying the SQL text.
 */
#include "suite/reportcommon/grossprofit.h"

#include "platform/com/comerror.h"
#include "suite/reportcommon/reportrows.h"

#include <map>

namespace qv::suite {

using namespace qv::platform;

namespace {

enum class Grouping { Item, Customer, Department, Salesman };

const QStringList kFields{
    QStringLiteral("FSumSort"), QStringLiteral("FNumber"), QStringLiteral("FName"), QStringLiteral("fmodel"),
    QStringLiteral("FProp01Name"), QStringLiteral("FProp07Name"), QStringLiteral("FProp08Name"),
    QStringLiteral("FQty"), QStringLiteral("FSaleAmount"), QStringLiteral("FCost"), QStringLiteral("FProfit"),
};
const QStringList kSums{QStringLiteral("FQty"), QStringLiteral("FSaleAmount"), QStringLiteral("FCost"),
                        QStringLiteral("FProfit")};

// A SumMode other than 0 groups by item; 7 is passed as the default. Only a SumMode of 0 consults
// SumField, whose FItemClassID picks the group. A missing SumField reads as class 0, which reaches
// the error branch.
Grouping groupingOf(const ReportFilter &filter)
{
    if (filter.number(QStringLiteral("SumMode"), 7) != 0)
        return Grouping::Item;
    Dictionary *sumField = filter.object(QStringLiteral("SumField"));
    const int itemClass = sumField ? sumField->value(QStringLiteral("FItemClassID"), 0).toInt() : 0;
    switch (itemClass) {
    case 1:
        return Grouping::Customer;
    case 7:
        return Grouping::Department;
    case 8:
        return Grouping::Salesman;
    default:
        raiseError(err::InvalidCall, filter.source(),
                   QStringLiteral("过滤条件 SumField 不正确：汇总类别应为客户（1）、部门（7）或业务员（8）"));
    }
}

} // namespace

Recordset *grossProfitRows(Connection &connection, const ReportFilter &filter)
{
    static const QStringList orders{QStringLiteral(" FProfit DESC "), QStringLiteral(" FProfit ASC ")};
    // choice gives the index of the matching entry in orders; only index 1 sorts ascending, and
    // every other result sorts by profit descending.
    const bool ascending = filter.choice(QStringLiteral("Orderby"), orders) == 1;
    // Only a FilterOption of 1 reads invoices; any other value, including the default of 2, reads
    // stock bills.
    const bool invoices = filter.number(QStringLiteral("FilterOption"), 2) == 1;
    const Grouping grouping = groupingOf(filter);

    // The document header (h) and line (l) with the sales value, cost and quantity of a line.
    QString from;
    QString saleValue;
    QString cost;
    SqlConditions where;
    if (invoices) {
        from = QStringLiteral(" FROM ICSale h JOIN ICSaleEntry l ON l.FInterID = h.FInterID"
                              " LEFT JOIN ICStockBillEntry x ON x.FInterID = l.FSourceInterID"
                              " AND x.FEntryID = l.FSourceEntryID");
        // The invoice amount is converted by the header's exchange rate.
        saleValue = QStringLiteral("l.FAmount * h.FExchangeRate");
        // Cost is the source stock bill line's amount prorated to the invoiced quantity, e.g. 100
        // for 10 issued and 4 invoiced gives 40. A missing source line makes x.FQty NULL, so the
        // comparison is not true and the cost becomes 0, as it does for a zero quantity.
        cost = QStringLiteral("CASE WHEN x.FQty <> 0 THEN x.FAmount * l.FQty / x.FQty ELSE 0 END");
    } else {
        // Stock bills are limited to FTranType 21, with the line's consign amount as sales value
        // and its amount as cost.
        from = QStringLiteral(" FROM ICStockBill h JOIN ICStockBillEntry l ON l.FInterID = h.FInterID");
        saleValue = QStringLiteral("l.FConsignAmount");
        cost = QStringLiteral("l.FAmount");
        where.add(QStringLiteral("h.FTranType = 21"));
    }
    where.dateRange(QStringLiteral("h.FDate"), filter.date(QStringLiteral("BeginDate")),
                    filter.date(QStringLiteral("EndDate")));

    // The group's master data (g); items and customers joined again only for a number range.
    QString groupJoin;
    switch (grouping) {
    case Grouping::Item:
        groupJoin = QStringLiteral(" JOIN t_ICItem g ON g.FItemID = l.FItemID"
                                   " JOIN t_ItemCategory c ON c.FCategoryID = g.FCategoryID");
        break;
    case Grouping::Customer:
        groupJoin = QStringLiteral(" JOIN t_Customer g ON g.FItemID = h.FCustID");
        break;
    case Grouping::Department:
        groupJoin = QStringLiteral(" JOIN t_Department g ON g.FItemID = h.FDeptID");
        break;
    case Grouping::Salesman:
        groupJoin = QStringLiteral(" JOIN t_Emp g ON g.FItemID = h.FEmpID");
        break;
    }
    QString rangeJoins;
    const QString bItem = filter.text(QStringLiteral("BItemNumber"));
    const QString eItem = filter.text(QStringLiteral("EItemNumber"));
    // The joins are added only when at least one bound is given. Separate aliases keep them apart
    // from the group's own join g.
    if (!bItem.isEmpty() || !eItem.isEmpty()) {
        rangeJoins += QStringLiteral(" JOIN t_ICItem ri ON ri.FItemID = l.FItemID");
        where.range(QStringLiteral("ri.FNumber"), bItem, eItem);
    }
    const QString bCust = filter.text(QStringLiteral("BCustNumber"));
    const QString eCust = filter.text(QStringLiteral("ECustNumber"));
    if (!bCust.isEmpty() || !eCust.isEmpty()) {
        rangeJoins += QStringLiteral(" JOIN t_Customer rc ON rc.FItemID = h.FCustID");
        where.range(QStringLiteral("rc.FNumber"), bCust, eCust);
    }

    const bool byItem = grouping == Grouping::Item;
    // Non-item groupings select empty strings for model and category, so the result columns keep
    // the same positions for every grouping.
    const QString sql =
        QStringLiteral("SELECT g.FNumber AS FNumber, g.FName AS FName, %1 AS fmodel, %2 AS FCategoryNumber,"
                       " %3 AS FCategoryName, SUM(l.FQty) AS FQty, SUM(%4) AS FSaleAmount, SUM(%5) AS FCost,"
                       " SUM(%4) - SUM(%5) AS FProfit")
            .arg(byItem ? QStringLiteral("g.FModel") : QStringLiteral("''"),
                 byItem ? QStringLiteral("c.FNumber") : QStringLiteral("''"),
                 byItem ? QStringLiteral("c.FName") : QStringLiteral("''"), saleValue, cost)
        + from + groupJoin + rangeJoins + where.where()
        + QStringLiteral(" GROUP BY g.FItemID, g.FNumber, g.FName")
        + (byItem ? QStringLiteral(", g.FModel, c.FNumber, c.FName") : QString())
        + (ascending ? QStringLiteral(" ORDER BY FProfit ASC, g.FNumber") : QStringLiteral(" ORDER BY FProfit DESC, g.FNumber"));
    RecordsetPtr detail = connection.execute(sql, where.values());

    ReportRows rows;
    rows.fields = kFields;
    // Positions in kFields: 4 is FProp01Name, 5 is FProp07Name and 6 is FProp08Name. The group's
    // name is copied into the column that matches the grouping; item grouping fills none of them.
    const int propColumn = grouping == Grouping::Customer ? 4 : grouping == Grouping::Department ? 5
                           : grouping == Grouping::Salesman ? 6 : -1;
    std::map<QString, std::pair<QString, QList<QVariantList>>> categories;   // by category number
    for (; !detail->isEof(); detail->moveNext()) {
        // The layout follows kFields, led by the row-kind marker. Result columns 3 and 4
        // (category) are left out here, and columns 5 to 8 are the sums.
        QVariantList row{kDetailRow, detail->value(0), detail->value(1), detail->value(2), QString(), QString(),
                         QString(), detail->value(5), detail->value(6), detail->value(7), detail->value(8)};
        if (propColumn >= 0)
            row[propColumn] = detail->value(1);
        if (byItem) {
            // The std::map keeps categories in category-number order; the category name is
            // overwritten by each row of that category.
            auto &category = categories[detail->value(3).toString()];
            category.first = detail->value(4).toString();
            category.second.append(row);
        }
        rows.rows.append(std::move(row));
    }
    if (byItem) {
        QList<QVariantList> subtotals;
        for (const auto &[number, category] : categories) {
            QVariantList subtotal = rows.summary(category.second, kSums, kSubtotalRow, QStringLiteral("FName"),
                                                 category.first + QStringLiteral("小计"));
            // Index 1 is FNumber, so the subtotal shows the category number.
            subtotal[1] = number;
            subtotals.append(subtotal);
        }
        const int profit = rows.column(QStringLiteral("FProfit"));
        // The stable sort leaves categories with equal profit in number order.
        std::stable_sort(subtotals.begin(), subtotals.end(), [&](const QVariantList &a, const QVariantList &b) {
            return ascending ? a.at(profit).toDouble() < b.at(profit).toDouble()
                             : a.at(profit).toDouble() > b.at(profit).toDouble();
        });
        // Subtotals follow all detail rows rather than each category's rows.
        rows.rows.append(subtotals);
    }
    rows.appendGrandTotal(kSums, QStringLiteral("FName"), QStringLiteral("合计"));
    return rows.toRecordset(sql);
}

} // namespace qv::suite

/*
 * Builds and runs the data of the receivables (131) and payables (132) balance reports with one
 * SQL batch per call. A Side chooses the partner table, its column names and the FRP value.
 * buildBatch turns the filter into conditions and sums over t_RP_Contact, fills a temporary #DATA
 * table with one row per partner, optionally drops settled partners, appends a total row and ends
 * with a sorted select. run opens the account set, executes the batch and returns a copy of its
 * rows.
 */
#include "suite/QAVQXWARAPRpt/arapdata.h"

#include "platform/com/comerror.h"
#include "platform/com/comptr.h"
#include "suite/QAVConnection/acctsession.h"
#include "suite/reportcommon/reportfilter.h"

namespace qv::suite {

using namespace qv::platform;

namespace {

const QString kSource = QStringLiteral("QAVQXWARAPRpt.Data");
// This is the FSumSort of the total row; partner rows have 0, so ordering by FSumSort puts the
// total last.
constexpr int kArApTotalRow = 102;

// What tells receivables and payables apart.
struct Side
{
    int rp;                 // t_RP_Contact.FRP
    const char *partnerTable;
    const char *id;         // field names of the partner columns
    const char *number;
    const char *name;
    const char *settledFor; // received or paid
    const char *settled;
    const char *beginKey;   // filter keys of the partner number range
    const char *endKey;
};

// FRP 1 selects receivables and 0 selects payables in t_RP_Contact; the last two fields name the
// filter keys of the partner range.
const Side kReceivables{1, "t_Customer", "FCustID", "FCustNumber", "FCustName", "FReceiveAmountFor", "FReceiveAmount",
                        "BCustNumber", "ECustNumber"};
const Side kPayables{0, "t_Supplier", "FSupplyID", "FSupplyNumber", "FSupplyName", "FPayAmountFor", "FPayAmount",
                     "BSupplyNumber", "ESupplyNumber"};

// This order must match the sums in buildBatch's values, because both feed the same INSERT column
// by column.
QStringList amountFields(const Side &side)
{
    return {QStringLiteral("FBeginBalanceFor"), QStringLiteral("FBeginBalance"), QStringLiteral("FAmountFor"),
            QStringLiteral("FAmount"), QLatin1String(side.settledFor), QLatin1String(side.settled),
            QStringLiteral("FRemainAmountFor"), QStringLiteral("FRemainAmount")};
}

// The batch of one query. Everything in it that comes from the filter is a date formatted from a
// parsed date or an integer id; the texts of the filter never reach it.
QString buildBatch(Connection &connection, const ReportFilter &filter, const Side &side)
{
    const std::optional<QDate> begin = filter.date(QStringLiteral("BDate"));
    const std::optional<QDate> end = filter.date(QStringLiteral("EDate"));
    const int currency = filter.number(QStringLiteral("CurrencyID"), 0);

    QStringList where{QStringLiteral("x.FRP = %1").arg(side.rp)};
    // The end date limits every sum, so the remaining amounts are balances as of EDate; without
    // EDate every row counts.
    if (end)
        where << QStringLiteral("x.FDate <= ") + sqlDate(*end);
    if (currency != 0)
        where << QStringLiteral("x.FCurrencyID = %1").arg(currency);
    // Each number range is first resolved to item ids; when idsInRange gives no list, that range
    // adds no condition.
    const struct { const char *b; const char *e; const char *table; const char *idColumn; const char *column; } ranges[] = {
        {side.beginKey, side.endKey, side.partnerTable, "FItemID", "x.FCustomer"},
        {"BDeptNumber", "EDeptNumber", "t_Department", "FItemID", "x.FDeptID"},
        {"BEmpNumber", "EEmpNumber", "t_Emp", "FItemID", "x.FEmpID"},
    };
    for (const auto &r : ranges) {
        if (auto ids = idsInRange(connection, QLatin1String(r.table), QLatin1String(r.idColumn),
                                  filter.text(QLatin1String(r.b)), filter.text(QLatin1String(r.e))))
            where << idList(QLatin1String(r.column), *ids);
    }

    // With all currencies the foreign-currency figures are those of the base currency.
    const QString amountFor = currency != 0 ? QStringLiteral("x.FAmountFor") : QStringLiteral("x.FAmount");
    // FType 1 adds and every other type subtracts: 100 of type 1 and 30 of type 5 net to 70.
    auto signedAmount = [](const QString &amount) {
        return QStringLiteral("CASE WHEN x.FType = 1 THEN %1 ELSE -%1 END").arg(amount);
    };
    // Without BDate nothing falls before it, so the opening balance is 0 and every row counts as
    // within the period.
    const QString before = begin ? QStringLiteral("x.FDate < ") + sqlDate(*begin) : QStringLiteral("1 = 0");
    const QString within = begin ? QStringLiteral("x.FDate >= ") + sqlDate(*begin) : QStringLiteral("1 = 1");
    auto sum = [](const QString &condition, const QString &amount) {
        // Never Null, so that sorting by an amount puts rows alike on every database.
        return QStringLiteral("COALESCE(SUM(CASE WHEN %1 THEN %2 ELSE 0 END), 0)").arg(condition, amount);
    };
    // The order is opening, period amount (type 1), settled (type 5) and remaining, each foreign
    // then base. For example, type 1 of 100 and type 5 of 40 before BDate, then type 1 of 50 and
    // type 5 of 20 within the period, give opening 60, amount 50, settled 20 and remaining 90.
    const QStringList values{
        sum(before, signedAmount(amountFor)),
        sum(before, signedAmount(QStringLiteral("x.FAmount"))),
        sum(within + QStringLiteral(" AND x.FType = 1"), amountFor),
        sum(within + QStringLiteral(" AND x.FType = 1"), QStringLiteral("x.FAmount")),
        sum(within + QStringLiteral(" AND x.FType = 5"), amountFor),
        sum(within + QStringLiteral(" AND x.FType = 5"), QStringLiteral("x.FAmount")),
        sum(QStringLiteral("1 = 1"), signedAmount(amountFor)),
        sum(QStringLiteral("1 = 1"), signedAmount(QStringLiteral("x.FAmount"))),
    };

    const QStringList amounts = amountFields(side);
    const QString columns = QStringLiteral("FSumSort, %1, %2, %3, ").arg(side.id, side.number, side.name)
                            + amounts.join(QStringLiteral(", "));
    QStringList amountDefs;
    QStringList totals;
    for (const QString &a : amounts) {
        // NOT NULL holds because every sum is wrapped in COALESCE.
        amountDefs << a + QStringLiteral(" DOUBLE PRECISION NOT NULL");
        totals << QStringLiteral("COALESCE(SUM(%1), 0)").arg(a);
    }

    QStringList batch;
    // Dropping first lets the batch run again on a connection that still holds #DATA from an
    // earlier call.
    batch << QStringLiteral("DROP TABLE IF EXISTS #DATA")
          << QStringLiteral("CREATE TABLE #DATA (FSumSort INTEGER NOT NULL, %1 INTEGER, %2 VARCHAR(80) NOT NULL,"
                            " %3 VARCHAR(255) NOT NULL, %4)")
                 .arg(side.id, side.number, side.name, amountDefs.join(QStringLiteral(", ")))
          << QStringLiteral("INSERT INTO #DATA (%1) SELECT 0, p.FItemID, p.FNumber, p.FName, %2"
                            " FROM t_RP_Contact x JOIN %3 p ON p.FItemID = x.FCustomer WHERE %4"
                            " GROUP BY p.FItemID, p.FNumber, p.FName")
                 .arg(columns, values.join(QStringLiteral(", ")), QLatin1String(side.partnerTable),
                      where.join(QStringLiteral(" AND ")));
    // This runs before the total row is built, so dropped partners are left out of the total too.
    // A remaining foreign amount below 0.005 in absolute value counts as zero.
    if (filter.number(QStringLiteral("BalanceNotZero")) != 0)
        batch << QStringLiteral("DELETE FROM #DATA WHERE ABS(FRemainAmountFor) < 0.005");
    // The total sums only the partner rows (FSumSort 0) and has a NULL id and an empty number.
    batch << QStringLiteral("INSERT INTO #DATA (%1) SELECT %2, NULL, '', '合计', %3 FROM #DATA WHERE FSumSort = 0")
                 .arg(columns)
                 .arg(kArApTotalRow)
                 .arg(totals.join(QStringLiteral(", ")))
          << QStringLiteral(" SELECT * FROM #DATA Order by FSumSort,%1 ").arg(side.number);
    // The statements are joined into one text and executed together; the final SELECT supplies the
    // rows.
    return batch.join(QStringLiteral(";\r\n"));
}

QObject *run(const QString &propsString, QVariant &filterArg, const Side &side)
{
    const ReportFilter filter(variantObject(filterArg), kSource);
    // For payables DataRightWhere must be empty; for receivables it is not checked.
    if (side.rp == 0)
        filter.requireEmpty({QStringLiteral("DataRightWhere")});
    AcctConnectionPtr connection = openAcctSet(propsString, kSource);
    const QString batch = buildBatch(*connection, filter, side);
    RecordsetPtr rows = connection->execute(batch);
    return detachedCopy(rows.get());
}

} // namespace

QObject *ArApData::GetRpt131Data(const QString &propsString, QVariant &filter)
{
    return run(propsString, filter, kReceivables);
}

QObject *ArApData::GetRpt132Data(const QString &propsString, QVariant &filter)
{
    return run(propsString, filter, kPayables);
}

} // namespace qv::suite

#include "moc_arapdata.cpp"

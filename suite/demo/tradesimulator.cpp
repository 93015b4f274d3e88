/*
 * Simulates the trade of the demo goods from the start date to today and writes every document row
 * into the account set. plan() first fixes how many flows there are and how many lines each stage
 * writes, so the rows add up exactly to the requested number; run() then spreads the flows over
 * the days. Each trade flow moves forward through a queue of dated events (stock movement,
 * invoice, settlement) that is drained up to a day before that day's flow starts. A per-item stock
 * state (on hand, value, reserved, incoming) is shared by all steps: it decides between buying and
 * selling and yields the moving-average costs. At the end the closing inventory is written and the
 * written line count is checked against the plan.
 */
#include "suite/demo/tradesimulator.h"

#include "suite/demo/demodata.h"
#include "suite/demo/sqlitewriter.h"

#include <algorithm>
#include <cmath>

namespace qv::suite::Internal {

namespace {

// A percentage: an amount of 100.00 gets 13.00 tax and a total of 113.00.
constexpr double kTaxRate = 13.0;
// Event kinds of the queue; drainEvents treats every kind other than execute and invoice as a
// settlement.
constexpr int kExecute = 1;
constexpr int kInvoice = 2;
constexpr int kSettle = 3;
// A settlement drawn up to this many days past today is moved to today, and a later one is
// dropped, leaving the invoice unpaid: with m_days 100, day 105 becomes 99 while day 115 stays
// open.
constexpr int kSettleGraceDays = 10;
// Coverage is projected stock over target: a target of 100 with 55 projected gives 0.55, so the
// item counts as needing a reorder.
constexpr double kReorderCoverage = 0.6;   // goods are bought when they fall below this share of their target
// Two fast sellers whose supplier stopped delivering this many days before today: they run short.
constexpr int kSupplyStopDays = 150;
constexpr int kSupplyStoppedItems[] = {17, 23};   // a payment due this close after today is made today

// These codes go into FTranType and, on the following document, into FSourceTranType, linking each
// stage to the one before.
constexpr int kTranPurchaseReceipt = 1;
constexpr int kTranOtherReceipt = 10;
constexpr int kTranSaleIssue = 21;
constexpr int kTranOtherIssue = 29;
constexpr int kTranPurchaseInvoice = 75;
constexpr int kTranSaleInvoice = 80;
constexpr int kTranPurchaseOrder = 71;
constexpr int kTranSaleOrder = 81;
constexpr int kSaleStyle = 20302;      // 购销

// An empty text, not a null one: a null text would be written as NULL.
const QString kEmptyText = QStringLiteral("");

// Written as FBillerID: sale documents carry kSalesUser, purchase and other documents kAdminUser.
constexpr int kAdminUser = 1;
constexpr int kSalesUser = 2;

// Rounds to cents, e.g. 12.3456 becomes 12.35.
double round2(double x)
{
    return std::round(x * 100.0) / 100.0;
}

// Pads the number to six digits: ("SEORD", 42) gives "SEORD000042".
QString billNo(const char *prefix, int number)
{
    return QLatin1String(prefix) + QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0'));
}

} // namespace

// Each stage writes lines rows, so a flow adds lines × stages document lines; this product is what
// plan() sums.
struct TradeSimulator::PlannedFlow
{
    bool other = false;
    int lines = 1;    // lines of each of its documents
    int stages = 1;   // 1 order, 2 + receipt or issue, 3 + invoice (other movements: 1)
};

// executed can be below qty when an order is only partly carried out; invoices bill executed
// quantities.
struct TradeSimulator::Line
{
    int item = 0;       // index into items()
    double qty = 0;
    double price = 0;   // unit price without tax, in the document's currency
    double executed = 0;
    double cost = 0;    // issues: stock value taken out
};

// One order through its stages; from execution to its last event it lives in m_open under its flow
// index. rate converts the document currency into local currency by multiplication.
struct TradeSimulator::Flow
{
    bool sale = false;
    int stages = 1;
    int partner = 0;
    int dept = 0;
    int emp = 0;
    int currency = 1;
    double rate = 1.0;
    int orderDay = 0;
    int orderId = 0;
    QString orderNo;
    int status = 1;
    std::vector<Line> lines;
    int execDay = 0;
    int stockBillId = 0;
    int invoiceDay = 0;
    int invoiceId = 0;
    QString invoiceNo;
    double invoiceTotalFor = 0;
};

// m_days counts both ends, so start equal to today gives one day. The date cache runs 40 days past
// today because order entries are dated seven days after the order; dateText computes any other
// day on demand.
TradeSimulator::TradeSimulator(const QSqlDatabase &db, quint32 seed, QDate start, QDate today,
                               qint64 documentLines)
    : m_db(db), m_rng(seed), m_start(start), m_days(int(start.daysTo(today)) + 1), m_lines(documentLines)
{
    m_dateCache.reserve(size_t(m_days) + 40);
    for (int d = 0; d < m_days + 40; ++d)
        m_dateCache.push_back(m_start.addDays(d).toString(Qt::ISODate));
    // m_stock is indexed like items(); deleted items stay out of m_activeItems, so they are never
    // traded but still get opening stock and inventory rows.
    m_stock.resize(items().size());
    for (int i = 0; i < int(items().size()); ++i) {
        if (!items()[size_t(i)].deleted)
            m_activeItems.push_back(i);
    }
}

TradeSimulator::~TradeSimulator() = default;

// Both ends are included: uniform(9, 11) yields 9, 10 or 11.
int TradeSimulator::uniform(int lo, int hi)
{
    return lo + int(m_rng.bounded(quint32(hi - lo + 1)));
}

double TradeSimulator::real(double lo, double hi)
{
    return lo + m_rng.generateDouble() * (hi - lo);
}

bool TradeSimulator::chance(double p)
{
    return m_rng.generateDouble() < p;
}

// Walks the weights subtracting each one: with {30, 30, 20, 12, 8} and r = 65, 65 passes 30, 35
// passes 30 and 5 falls in index 2. An entry of weight zero is never chosen while the total is
// positive.
int TradeSimulator::pickWeighted(const std::vector<int> &weights)
{
    int total = 0;
    for (int w : weights)
        total += w;
    int r = uniform(0, total - 1);
    for (int i = 0; i < int(weights.size()); ++i) {
        if (r < weights[size_t(i)])
            return i;
        r -= weights[size_t(i)];
    }
    return int(weights.size()) - 1;
}

QString TradeSimulator::dateText(int day) const
{
    if (day >= 0 && day < int(m_dateCache.size()))
        return m_dateCache[size_t(day)];
    return m_start.addDays(day).toString(Qt::ISODate);
}

// Events that would fall after today are moved to today, so every execution and invoice stays
// inside the period.
int TradeSimulator::clampDay(int day) const
{
    return std::min(day, m_days - 1);
}

// The midpoint of the stock limits: low 20 and high 80 give 50.
double TradeSimulator::target(int item) const
{
    const Item &it = items()[size_t(item)];
    return (it.lowLimit + it.highLimit) / 2.0;
}

// Stock on hand less what open sale orders have reserved.
double TradeSimulator::freeStock(int item) const
{
    return m_stock[size_t(item)].onHand - m_stock[size_t(item)].reserved;
}

// Before the last kSupplyStopDays days every item can be bought; inside that window the listed
// item ids cannot. The check compares ids, not indexes.
bool TradeSimulator::purchasable(int item, int day) const
{
    if (day < m_days - kSupplyStopDays)
        return true;
    const int id = items()[size_t(item)].id;
    return std::find(std::begin(kSupplyStoppedItems), std::end(kSupplyStoppedItems), id)
           == std::end(kSupplyStoppedItems);
}

// Like freeStock, but counting what open purchase orders will bring in.
double TradeSimulator::projected(int item) const
{
    const ItemState &s = m_stock[size_t(item)];
    return s.onHand + s.incoming - s.reserved;
}

// Moving average of the stock value; with nothing on hand the item's purchase price stands in.
double TradeSimulator::averageCost(int item) const
{
    const ItemState &s = m_stock[size_t(item)];
    return s.onHand > 0 ? s.value / s.onHand : items()[size_t(item)].purchasePrice;
}

// Each event is queued with a running sequence number next to its day.
void TradeSimulator::schedule(int day, int kind, qint64 flow)
{
    m_events.push(Event{day, m_eventSeq++, kind, flow});
}

// The flows and the size of their documents, decided before any date so that the lines add up
// exactly to the requested number.
std::vector<TradeSimulator::PlannedFlow> TradeSimulator::plan()
{
    // Chance of one to five lines per document: 30, 30, 20, 12 and 8 percent.
    static const std::vector<int> lineWeights = {30, 30, 20, 12, 8};   // 1 to 5 lines
    std::vector<PlannedFlow> flows;
    qint64 remaining = m_lines;
    while (remaining > 0) {
        PlannedFlow f;
        // About 8 percent of flows are other stock movements, which always have one stage; of
        // trade flows 6 percent stop at the order, 10 percent at the stock movement and the rest
        // are invoiced.
        f.other = chance(0.08);
        f.lines = 1 + pickWeighted(lineWeights);
        if (!f.other) {
            const double r = real(0, 1);
            f.stages = r < 0.06 ? 1 : r < 0.16 ? 2 : 3;
        }
        // Fits the last flows to what is left: with 7 remaining, 3 lines and 3 stages the flow
        // gets 2 stages (6 lines), and the next flow gets 1 line and 1 stage; with 2 remaining and
        // 4 lines it becomes 2 lines and 1 stage.
        if (qint64(f.lines) * f.stages > remaining) {
            if (remaining < f.lines) {
                f.lines = int(remaining);
                f.stages = 1;
            } else {
                f.stages = int(remaining / f.lines);
            }
        }
        remaining -= qint64(f.lines) * f.stages;
        flows.push_back(f);
    }
    // The last flow starts today; let it be one that is carried out, so that today has stock
    // movements for the information board.
    for (auto it = flows.rbegin(); it != flows.rend(); ++it) {
        // Takes the last flow that reaches a stock movement and swaps it to the end; if there is
        // none the order stays as it is.
        if (!it->other && it->stages >= 2) {
            std::swap(*it, flows.back());
            break;
        }
    }
    return flows;
}

AccountSetSummary TradeSimulator::run()
{
    // Every inserter is created before the simulation because the event handlers write through
    // them.
    m_poOrder = std::make_unique<Inserter>(m_db, QStringLiteral("POOrder"), QStringList{
        "FInterID", "FBillNo", "FDate", "FSupplyID", "FDeptID", "FEmpID", "FCurrencyID", "FExchangeRate",
        "FStatus", "FClosed", "FCancellation", "FBillerID", "FNote"});
    m_poEntry = std::make_unique<Inserter>(m_db, QStringLiteral("POOrderEntry"), QStringList{
        "FInterID", "FEntryID", "FItemID", "FUnitID", "FQty", "FPrice", "FAmount", "FTaxRate",
        "FTaxAmount", "FAllAmount", "FDate", "FCommitQty"});
    m_seOrder = std::make_unique<Inserter>(m_db, QStringLiteral("SEOrder"), QStringList{
        "FInterID", "FBillNo", "FDate", "FCustID", "FDeptID", "FEmpID", "FCurrencyID", "FExchangeRate",
        "FSaleStyle", "FStatus", "FClosed", "FCancellation", "FBillerID", "FNote"});
    m_seEntry = std::make_unique<Inserter>(m_db, QStringLiteral("SEOrderEntry"), QStringList{
        "FInterID", "FEntryID", "FItemID", "FUnitID", "FQty", "FPrice", "FAmount", "FTaxRate",
        "FTaxAmount", "FAllAmount", "FDate", "FCommitQty"});
    m_stockBill = std::make_unique<Inserter>(m_db, QStringLiteral("ICStockBill"), QStringList{
        "FInterID", "FBillNo", "FTranType", "FDate", "FSupplyID", "FCustID", "FDeptID", "FEmpID",
        "FStatus", "FBillerID", "FNote"});
    m_stockEntry = std::make_unique<Inserter>(m_db, QStringLiteral("ICStockBillEntry"), QStringList{
        "FInterID", "FEntryID", "FItemID", "FUnitID", "FQty", "FPrice", "FAmount", "FConsignPrice",
        "FConsignAmount", "FStockID", "FSPID", "FBatchNo", "FSourceTranType", "FSourceInterID",
        "FSourceEntryID"});
    const QStringList invoiceEntryColumns{"FInterID", "FEntryID", "FItemID", "FUnitID", "FQty", "FPrice",
        "FAmount", "FTaxRate", "FTaxAmount", "FAllAmount", "FSourceTranType", "FSourceInterID", "FSourceEntryID"};
    m_sale = std::make_unique<Inserter>(m_db, QStringLiteral("ICSale"), QStringList{
        "FInterID", "FBillNo", "FTranType", "FDate", "FCustID", "FDeptID", "FEmpID", "FCurrencyID",
        "FExchangeRate", "FStatus", "FBillerID"});
    m_saleEntry = std::make_unique<Inserter>(m_db, QStringLiteral("ICSaleEntry"), invoiceEntryColumns);
    m_purchase = std::make_unique<Inserter>(m_db, QStringLiteral("ICPurchase"), QStringList{
        "FInterID", "FBillNo", "FTranType", "FDate", "FSupplyID", "FDeptID", "FEmpID", "FCurrencyID",
        "FExchangeRate", "FStatus", "FBillerID"});
    m_purchaseEntry = std::make_unique<Inserter>(m_db, QStringLiteral("ICPurchaseEntry"), invoiceEntryColumns);
    m_contact = std::make_unique<Inserter>(m_db, QStringLiteral("t_RP_Contact"), QStringList{
        "FID", "FRP", "FType", "FCustomer", "FDate", "FBillNo", "FCurrencyID", "FExchangeRate", "FAmountFor",
        "FAmount", "FRemainAmountFor", "FRemainAmount", "FDeptID", "FEmpID", "FInvoiceID", "FBillID"});
    const QStringList billColumns{"FBillID", "FNumber", "FDate", "FCustomer", "FCurrencyID", "FExchangeRate",
        "FAmountFor", "FAmount", "FDeptID", "FEmpID", "FSettleType", "FExplanation", "FStatus"};
    m_receiveBill = std::make_unique<Inserter>(m_db, QStringLiteral("t_RP_ReceiveBill"), billColumns);
    m_payBill = std::make_unique<Inserter>(m_db, QStringLiteral("t_RP_PayBill"), billColumns);

    openingStock();

    const std::vector<PlannedFlow> flows = plan();
    const qint64 count = qint64(flows.size());
    for (qint64 i = 0; i < count; ++i) {
        // Spread the flows evenly over the days; the last one starts today.
        const int day = i == count - 1 ? m_days - 1 : int(i * m_days / count);
        // Events due up to this day run first, so the new flow sees the stock they changed.
        drainEvents(day);
        if (flows[size_t(i)].other)
            startOther(flows[size_t(i)], day);
        else
            startTrade(i, flows[size_t(i)], day);
    }
    // Runs what is left; events are clamped to today or dropped, so the queue empties here.
    drainEvents(m_days - 1);
    writeInventory();

    // Counts what was really written, so the check below also catches flows that wrote fewer lines
    // than planned.
    m_summary.documentLines = m_poEntry->count() + m_seEntry->count() + m_stockEntry->count()
                              + m_saleEntry->count() + m_purchaseEntry->count();
    m_summary.purchaseOrders = m_poOrder->count();
    m_summary.saleOrders = m_seOrder->count();
    m_summary.stockBills = m_stockBill->count();
    m_summary.saleInvoices = m_sale->count();
    m_summary.purchaseInvoices = m_purchase->count();
    m_summary.receipts = m_receiveBill->count();
    m_summary.payments = m_payBill->count();
    // A flow still in m_open means an event never ran; that is also reported as a build error.
    if (m_summary.documentLines != m_lines || !m_open.empty())
        raiseBuildError(QStringLiteral("演示业务生成的单据行数 %1 与要求的 %2 不符")
                            .arg(QString::number(m_summary.documentLines), QString::number(m_lines)));
    return m_summary;
}

void TradeSimulator::drainEvents(int upToDay)
{
    // Events dated after upToDay stay queued for a later call.
    while (!m_events.empty() && m_events.top().day <= upToDay) {
        const Event e = m_events.top();
        m_events.pop();
        switch (e.kind) {
        case kExecute:
            execute(e.flow, e.day);
            break;
        case kInvoice:
            invoice(e.flow, e.day);
            break;
        default:
            settle(e.flow, e.day);
            break;
        }
    }
}

// Stock on hand when the books were opened, at planned cost; slow sellers start overstocked.
void TradeSimulator::openingStock()
{
    // Deleted items get 25 units, slow sellers (popularity 1 or less) 1.4 times their high limit,
    // the rest 0.6 to 1.3 times their target; all are valued at purchase price on the first day.
    Inserter initial(m_db, QStringLiteral("ICInvInitial"),
                     {"FItemID", "FStockID", "FStockPlaceID", "FBatchNo", "FDate", "FQty", "FBal"});
    for (int i = 0; i < int(items().size()); ++i) {
        const Item &item = items()[size_t(i)];
        double qty = 0;
        if (item.deleted)
            qty = 25;
        else if (item.popularity <= 1)
            qty = std::round(item.highLimit * 1.4);
        else
            qty = std::round(target(i) * real(0.6, 1.3));
        ItemState &s = m_stock[size_t(i)];
        s.onHand = qty;
        s.value = qty * item.purchasePrice;
        initial.insert({item.id, defaultStock(item), defaultPlace(item), kEmptyText, dateText(0), qty, round2(s.value)});
    }
}

// Picks count different items that have at least one free unit, weighted by popularity (at least
// 1); if there are fewer candidates it returns false before adding any line.
bool TradeSimulator::pickSaleLines(Flow &flow, int count)
{
    std::vector<int> candidates;
    std::vector<int> weights;
    for (int idx : m_activeItems) {
        if (freeStock(idx) >= 1) {
            candidates.push_back(idx);
            weights.push_back(std::max(1, items()[size_t(idx)].popularity));
        }
    }
    if (int(candidates.size()) < count)
        return false;
    for (int n = 0; n < count; ++n) {
        const int p = pickWeighted(weights);
        const int idx = candidates[size_t(p)];
        candidates.erase(candidates.begin() + p);
        weights.erase(weights.begin() + p);
        const Item &item = items()[size_t(idx)];
        // Slow sellers go one or two at a time, so they stay overstocked for a long while.
        const int maxQty = item.popularity <= 1 ? 2 : std::max(2, int(target(idx) / 6));
        Line line;
        line.item = idx;
        // The quantity never exceeds the whole free units: free 3.5 with a draw of 7 gives 3.
        line.qty = std::min(std::floor(freeStock(idx)), double(uniform(1, maxQty)));
        // The local sale price, moved by -8 to +4 percent, is divided by the rate to give a price
        // in the customer's currency.
        line.price = round2(item.salePrice * real(0.92, 1.04) / flow.rate);
        flow.lines.push_back(line);
    }
    return true;
}

// Takes the supplier's purchasable goods, lowest coverage first; it adds fewer than count lines
// when the pool is smaller.
void TradeSimulator::pickPurchaseLines(Flow &flow, int count, int day)
{
    const Partner &supplier = suppliers()[size_t(flow.partner)];
    std::vector<int> pool;
    for (int idx : m_activeItems) {
        // categoryMask has one bit per category id.
        if (purchasable(idx, day) && (supplier.categoryMask & (1 << items()[size_t(idx)].categoryId)))
            pool.push_back(idx);
    }
    // The goods that run lowest against their target come first.
    std::stable_sort(pool.begin(), pool.end(), [&](int a, int b) {
        return projected(a) / target(a) < projected(b) / target(b);
    });
    for (int n = 0; n < count && n < int(pool.size()); ++n) {
        const int idx = pool[size_t(n)];
        const Item &item = items()[size_t(idx)];
        // With step 10, target 50 and 20 projected: minQty is 10, need is 45, so 50 are ordered.
        const double step = item.purchasePrice >= 100 ? 5 : 10;
        const double minQty = std::max(step, std::round(target(idx) * 0.15 / step) * step);
        const double need = target(idx) * 1.3 - projected(idx);
        Line line;
        line.item = idx;
        line.qty = std::max(minQty, std::ceil(need / step) * step);
        line.price = round2(item.purchasePrice * real(0.95, 1.05) / flow.rate);
        flow.lines.push_back(line);
    }
}

void TradeSimulator::startTrade(qint64 index, const PlannedFlow &planned, int day)
{
    Flow flow;
    flow.stages = planned.stages;
    flow.orderDay = day;

    // Buy when some goods have fallen below their reorder point (about every other time), or
    // when there is not enough stock to sell; sell otherwise.
    int neediest = -1;
    double lowest = 0;
    // Finds the purchasable item with the lowest coverage below kReorderCoverage; neediest stays
    // -1 when none is short.
    for (int idx : m_activeItems) {
        if (!purchasable(idx, day))
            continue;
        const double coverage = projected(idx) / target(idx);
        if (coverage < kReorderCoverage && (neediest < 0 || coverage < lowest)) {
            neediest = idx;
            lowest = coverage;
        }
    }
    // Sells when nothing is short, otherwise in 55 percent of cases; a sale without enough free
    // stock turns into a purchase.
    bool sale = neediest < 0 || chance(0.55);
    if (sale) {
        std::vector<int> weights;
        for (const Partner &c : customers())
            weights.push_back(c.weight);
        const int c = pickWeighted(weights);
        flow.partner = c;
        flow.currency = customers()[size_t(c)].currencyId;
        flow.rate = exchangeRate(flow.currency);
        flow.emp = customers()[size_t(c)].salesmanId;
        flow.dept = departmentOf(flow.emp);
        sale = pickSaleLines(flow, planned.lines);
        if (!sale)
            flow.lines.clear();
    }
    if (!sale) {
        // A supplier of the goods that run lowest, with enough goods for the order's lines.
        const int wanted = neediest >= 0 ? items()[size_t(neediest)].categoryId : -1;
        std::vector<int> weights;
        std::vector<int> anyWeights;
        for (const Partner &s : suppliers()) {
            int pool = 0;
            for (int idx : m_activeItems)
                pool += (purchasable(idx, day) && (s.categoryMask & (1 << items()[size_t(idx)].categoryId))) ? 1 : 0;
            const bool enough = pool >= planned.lines;
            // Suppliers with enough goods that also carry the neediest item's category are
            // preferred; if none qualifies, any supplier with enough goods may be chosen.
            weights.push_back(enough && (wanted < 0 || (s.categoryMask & (1 << wanted))) ? s.weight : 0);
            anyWeights.push_back(enough ? s.weight : 0);
        }
        if (std::all_of(weights.begin(), weights.end(), [](int w) { return w == 0; }))
            weights = anyWeights;
        const int s = pickWeighted(weights);
        flow.partner = s;
        flow.currency = suppliers()[size_t(s)].currencyId;
        flow.rate = exchangeRate(flow.currency);
        flow.emp = uniform(9, 11);
        flow.dept = departmentOf(flow.emp);
        pickPurchaseLines(flow, planned.lines, day);
    }
    flow.sale = sale;

    if (sale) {
        flow.orderId = ++m_nextSaleOrder;
        flow.orderNo = billNo("SEORD", flow.orderId);
    } else {
        flow.orderId = ++m_nextPurchaseOrder;
        flow.orderNo = billNo("POORD", flow.orderId);
    }

    // An order that is never carried out: closed by hand when older than a month; a recent one is
    // still open, may be unchecked, and holds its stock (sales) or is awaited (purchases).
    const bool recent = day >= m_days - 30;
    if (flow.stages == 1) {
        // Only order-only flows of the last five days can be left unchecked (status 0), half of
        // them.
        flow.status = (day >= m_days - 5 && chance(0.5)) ? 0 : 1;
        writeOrder(flow);
        // An old order-only flow is written and closed; it reserves nothing and never enters
        // m_open.
        if (!recent)
            return;
    }
    // Recent order-only flows keep their reservation or incoming quantity to the end, which
    // writeInventory reports as locked; flows that go on have theirs released in execute.
    for (const Line &line : flow.lines) {
        ItemState &s = m_stock[size_t(line.item)];
        if (sale)
            s.reserved += line.qty;
        else
            s.incoming += line.qty;
    }
    if (flow.stages == 1)
        return;
    // Sales are carried out 0 to 4 days after the order, purchases 2 to 9; the flow index is the
    // key of m_open and of its events.
    const int delay = sale ? uniform(0, 4) : uniform(2, 9);
    m_open.emplace(index, std::move(flow));
    schedule(clampDay(day + delay), kExecute, index);
}

void TradeSimulator::execute(qint64 index, int day)
{
    Flow &flow = m_open.at(index);
    flow.execDay = day;
    flow.stockBillId = ++m_nextStockBill;
    const int tranType = flow.sale ? kTranSaleIssue : kTranPurchaseReceipt;
    // Bill numbers run per transaction type, e.g. the first purchase receipt is WIN000001.
    const int number = ++m_tranTypeCount[tranType];
    const Partner &partner = flow.sale ? customers()[size_t(flow.partner)] : suppliers()[size_t(flow.partner)];

    m_stockBill->insert({flow.stockBillId, billNo(flow.sale ? "XOUT" : "WIN", number), tranType, dateText(day),
                         flow.sale ? 0 : partner.id, flow.sale ? partner.id : 0, flow.dept, flow.emp, 1,
                         flow.sale ? kSalesUser : kAdminUser, kEmptyText});
    int entry = 0;
    for (Line &line : flow.lines) {
        const Item &item = items()[size_t(line.item)];
        ItemState &s = m_stock[size_t(line.item)];
        line.executed = line.qty;
        // In 15 percent of lines only 50 to 95 percent is carried out, floored and at least 1: 10
        // ordered with a draw of 0.63 gives 6.
        if (chance(0.15))
            line.executed = std::max(1.0, std::floor(line.qty * real(0.5, 0.95)));
        double price = 0;
        double amount = 0;
        double consignPrice = 0;
        double consignAmount = 0;
        if (flow.sale) {
            // The whole ordered quantity is released, even when less is issued.
            s.reserved -= line.qty;
            // Cost is taken at the average before the issue: 10 on hand worth 250 average 25, so
            // issuing 4 costs 100, leaving 6 worth 150.
            line.cost = round2(line.executed * averageCost(line.item));
            s.onHand -= line.executed;
            // Once stock reaches zero or less its value is set to zero, and it never goes
            // negative.
            s.value = s.onHand > 0 ? std::max(0.0, s.value - line.cost) : 0.0;
            price = round2(line.cost / line.executed);
            amount = line.cost;
            // The consignment price is the sale price in local currency, order price times rate.
            consignPrice = round2(line.price * flow.rate);
            consignAmount = round2(line.executed * line.price * flow.rate);
        } else {
            s.incoming -= line.qty;
            // Receipts are valued at the local-currency purchase price, which moves the average
            // cost.
            price = round2(line.price * flow.rate);
            amount = round2(line.executed * price);
            s.onHand += line.executed;
            s.value += amount;
        }
        ++entry;
        // Each entry points at the order entry with the same entry number.
        m_stockEntry->insert({flow.stockBillId, entry, item.id, item.unitId, line.executed, price, amount,
                              consignPrice, consignAmount, defaultStock(item), defaultPlace(item), kEmptyText,
                              flow.sale ? kTranSaleOrder : kTranPurchaseOrder, flow.orderId, entry});
    }
    // The order is written only now, so its committed quantities and closed flag reflect what was
    // carried out.
    writeOrder(flow);

    // Two-stage flows end with the stock movement.
    if (flow.stages < 3) {
        m_open.erase(index);
        return;
    }
    // Invoices follow 0 to 10 days later, clamped to today.
    schedule(clampDay(day + uniform(0, 10)), kInvoice, index);
}

void TradeSimulator::writeOrder(const Flow &flow)
{
    const Partner &partner = flow.sale ? customers()[size_t(flow.partner)] : suppliers()[size_t(flow.partner)];
    // Closed means every line was carried out in full; order-only flows have nothing executed.
    bool fullyExecuted = flow.stages > 1;
    for (const Line &line : flow.lines)
        fullyExecuted = fullyExecuted && line.executed >= line.qty;
    const bool closed = fullyExecuted || (flow.stages == 1 && flow.orderDay < m_days - 30);
    if (flow.sale)
        m_seOrder->insert({flow.orderId, flow.orderNo, dateText(flow.orderDay), partner.id, flow.dept, flow.emp,
                           flow.currency, flow.rate, kSaleStyle, flow.status, closed ? 1 : 0, 0, kSalesUser,
                           kEmptyText});
    else
        m_poOrder->insert({flow.orderId, flow.orderNo, dateText(flow.orderDay), partner.id, flow.dept, flow.emp,
                           flow.currency, flow.rate, flow.status, closed ? 1 : 0, 0, kAdminUser, kEmptyText});
    Inserter &entries = flow.sale ? *m_seEntry : *m_poEntry;
    int entry = 0;
    for (const Line &line : flow.lines) {
        const Item &item = items()[size_t(line.item)];
        const double amount = round2(line.qty * line.price);
        const double tax = round2(amount * kTaxRate / 100.0);
        // The entry date lies seven days after the order and can fall past today, which the date
        // cache allows for.
        entries.insert({flow.orderId, ++entry, item.id, item.unitId, line.qty, line.price, amount, kTaxRate, tax,
                        round2(amount + tax), dateText(flow.orderDay + 7), line.executed});
    }
}

void TradeSimulator::invoice(qint64 index, int day)
{
    Flow &flow = m_open.at(index);
    flow.invoiceDay = day;
    const Partner &partner = flow.sale ? customers()[size_t(flow.partner)] : suppliers()[size_t(flow.partner)];
    if (flow.sale) {
        flow.invoiceId = ++m_nextSaleInvoice;
        flow.invoiceNo = billNo("ZSEFP", flow.invoiceId);
        m_sale->insert({flow.invoiceId, flow.invoiceNo, kTranSaleInvoice, dateText(day), partner.id, flow.dept,
                        flow.emp, flow.currency, flow.rate, 1, kSalesUser});
    } else {
        flow.invoiceId = ++m_nextPurchaseInvoice;
        flow.invoiceNo = billNo("ZPOFP", flow.invoiceId);
        m_purchase->insert({flow.invoiceId, flow.invoiceNo, kTranPurchaseInvoice, dateText(day), partner.id,
                            flow.dept, flow.emp, flow.currency, flow.rate, 1, kAdminUser});
    }
    Inserter &entries = flow.sale ? *m_saleEntry : *m_purchaseEntry;
    double total = 0;
    int entry = 0;
    for (const Line &line : flow.lines) {
        const Item &item = items()[size_t(line.item)];
        // Invoices bill the executed quantity at the order price in the document currency.
        const double amount = round2(line.executed * line.price);
        const double tax = round2(amount * kTaxRate / 100.0);
        ++entry;
        entries.insert({flow.invoiceId, entry, item.id, item.unitId, line.executed, line.price, amount, kTaxRate,
                        tax, round2(amount + tax), flow.sale ? kTranSaleIssue : kTranPurchaseReceipt,
                        flow.stockBillId, entry});
        // The total is the sum of the rounded line totals, rounded once more.
        total += round2(amount + tax);
    }
    flow.invoiceTotalFor = round2(total);

    // 85 percent are settled 7 to 60 days later, subject to the grace rule; the others stay fully
    // open in the receivables and payables.
    int settleDay = -1;
    if (chance(0.85)) {
        settleDay = day + uniform(7, 60);
        if (settleDay > m_days - 1)
            settleDay = settleDay <= m_days - 1 + kSettleGraceDays ? m_days - 1 : -1;
    }
    if (settleDay < 0) {
        writeContact(flow, flow.invoiceTotalFor);
        m_open.erase(index);
        return;
    }
    schedule(settleDay, kSettle, index);
}

void TradeSimulator::writeContact(const Flow &flow, double remainFor)
{
    const Partner &partner = flow.sale ? customers()[size_t(flow.partner)] : suppliers()[size_t(flow.partner)];
    // FRP is 1 for a customer invoice and 0 for a supplier invoice, FType 1 marks the invoice row,
    // and local amounts are the foreign ones times the rate.
    m_contact->insert({++m_nextContact, flow.sale ? 1 : 0, 1, partner.id, dateText(flow.invoiceDay), flow.invoiceNo,
                       flow.currency, flow.rate, flow.invoiceTotalFor, round2(flow.invoiceTotalFor * flow.rate),
                       remainFor, round2(remainFor * flow.rate), flow.dept, flow.emp, flow.invoiceId, 0});
}

void TradeSimulator::settle(qint64 index, int day)
{
    Flow &flow = m_open.at(index);
    const Partner &partner = flow.sale ? customers()[size_t(flow.partner)] : suppliers()[size_t(flow.partner)];
    // One payment in five is partial, 50 to 90 percent floored to whole units: 1130.00 with a draw
    // of 0.7 gives 791; a floor of zero falls back to full payment.
    double paidFor = flow.invoiceTotalFor;
    if (chance(0.2))
        paidFor = std::floor(flow.invoiceTotalFor * real(0.5, 0.9));
    if (paidFor <= 0)
        paidFor = flow.invoiceTotalFor;
    static const std::vector<int> settleWeights = {5, 3, 1};
    static const char *const settleTypes[] = {"电汇", "转账支票", "现金"};
    const QString settleType = QString::fromUtf8(settleTypes[pickWeighted(settleWeights)]);

    int billId = 0;
    QString number;
    if (flow.sale) {
        billId = ++m_nextReceipt;
        number = billNo("XSKD", billId);
        m_receiveBill->insert({billId, number, dateText(day), partner.id, flow.currency, flow.rate, paidFor,
                               round2(paidFor * flow.rate), flow.dept, flow.emp, settleType,
                               QStringLiteral("收到货款 %1").arg(flow.invoiceNo), 1});
    } else {
        billId = ++m_nextPayment;
        number = billNo("XFKD", billId);
        m_payBill->insert({billId, number, dateText(day), partner.id, flow.currency, flow.rate, paidFor,
                           round2(paidFor * flow.rate), flow.dept, flow.emp, settleType,
                           QStringLiteral("支付货款 %1").arg(flow.invoiceNo), 1});
    }
    // The invoice row keeps the unpaid rest; the row of type 5 records the payment against the
    // invoice and the bill.
    writeContact(flow, round2(flow.invoiceTotalFor - paidFor));
    m_contact->insert({++m_nextContact, flow.sale ? 1 : 0, 5, partner.id, dateText(day), number, flow.currency,
                       flow.rate, paidFor, round2(paidFor * flow.rate), 0.0, 0.0, flow.dept, flow.emp,
                       flow.invoiceId, billId});
    m_open.erase(index);
}

// Stock counted short or found over, samples, and damaged goods written off.
void TradeSimulator::startOther(const PlannedFlow &planned, int day)
{
    std::vector<int> picked;
    // In 70 percent of cases goods with free stock are issued; otherwise, or when too few qualify,
    // goods are received.
    if (chance(0.7)) {
        std::vector<int> candidates;
        std::vector<int> weights;
        for (int idx : m_activeItems) {
            if (freeStock(idx) >= 1) {
                candidates.push_back(idx);
                weights.push_back(std::max(1, items()[size_t(idx)].popularity));
            }
        }
        if (int(candidates.size()) >= planned.lines) {
            for (int n = 0; n < planned.lines; ++n) {
                const int p = pickWeighted(weights);
                picked.push_back(candidates[size_t(p)]);
                candidates.erase(candidates.begin() + p);
                weights.erase(weights.begin() + p);
            }
        }
    }
    const bool issue = !picked.empty();
    if (!issue) {
        std::vector<int> candidates = m_activeItems;
        for (int n = 0; n < planned.lines; ++n) {
            // Receipts pick active items at random without repeats.
            const int p = uniform(0, int(candidates.size()) - 1);
            picked.push_back(candidates[size_t(p)]);
            candidates.erase(candidates.begin() + p);
        }
    }
    static const char *const issueNotes[] = {"报损出库", "样品领用", "内部领用"};
    static const char *const receiptNotes[] = {"盘盈入库", "供应商赠品入库"};
    const int tranType = issue ? kTranOtherIssue : kTranOtherReceipt;
    const int billId = ++m_nextStockBill;
    const int number = ++m_tranTypeCount[tranType];
    const int emp = uniform(12, 13);
    const QString note = QString::fromUtf8(issue ? issueNotes[uniform(0, 2)] : receiptNotes[uniform(0, 1)]);
    m_stockBill->insert({billId, billNo(issue ? "QOUT" : "QIN", number), tranType, dateText(day), 0, 0,
                         departmentOf(emp), emp, 1, kAdminUser, note});
    int entry = 0;
    for (int idx : picked) {
        const Item &item = items()[size_t(idx)];
        ItemState &s = m_stock[size_t(idx)];
        // Issues take 1 to 5 units, capped at the whole free units (at least 1, as candidates had
        // that much); receipts take 1 to 10.
        const double qty = issue ? std::min(std::floor(freeStock(idx)), double(uniform(1, 5))) : double(uniform(1, 10));
        // Both directions are valued at the current average cost, so receipts here leave the
        // average unchanged.
        const double price = round2(averageCost(idx));
        const double amount = round2(qty * averageCost(idx));
        if (issue) {
            s.onHand -= qty;
            s.value = s.onHand > 0 ? std::max(0.0, s.value - amount) : 0.0;
        } else {
            s.onHand += qty;
            s.value += amount;
        }
        // Source fields of 0: these movements come from no order.
        m_stockEntry->insert({billId, ++entry, item.id, item.unitId, qty, price, amount, 0.0, 0.0, defaultStock(item),
                              defaultPlace(item), kEmptyText, 0, 0, 0});
    }
}

// The stock as it stands at the end of today: one row per item and warehouse; the quantity
// promised to sale orders not yet issued is locked. The inspection and consignment warehouses
// hold a few goods of their own.
void TradeSimulator::writeInventory()
{
    Inserter ic(m_db, QStringLiteral("ICInventory"),
                {"FBrNo", "FItemID", "FStockID", "FBatchNo", "FStockPlaceID", "FKFPeriod", "FKFDate",
                 "FAuxPropID", "FQty", "FBal", "FQtyLock", "FSecQty"});
    for (int i = 0; i < int(items().size()); ++i) {
        const Item &item = items()[size_t(i)];
        const ItemState &s = m_stock[size_t(i)];
        // FQtyLock is the reserved quantity; once all flows have finished this is only what recent
        // order-only sale orders hold. FKFDate is written as NULL.
        ic.insert({QStringLiteral("0"), item.id, defaultStock(item), kEmptyText, defaultPlace(item), 0, QVariant(),
                   0, s.onHand, round2(s.value), s.reserved, 0.0});
    }
    Inserter po(m_db, QStringLiteral("POInventory"),
                {"FBrNo", "FItemID", "FStockID", "FBatchNo", "FStockPlaceID", "FKFPeriod", "FKFDate",
                 "FAuxPropID", "FStockTypeID", "FQty", "FBal", "FSecQty"});
    struct Held { int itemId; int stockId; int typeId; double qty; };
    static const Held held[] = {
        {7, 5, kStockTypeInspection, 24}, {13, 5, kStockTypeInspection, 120}, {18, 5, kStockTypeInspection, 0},
        {22, 6, kStockTypeConsigned, 60}, {32, 6, kStockTypeConsigned, 36}, {37, 6, kStockTypeConsigned, 5},
    };
    for (const Held &h : held) {
        // Looks the item up at index id - 1, which requires items() to hold ids 1, 2, 3 and so on
        // in order.
        const Item &item = items()[size_t(h.itemId - 1)];
        po.insert({QStringLiteral("0"), item.id, h.stockId, kEmptyText, 0, 0, QVariant(), 0, h.typeId, h.qty,
                   round2(h.qty * item.purchasePrice), 0.0});
    }
}

} // namespace qv::suite::Internal

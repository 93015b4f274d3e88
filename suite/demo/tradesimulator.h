// Two years of trading of the demo company, day by day: purchase and sale orders, their receipts
// and issues, invoices, receipts and payments, other stock movements, and the stock they leave.
#pragma once

#include "suite/demo/demobuilder.h"

#include <QDate>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <map>
#include <memory>
#include <queue>
#include <vector>

namespace qv::suite::Internal {

class Inserter;

class TradeSimulator
{
public:
    // Business from `start` to `today`, exactly `documentLines` lines in all.
    TradeSimulator(const QSqlDatabase &db, quint32 seed, QDate start, QDate today, qint64 documentLines);
    ~TradeSimulator();

    AccountSetSummary run();

private:
    struct PlannedFlow;
    struct Line;
    struct Flow;
    struct Event
    {
        int day;
        qint64 seq;
        int kind;
        qint64 flow;
        bool operator>(const Event &other) const
        {
            return day != other.day ? day > other.day : seq > other.seq;
        }
    };
    struct ItemState
    {
        double onHand = 0;
        double reserved = 0;   // promised to sale orders not yet issued
        double incoming = 0;   // on purchase orders not yet received
        double value = 0;      // stock value at moving average cost
    };

    // random numbers (the only source of variation)
    int uniform(int lo, int hi);
    double real(double lo, double hi);
    bool chance(double p);
    int pickWeighted(const std::vector<int> &weights);

    std::vector<PlannedFlow> plan();
    QString dateText(int day) const;
    int clampDay(int day) const;
    void schedule(int day, int kind, qint64 flow);
    void drainEvents(int upToDay);

    void openingStock();
    void startTrade(qint64 index, const PlannedFlow &planned, int day);
    bool pickSaleLines(Flow &flow, int count);
    void pickPurchaseLines(Flow &flow, int count, int day);
    void startOther(const PlannedFlow &planned, int day);
    void execute(qint64 index, int day);
    void invoice(qint64 index, int day);
    void settle(qint64 index, int day);
    void writeOrder(const Flow &flow);
    void writeContact(const Flow &flow, double remainFor);
    void writeInventory();

    double freeStock(int item) const;
    double target(int item) const;
    bool purchasable(int item, int day) const;
    double projected(int item) const;   // on hand + awaited - promised
    double averageCost(int item) const;

    QSqlDatabase m_db;
    QRandomGenerator m_rng;
    QDate m_start;
    int m_days;                  // days from start to today, today included
    qint64 m_lines;
    std::vector<QString> m_dateCache;

    std::vector<ItemState> m_stock;           // by item index
    std::vector<int> m_activeItems;           // indexes of items that are traded
    std::map<qint64, Flow> m_open;            // flows with stages still to come
    std::priority_queue<Event, std::vector<Event>, std::greater<Event>> m_events;
    qint64 m_eventSeq = 0;

    int m_nextPurchaseOrder = 0;  // counters that give ids and bill numbers
    int m_nextSaleOrder = 0;
    int m_nextStockBill = 0;
    int m_nextSaleInvoice = 0;
    int m_nextPurchaseInvoice = 0;
    int m_nextReceipt = 0;
    int m_nextPayment = 0;
    int m_nextContact = 0;
    std::map<int, int> m_tranTypeCount;

    std::unique_ptr<Inserter> m_poOrder, m_poEntry, m_seOrder, m_seEntry, m_stockBill, m_stockEntry,
        m_sale, m_saleEntry, m_purchase, m_purchaseEntry, m_contact, m_receiveBill, m_payBill;
    AccountSetSummary m_summary;
};

} // namespace qv::suite::Internal

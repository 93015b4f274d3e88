// The demo installation of the suite: the account set of the trading company 宁波曜岚商贸有限公司
// (a SQLite file, or a PostgreSQL database, with the suite's system tables and two years of
// business up to a given day),
// the local data file QAV_Zolt.dat with the home page's elements, and the suite's install files
// (QAVCOM/QAVBaseScheme.ini and the account-set catalogue). Everything is deterministic: the same
// options give the same table contents, except the users' password hashes, whose salts are random.
#pragma once

#include "suite/common/passwordhash.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace qv::suite {

namespace Internal {
class BuildDatabase;
}

struct DemoOptions
{
    QDate today;                              // the last day with business; invalid = the current date
    quint32 seed = 20240601;                  // fixed: the same seed and day give the same data
    qint64 documentLines = 6000;              // lines of orders, stock bills and invoices together
};

struct DemoUser
{
    int id;
    QString name;          // the login name
    QString description;
    QString password;      // the documented demo password; only its hash is stored
    bool isAdmin;
};

// What an account-set build wrote.
struct AccountSetSummary
{
    qint64 documentLines = 0;   // POOrderEntry + SEOrderEntry + ICStockBillEntry + ICSaleEntry + ICPurchaseEntry
    qint64 purchaseOrders = 0;
    qint64 saleOrders = 0;
    qint64 stockBills = 0;
    qint64 saleInvoices = 0;
    qint64 purchaseInvoices = 0;
    qint64 receipts = 0;
    qint64 payments = 0;
};

class DemoBuilder
{
public:
    static constexpr int kDemoAcctID = 1;
    static constexpr int kServerDemoAcctID = 2;   // the same set on a PostgreSQL server, beside the file
    static constexpr qint64 kMaxDocumentLines = 10'000'000;

    static QString companyName();        // "宁波曜岚商贸有限公司"
    static QString demoAcctName();       // "曜岚商贸演示账套"
    static QString serverDemoAcctName(); // "曜岚商贸演示账套（服务器）"
    static QList<DemoUser> demoUsers();
    // The ProgIDs that the favourites, the report lists and the home page's elements launch.
    static QStringList functionProgIDs();

    // ComError 5 for options out of range (document lines 1 to kMaxDocumentLines, a day after
    // 2000-01-01).
    explicit DemoBuilder(const DemoOptions &options = {});

    const DemoOptions &options() const { return m_options; }
    QDate today() const { return m_today; }
    // First day of the first accounting period: the month 23 months before today's month.
    QDate startDate() const { return m_start; }

    // Writes the account set to a new file in place of `path` (built beside it, then renamed,
    // so a failed build leaves no half-made file). ComError on any failure.
    AccountSetSummary buildAccountSet(const QString &path) const;

    // Writes the same account set into the existing, empty PostgreSQL database that the connection
    // string names, in one transaction: a failed build leaves the database as it was. ComError
    // for another provider, a database that already holds an account set, or any failure.
    AccountSetSummary buildServerAccountSet(const QString &connectionString) const;

    // Writes the local data file (ElementPosition, ElementPosition_BAK) in place of `path`.
    void buildLocalData(const QString &path) const;

    // Writes <suiteDir>/QAVCOM/QAVBaseScheme.ini (industry 0, application type 0, no OEM).
    void writeBaseScheme(const QString &suiteDir) const;

    // Registers an account set in <suiteDir>/QAVCOM/AcctCatalog.json, keeping every other entry;
    // the database name ("Initial Catalog") is the file's base name. False when it was already
    // registered exactly so.
    static bool registerAccountSet(const QString &suiteDir, const QString &dbPath,
                                   int acctId = kDemoAcctID, const QString &acctName = demoAcctName());

    // Registers a server account set in the catalogue like registerAccountSet, by its connection
    // string without the password: the catalogue is a plain file, the password belongs in the
    // user's PostgreSQL password file (~/.pgpass), where the server's client library finds it.
    static bool registerServerAccountSet(const QString &suiteDir, const QString &connectionString,
                                         int acctId = kServerDemoAcctID,
                                         const QString &acctName = serverDemoAcctName());

private:
    AccountSetSummary writeAccountSet(Internal::BuildDatabase &target) const;

    DemoOptions m_options;
    QDate m_today;
    QDate m_start;
};

} // namespace qv::suite

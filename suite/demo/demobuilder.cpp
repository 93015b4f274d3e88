/*
 * Builds the demo account set and its companion files. The account set is either a new SQLite file
 * or an empty PostgreSQL database, filled with system settings, periods, master data, users, menu
 * functions, reports and simulated trade. The other outputs are the local home-page element file,
 * the base scheme INI and the catalogue registration. The constructor fixes the build day and a
 * start month 23 months earlier, and every writer shares them. File targets go through FileBuild,
 * which renames a complete temporary file over the target. writeAccountSet is shared by both
 * targets and writes schema, rows, simulated documents and indexes inside one transaction.
 */
#include "suite/demo/demobuilder.h"

#include "platform/com/comerror.h"
#include "platform/data/connectionstring.h"
#include "suite/common/acctcatalog.h"
#include "suite/demo/demodata.h"
#include "suite/demo/demoschema.h"
#include "suite/demo/sqlitewriter.h"
#include "suite/demo/tradesimulator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <filesystem>


namespace qv::suite {

using namespace Internal;

namespace {

const QString kSource = QStringLiteral("QAVDemo.DemoBuilder");

// The data tables hold UTF-8 C strings; this turns each one into a QString.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Favourites of each demo user: function ids of documents, journals and reports.
struct FavouriteSet
{
    int userId;
    std::vector<int> functionIds;
};

const std::vector<FavouriteSet> &favourites()
{
    // The user ids 1 and 2 match the two entries of demoUsers. Each function id is looked up with
    // function() when the rows are written.
    static const std::vector<FavouriteSet> list = {
        {1, {71, 81, 1, 21, 2071, 2081, 2080, 2167, 101, 131}},
        {2, {81, 80, 2081, 2021, 138, 2201}},
    };
    return list;
}

// Common reports of the home page: function id and whether it is shown at delivery.
struct ReportElement
{
    int functionId;
    bool shown;
};

const std::vector<ReportElement> &reportElements()
{
    // Six entries are shown and four hidden; writeElements numbers the shown ones first.
    static const std::vector<ReportElement> list = {
        {2167, true}, {101, true},  {119, true},  {138, true},   {131, true},
        {132, true},  {171, false}, {112, false}, {2201, false}, {2202, false},
    };
    return list;
}

// The three statement links; the cash-flow statement is element "0|3|5".
struct StatementElement
{
    int index;
    int functionId;
};

const std::vector<StatementElement> &statementElements()
{
    // index becomes FQAVIndex of group 3, so these entries take positions 3 to 5 there.
    static const std::vector<StatementElement> list = {{3, 3001}, {4, 3002}, {5, 3003}};
    return list;
}

// A new file is built beside the target and renamed over it only when complete.
class FileBuild
{
public:
    // The temporary name is the absolute target plus ".building", which places it in the same
    // directory as the target.
    explicit FileBuild(const QString &target)
        : m_target(QFileInfo(target).absoluteFilePath()), m_temp(m_target + QStringLiteral(".building"))
    {
        if (target.isEmpty())
            raiseBuildError(QStringLiteral("没有给出要生成的文件"));
        const QString dir = QFileInfo(m_target).absolutePath();
        if (!QDir().mkpath(dir))
            platform::raiseError(platform::err::PathAccess, kSource, QStringLiteral("无法创建目录 %1").arg(dir));
        if (QFileInfo(m_target).isDir())
            platform::raiseError(platform::err::PathAccess, kSource,
                                 QStringLiteral("%1 是一个目录，不能写成数据文件").arg(m_target));
        // A leftover temporary file from an interrupted earlier build is removed before a new one
        // starts.
        QFile::remove(m_temp);
    }
    // Unless finish succeeded, the partial file is deleted. An exception thrown during the build
    // therefore leaves the target as it was.
    ~FileBuild()
    {
        if (!m_done)
            QFile::remove(m_temp);
    }
    const QString &temp() const { return m_temp; }
    void finish()
    {
        std::error_code ec;
        // std::filesystem::rename replaces an existing regular file at the target, so a rebuild
        // overwrites the previous set in one step.
        std::filesystem::rename(m_temp.toStdString(), m_target.toStdString(), ec);
        if (ec)
            platform::raiseError(platform::err::PathAccess, kSource,
                                 QStringLiteral("无法写入 %1：%2").arg(m_target, QString::fromStdString(ec.message())));
        m_done = true;
    }

private:
    QString m_target;
    QString m_temp;
    bool m_done = false;
};

// With journal and sync off, a crash can corrupt the file being written. Only the temporary file
// is exposed to this, and it is renamed into place only when complete. A negative cache_size is in
// KiB, so -65536 asks for 64 MiB.
void speedUpBulkLoad(BuildDatabase &file)
{
    file.exec(QStringLiteral("PRAGMA journal_mode=OFF"));
    file.exec(QStringLiteral("PRAGMA synchronous=OFF"));
    file.exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
    file.exec(QStringLiteral("PRAGMA cache_size=-65536"));
}

void writeSystemProfile(const QSqlDatabase &db, QDate start, QDate today)
{
    // The same four start and current rows are written for each of IC, ARAP and GL, giving twelve
    // rows. Start values come from the first built month and current values from the build day.
    Inserter ins(db, QStringLiteral("t_SystemProfile"), {"FCategory", "FKey", "FValue", "FDescription"});
    const QString sy = QString::number(start.year());
    const QString sp = QString::number(start.month());
    const QString cy = QString::number(today.year());
    const QString cp = QString::number(today.month());
    for (const char *category : {"IC", "ARAP", "GL"}) {
        ins.insert({u(category), QStringLiteral("StartYear"), sy, u("启用会计年度")});
        ins.insert({u(category), QStringLiteral("StartPeriod"), sp, u("启用会计期间")});
        ins.insert({u(category), QStringLiteral("CurrentYear"), cy, u("当前会计年度")});
        ins.insert({u(category), QStringLiteral("CurrentPeriod"), cp, u("当前会计期间")});
    }
    // Receivables and payables were set up with the business systems and their set-up is closed.
    ins.insert({u("ARAP"), QStringLiteral("Closed"), QStringLiteral("1"), u("初始化已结束")});
    ins.insert({u("CN"), QStringLiteral("CN_START_YEAR"), sy, u("出纳启用年度")});
    ins.insert({u("CN"), QStringLiteral("CN_START_PERIOD"), sp, u("出纳启用期间")});
    ins.insert({u("CN"), QStringLiteral("CN_CURRENT_YEAR"), cy, u("出纳当前年度")});
    ins.insert({u("CN"), QStringLiteral("CN_CURRENT_PERIOD"), cp, u("出纳当前期间")});
    ins.insert({u("General"), QStringLiteral("CompanyName"), DemoBuilder::companyName(), u("公司名称")});
    ins.insert({u("General"), QStringLiteral("Address"), u("浙江省宁波市鄞州区天童南路588号"), u("公司地址")});
    ins.insert({u("General"), QStringLiteral("Phone"), u("0574-87706520"), u("联系电话")});
    ins.insert({u("General"), QStringLiteral("BaseCurrencyID"), QStringLiteral("1"), u("记账本位币")});
}

void writePeriods(const QSqlDatabase &db, QDate start, QDate today)
{
    Inserter ins(db, QStringLiteral("t_PeriodDate"), {"FYear", "FPeriod", "FStartDate", "FEndDate"});
    // Periods run from the start year through the year after today. If today is in November, the
    // start is December two years back, so four years and 48 rows result. If today is in December,
    // the start is January of last year, giving 36 rows.
    for (int year = start.year(); year <= today.year() + 1; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const QDate first(year, month, 1);
            // The last day is found by going one month on and one day back, so February ends on
            // the 28th or 29th as the year needs.
            ins.insert({year, month, first.toString(Qt::ISODate),
                        first.addMonths(1).addDays(-1).toString(Qt::ISODate)});
        }
    }
}

void writeUsers(const QSqlDatabase &db)
{
    Inserter ins(db, QStringLiteral("t_User"),
                 {"FUserID", "FName", "FDescription", "FPasswordHash", "FEmpID", "FIsAdmin", "FForbidden"});
    for (const DemoUser &user : DemoBuilder::demoUsers()) {
        const int empId = user.isAdmin ? 0 : 2;
        // Each build hashes the passwords afresh, so the stored texts differ from build to build
        // even for the same password.
        ins.insert({user.id, user.name, user.description, hashPassword(user.password), empId,
                    user.isAdmin ? 1 : 0, 0});
    }
}

// Fields in the order given by the comment below. Only kind 3 gets "True", matching FFuncType in
// t_FunctionList.
QString launchText(const Function &f)
{
    // FUNCID;ProgID;SubSystemID;OTHERPARAM;FuncName;True/False
    return QStringList{QString::number(f.id), u(f.progId), u(f.subsystem), u(f.param), u(f.name),
                       f.kind == 3 ? QStringLiteral("True") : QStringLiteral("False")}
        .join(QLatin1Char(';'));
}

void writeFunctions(const QSqlDatabase &db)
{
    Inserter list(db, QStringLiteral("t_FunctionList"),
                  {"FDetailFuncID", "FFuncName", "FDetailFuncType", "FClassName", "FSubFuncID", "FClassParam",
                   "FFuncType", "FIndex"});
    int index = 0;
    for (const Function &f : functions())
        list.insert({f.id, u(f.name), f.kind, u(f.progId), u(f.subsystem), u(f.param),
                     f.kind == 3 ? QStringLiteral("True") : QStringLiteral("False"), ++index});

    Inserter store(db, QStringLiteral("t_UserMenuStore"),
                   {"FInnerID", "FUserID", "FShowCaption", "FDoFuncMnuParam", "FDetailFuncType", "ForderIndex",
                    "FClickCount"});
    int innerId = 0;
    for (const FavouriteSet &set : favourites()) {
        // One counter per function kind, indexed by f.kind, so kinds must lie in 0..3. Counters
        // restart for each user, so ForderIndex numbers one user's favourites of one kind 1, 2,
        // and so on.
        int order[4] = {0, 0, 0, 0};
        for (int id : set.functionIds) {
            const Function &f = function(id);
            ++innerId;
            store.insert({innerId, set.userId, u(f.name), launchText(f), f.kind, ++order[f.kind],
                          (innerId * 7) % 23});
        }
    }
}

void writeOwnerReports(const QSqlDatabase &db, QDate today)
{
    Inserter ins(db, QStringLiteral("t_Rpt_Content"),
                 {"FRptID", "FRptName", "FRptName_Cht", "FRptName_EN", "FSysName", "FYear", "FPeriod", "FOwner",
                  "FRptType", "FRptData", "FPrinterBuf", "FLastOperator", "FLastDate", "F500", "F1001",
                  "FVisibleInList"});
    for (const OwnerReport &r : ownerReports()) {
        const QByteArray definition =
            QStringLiteral("{\"title\":\"%1\",\"version\":1}").arg(u(r.name)).toUtf8();
        // Each report's last change lies (id mod 30) days before today. A report with id 45 is
        // dated 15 days back, at 09:30.
        const QString lastDate = today.addDays(-(r.id % 30)).toString(Qt::ISODate) + QStringLiteral(" 09:30:00");
        ins.insert({r.id, u(r.name), u(r.nameCht), u(r.nameEn), u("曜岚报表"), today.year(), today.month(), 1,
                    r.type, definition, QVariant(QMetaType::fromType<QByteArray>()), 1, lastDate, 0, 0,
                    u(r.visible)});
    }
}

void writeMasterData(const QSqlDatabase &db, QDate start)
{
    // The start day in ISO form is the begin date of every purchase and sale price row.
    const QString begin = start.toString(Qt::ISODate);
    {
        Inserter ins(db, QStringLiteral("t_Currency"),
                     {"FCurrencyID", "FNumber", "FName", "FExchangeRate", "FScale", "FDeleted"});
        for (const Currency &c : currencies())
            ins.insert({c.id, u(c.number), u(c.name), c.rate, 2, 0});
    }
    {
        Inserter ins(db, QStringLiteral("t_ItemClass"), {"FItemClassID", "FNumber", "FName", "FTableName"});
        ins.insert({1, QStringLiteral("001"), u("客户"), QStringLiteral("t_Customer")});
        ins.insert({2, QStringLiteral("002"), u("供应商"), QStringLiteral("t_Supplier")});
        ins.insert({4, QStringLiteral("004"), u("物料"), QStringLiteral("t_ICItem")});
        ins.insert({5, QStringLiteral("005"), u("仓库"), QStringLiteral("t_Stock")});
        ins.insert({7, QStringLiteral("007"), u("部门"), QStringLiteral("t_Department")});
        ins.insert({8, QStringLiteral("008"), u("职员"), QStringLiteral("t_Emp")});
    }
    {
        Inserter ins(db, QStringLiteral("t_Department"), {"FItemID", "FNumber", "FName", "FDeleted"});
        for (const Department &d : departments())
            ins.insert({d.id, u(d.number), u(d.name), 0});
    }
    {
        Inserter ins(db, QStringLiteral("t_Emp"), {"FItemID", "FNumber", "FName", "FDeptID", "FGender", "FDeleted"});
        for (const Employee &e : employees())
            ins.insert({e.id, u(e.number), u(e.name), e.deptId, u(e.gender), 0});
    }
    {
        Inserter ins(db, QStringLiteral("t_Customer"),
                     {"FItemID", "FNumber", "FName", "FContact", "FPhone", "FAddress", "FCurrencyID", "FEmpID",
                      "FDeptID", "FCreditLimit", "FDeleted"});
        for (const Partner &c : customers())
            ins.insert({c.id, u(c.number), u(c.name), u(c.contact), u(c.phone), u(c.address), c.currencyId,
                        c.salesmanId, departmentOf(c.salesmanId), c.weight * 20000.0, 0});
    }
    {
        Inserter ins(db, QStringLiteral("t_Supplier"),
                     {"FItemID", "FNumber", "FName", "FContact", "FPhone", "FAddress", "FCurrencyID", "FDeleted"});
        for (const Partner &s : suppliers())
            ins.insert({s.id, u(s.number), u(s.name), u(s.contact), u(s.phone), u(s.address), s.currencyId, 0});
    }
    {
        Inserter ins(db, QStringLiteral("t_MeasureUnit"),
                     {"FMeasureUnitID", "FNumber", "FName", "FCoefficient", "FUnitGroupID", "FDeleted"});
        for (const Unit &unit : units())
            ins.insert({unit.id, u(unit.number), u(unit.name), unit.coefficient, unit.group, 0});
    }
    {
        Inserter ins(db, QStringLiteral("t_ItemCategory"), {"FCategoryID", "FNumber", "FName"});
        for (const Category &c : categories())
            ins.insert({c.id, u(c.number), u(c.name)});
    }
    {
        Inserter ins(db, QStringLiteral("t_ICItem"),
                     {"FItemID", "FNumber", "FName", "FModel", "FCategoryID", "FUnitID", "FStoreUnitID",
                      "FSecUnitID", "FSecCoefficient", "FQtyDecimal", "FPriceDecimal", "FOrderPrice",
                      "FSalePrice", "FPlanPrice", "FLowLimit", "FHighLimit", "FDefaultStockID", "FDefaultSPID",
                      "FDeleted"});
        for (const Item &i : items())
            ins.insert({i.id, u(i.number), u(i.name), u(i.model), i.categoryId, i.unitId, i.storeUnitId, 0, 0.0,
                        0, 2, i.purchasePrice, i.salePrice, i.purchasePrice, i.lowLimit, i.highLimit,
                        defaultStock(i), defaultPlace(i), i.deleted ? 1 : 0});
    }
    {
        Inserter ins(db, QStringLiteral("t_Stock"),
                     {"FItemID", "FNumber", "FName", "FTypeID", "FEmpID", "FAddress", "FDeleted"});
        for (const Stock &s : stocks())
            ins.insert({s.id, u(s.number), u(s.name), s.typeId, s.empId, u(s.address), 0});
    }
    {
        Inserter ins(db, QStringLiteral("t_StockPlace"), {"FSPID", "FNumber", "FName", "FStockID", "FDeleted"});
        for (const StockPlace &p : stockPlaces())
            ins.insert({p.id, u(p.number), u(p.name), p.stockId, 0});
    }
    {
        Inserter ins(db, QStringLiteral("t_AuxItem"), {"FItemID", "FNumber", "FName", "FDeleted"});
        ins.insert({1, QStringLiteral("01"), u("白色"), 0});
        ins.insert({2, QStringLiteral("02"), u("黑色"), 0});
        ins.insert({3, QStringLiteral("03"), u("蓝色"), 0});
    }
    {
        Inserter ins(db, QStringLiteral("t_Account"),
                     {"FAccountID", "FNumber", "FName", "FGroupID", "FDC", "FLevel", "FDeleted"});
        for (const Account &a : accounts())
            ins.insert({a.id, u(a.number), u(a.name), a.group, a.dc, 1, 0});
    }
    {
        Inserter buy(db, QStringLiteral("t_PurchasePrice"),
                     {"FID", "FSupplyID", "FItemID", "FCurrencyID", "FPrice", "FBeginDate"});
        Inserter sell(db, QStringLiteral("t_SalePrice"),
                      {"FID", "FItemID", "FCustID", "FCurrencyID", "FPrice", "FBeginDate"});
        int buyId = 0;
        int sellId = 0;
        for (const Item &i : items()) {
            // Deleted items get no price rows.
            if (i.deleted)
                continue;
            for (const Partner &s : suppliers()) {
                // Bit categoryId of a supplier's mask says whether it supplies that category;
                // categoryId 3 tests bit value 8.
                if (s.categoryMask & (1 << i.categoryId))
                    buy.insert({++buyId, s.id, i.id, s.currencyId,
                                std::round(i.purchasePrice / exchangeRate(s.currencyId) * 100.0) / 100.0, begin});
            }
            // One sale price per live item, with FCustID 0 and currency 1, at the item's own sale
            // price.
            sell.insert({++sellId, i.id, 0, 1, i.salePrice, begin});
        }
    }
}

void writeElements(const QSqlDatabase &db, const QString &table)
{
    // The rows fall into three groups, FQAVSubID 1 to 3: six function links, the common reports,
    // and the statement links.
    Inserter ins(db, table,
                 {"FAppType", "FQAVSubID", "FQAVIndex", "FQAVCaption", "FDetailFuncType", "FisShow", "Forder",
                  "FDetailFuncID", "FClassName", "FClassParam", "FSubFuncID"});
    int index = 0;
    for (int id : {4001, 4002, 4003, 4004, 4005, 4006}) {
        const Function &f = function(id);
        ++index;
        ins.insert({0, 1, index, u(f.name), 1, QStringLiteral("1"), index, f.id, u(f.progId), u(f.param),
                    u(f.subsystem)});
    }
    index = 0;
    int shownOrder = 0;
    int hiddenOrder = 0;
    const int shownCount = int(std::count_if(reportElements().begin(), reportElements().end(),
                                             [](const ReportElement &e) { return e.shown; }));
    for (const ReportElement &e : reportElements()) {
        const Function &f = function(e.functionId);
        ++index;
        // Shown reports take orders 1 to 6 and hidden ones 7 to 10. This keeps hidden entries
        // after all shown ones even if the list mixes them; 171, the first hidden entry, gets
        // order 7.
        const int order = e.shown ? ++shownOrder : shownCount + ++hiddenOrder;
        ins.insert({0, 2, index, u(f.name), 3, e.shown ? QStringLiteral("1") : QStringLiteral("0"), order, f.id,
                    u(f.progId), u(f.param), u(f.subsystem)});
    }
    int order = 0;
    for (const StatementElement &e : statementElements()) {
        const Function &f = function(e.functionId);
        // FQAVIndex comes from the table (3 to 5), while Forder counts 1 to 3.
        ins.insert({0, 3, e.index, u(f.name), 4, QStringLiteral("1"), ++order, f.id, u(f.progId), u(f.param),
                    u(f.subsystem)});
    }
}

// The options of a server connection string; ComError for anything but a PostgreSQL one.
platform::ConnectionOptions serverOptions(const QString &connectionString)
{
    // Other providers are rejected, so both server build and server registration accept PostgreSQL
    // only.
    const platform::ConnectionOptions options = platform::parseConnectionString(connectionString);
    if (options.provider != platform::ConnectionOptions::Provider::PostgreSQL)
        raiseBuildError(QStringLiteral("连接字符串必须指定 Provider=PostgreSQL"));
    return options;
}

} // namespace

QString DemoBuilder::companyName()
{
    return QStringLiteral("宁波曜岚商贸有限公司");
}

QString DemoBuilder::demoAcctName()
{
    return QStringLiteral("曜岚商贸演示账套");
}

QString DemoBuilder::serverDemoAcctName()
{
    return demoAcctName() + QStringLiteral("（服务器）");
}

QList<DemoUser> DemoBuilder::demoUsers()
{
    return {
        {1, QStringLiteral("Administrator"), QStringLiteral("系统管理员"), QStringLiteral("yaolan-admin"), true},
        {2, QStringLiteral("王晓雯"), QStringLiteral("销售部经理"), QStringLiteral("yaolan-sales"), false},
    };
}

QStringList DemoBuilder::functionProgIDs()
{
    QStringList ids;
    for (const Function &f : functions()) {
        const QString id = u(f.progId);
        if (!ids.contains(id))
            ids.append(id);
    }
    return ids;
}

DemoBuilder::DemoBuilder(const DemoOptions &options)
    : m_options(options)
{
    // An invalid or absent day means the current date. The range check then bounds every date
    // derived from it.
    m_today = options.today.isValid() ? options.today : QDate::currentDate();
    if (m_today < QDate(2000, 1, 1) || m_today > QDate(9000, 12, 31))
        platform::raiseError(platform::err::InvalidCall, kSource,
                             QStringLiteral("演示账套的日期 %1 不在 2000-01-01 到 9000-12-31 之间")
                                 .arg(m_today.toString(Qt::ISODate)));
    if (options.documentLines < 1 || options.documentLines > kMaxDocumentLines)
        platform::raiseError(platform::err::InvalidCall, kSource,
                             QStringLiteral("单据行数必须在 1 到 %1 之间").arg(kMaxDocumentLines));
    // The resolved day is stored back, so the simulator and writers see the same day even across
    // midnight.
    m_options.today = m_today;
    // The first of the current month minus 23 months gives 24 months including the current one.
    m_start = QDate(m_today.year(), m_today.month(), 1).addMonths(-23);
}

AccountSetSummary DemoBuilder::buildAccountSet(const QString &path) const
{
    FileBuild build(path);
    AccountSetSummary summary;
    {
        // The database lives in an inner scope and is closed before finish renames its file.
        BuildDatabase file(build.temp());
        speedUpBulkLoad(file);
        summary = writeAccountSet(file);
        file.close();
    }
    build.finish();
    return summary;
}

AccountSetSummary DemoBuilder::buildServerAccountSet(const QString &connectionString) const
{
    const platform::ConnectionOptions server = serverOptions(connectionString);
    BuildDatabase db(server);
    {
        // The probe refuses a database whose current schema already holds t_systemprofile. The
        // name is lower case because PostgreSQL folds unquoted identifiers that way.
        QSqlQuery probe(db.database());
        if (!probe.exec(QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema()"
                                       " AND table_name = 't_systemprofile'")))
            raiseBuildError(QStringLiteral("无法读取数据库 %1 的表：%2").arg(server.database, probe.lastError().text()));
        if (probe.next())
            raiseBuildError(QStringLiteral("数据库 %1 里已经有账套的表：请给演示账套一个新建的空数据库").arg(server.database));
    }
    // A server build has no temporary copy; the single transaction in writeAccountSet is what
    // keeps a failed build from leaving tables behind.
    const AccountSetSummary summary = writeAccountSet(db);
    db.close();
    return summary;
}

// Tables, rows and indexes in one transaction: on a server a failed build leaves nothing behind.
AccountSetSummary DemoBuilder::writeAccountSet(BuildDatabase &target) const
{
    // The same table and index statements serve both targets; for PostgreSQL they pass through
    // postgresDdl first.
    const auto statement = [&target](const QString &sql) {
        return target.isPostgres() ? postgresDdl(sql) : sql;
    };
    AccountSetSummary summary;
    target.begin();
    // Tables must exist before any writer inserts rows.
    for (const QString &sql : accountSetTables())
        target.exec(statement(sql));
    {
        const QSqlDatabase db = target.database();
        writeSystemProfile(db, m_start, m_today);
        writePeriods(db, m_start, m_today);
        writeMasterData(db, m_start);
        writeUsers(db);
        writeFunctions(db);
        writeOwnerReports(db, m_today);
        // The simulator runs after all master data is in place, with the options' seed and line
        // count, and its result becomes the summary.
        TradeSimulator simulator(db, m_options.seed, m_start, m_today, m_options.documentLines);
        summary = simulator.run();
    }
    // Indexes are created after the bulk inserts, so the rows are not indexed one by one, and
    // still inside the transaction.
    for (const QString &sql : accountSetIndexes())
        target.exec(statement(sql));
    target.commit();
    // On the server VACUUM as well: it marks the freshly loaded pages all-visible, so the first
    // reports neither write hint bits into every page nor give up index-only scans.
    target.exec(target.isPostgres() ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
    return summary;
}

void DemoBuilder::buildLocalData(const QString &path) const
{
    FileBuild build(path);
    {
        BuildDatabase file(build.temp());
        // The element rows are written twice with identical content, once to ElementPosition and
        // once to ElementPosition_BAK, in one transaction.
        file.begin();
        for (const QString &sql : localDataTables())
            file.exec(sql);
        writeElements(file.database(), QStringLiteral("ElementPosition"));
        writeElements(file.database(), QStringLiteral("ElementPosition_BAK"));
        file.commit();
        file.close();
    }
    build.finish();
}

void DemoBuilder::writeBaseScheme(const QString &suiteDir) const
{
    const QString dir = QDir(suiteDir).filePath(QStringLiteral("QAVCOM"));
    // An empty suite directory is refused rather than resolved against the working directory.
    if (suiteDir.isEmpty() || !QDir().mkpath(dir))
        platform::raiseError(platform::err::PathAccess, kSource, QStringLiteral("无法创建目录 %1").arg(dir));
    QSaveFile file(QDir(dir).filePath(QStringLiteral("QAVBaseScheme.ini")));
    // The INI uses CRLF line ends. QSaveFile replaces any previous file only on commit.
    const QByteArray text = "[industry]\r\n"
                            "industryID=0\r\n"
                            "\r\n"
                            "[Version]\r\n"
                            "AppType=0\r\n"
                            "OEM=0\r\n"
                            "HangYeType=0\r\n";
    // A short write counts as a failure as well as an error from open or commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        platform::raiseError(platform::err::PathAccess, kSource,
                             QStringLiteral("无法写入 %1：%2").arg(file.fileName(), file.errorString()));
}

bool DemoBuilder::registerAccountSet(const QString &suiteDir, const QString &dbPath, int acctId,
                                     const QString &acctName)
{
    if (suiteDir.isEmpty())
        platform::raiseError(platform::err::InvalidCall, kSource, QStringLiteral("没有给出套件目录"));
    const QFileInfo info(dbPath);
    // The database file must already exist; registration never creates it.
    if (dbPath.isEmpty() || !info.isFile())
        platform::raiseError(platform::err::FileNotFound, kSource,
                             QStringLiteral("账套数据库文件不存在：%1").arg(dbPath));
    // baseName stops at the first dot, and characters other than ASCII letters, digits and "_"
    // become "_", so "my-set.v2.db" gives "my_set". A name such as ".db" leaves nothing and falls
    // back to "acct" plus the id. Names over 64 characters are still refused by
    // sqliteConnectionString.
    QString database = info.baseName();
    database.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")), QStringLiteral("_"));
    if (database.isEmpty())
        database = QStringLiteral("acct%1").arg(acctId);
    const AcctCatalogEntry entry{acctId, acctName, AcctCatalog::sqliteConnectionString(info.absoluteFilePath(), database)};
    return AcctCatalog::registerEntry(AcctCatalog::pathInSuite(suiteDir), entry);
}

bool DemoBuilder::registerServerAccountSet(const QString &suiteDir, const QString &connectionString, int acctId,
                                           const QString &acctName)
{
    if (suiteDir.isEmpty())
        platform::raiseError(platform::err::InvalidCall, kSource, QStringLiteral("没有给出套件目录"));
    // The result is discarded; the call only makes a non-PostgreSQL string fail before the
    // catalogue is touched.
    serverOptions(connectionString);
    // The catalogue receives the string as platform::withoutPassword returns it, not the string
    // the caller passed.
    const AcctCatalogEntry entry{acctId, acctName, platform::withoutPassword(connectionString)};
    return AcctCatalog::registerEntry(AcctCatalog::pathInSuite(suiteDir), entry);
}

} // namespace qv::suite

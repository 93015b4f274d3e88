// Fixed master data of the demo company 宁波曜岚商贸有限公司: departments, staff, partners,
// units, goods, warehouses, accounts, and the suite functions its menus and home page launch.
#pragma once

#include <QString>
#include <vector>

namespace qv::suite::Internal {

struct Department { int id; const char *number; const char *name; };
struct Employee { int id; const char *number; const char *name; int deptId; const char *gender; };
struct Partner
{
    int id;
    const char *number;
    const char *name;
    const char *contact;
    const char *phone;
    const char *address;
    int currencyId;
    int weight;           // relative share of the business
    int salesmanId;       // customers: the salesman in charge (0 for suppliers)
    int categoryMask;     // suppliers: bit n set = supplies goods of category n
};
struct Currency { int id; const char *number; const char *name; double rate; };
struct Unit { int id; const char *number; const char *name; double coefficient; int group; };
struct Category { int id; const char *number; const char *name; int stockId; };
struct Item
{
    int id;
    const char *number;
    const char *name;
    const char *model;
    int categoryId;
    int unitId;
    int storeUnitId;
    double salePrice;
    double purchasePrice;
    int popularity;       // relative share of the sales
    double lowLimit;
    double highLimit;
    bool deleted;
};
struct Stock { int id; const char *number; const char *name; int typeId; int empId; const char *address; };
struct StockPlace { int id; const char *number; const char *name; int stockId; };
struct Account { int id; const char *number; const char *name; int group; int dc; };

// A suite function: what the report lists, the favourites and the home page's elements launch.
struct Function
{
    int id;               // FDetailFuncID / FUNCID
    const char *name;     // FFuncName
    int kind;             // 1 document, 2 journal, 3 report, 4 master data
    const char *progId;   // FClassName
    const char *subsystem;// FSubFuncID / FSubSystemID
    const char *param;    // FClassParam / OTHERPARAM
};

struct OwnerReport
{
    int id;
    const char *name;
    const char *nameCht;
    const char *nameEn;
    int type;
    const char *visible;
};

const std::vector<Department> &departments();
const std::vector<Employee> &employees();
const std::vector<Partner> &customers();
const std::vector<Partner> &suppliers();
const std::vector<Currency> &currencies();
const std::vector<Unit> &units();
const std::vector<Category> &categories();
const std::vector<Item> &items();
const std::vector<Stock> &stocks();
const std::vector<StockPlace> &stockPlaces();
const std::vector<Account> &accounts();
const std::vector<Function> &functions();
const Function &function(int id);
const std::vector<OwnerReport> &ownerReports();

// The warehouse (t_Stock.FItemID) and stock place (t_StockPlace.FSPID, 0 = none) of an item's goods.
int defaultStock(const Item &item);
int defaultPlace(const Item &item);
double exchangeRate(int currencyId);
int departmentOf(int empId);

// Stock types of t_Stock.FTypeID / POInventory.FStockTypeID.
inline constexpr int kStockTypeNormal = 500;
inline constexpr int kStockTypeInspection = 501;
inline constexpr int kStockTypeConsigned = 502;

} // namespace qv::suite::Internal

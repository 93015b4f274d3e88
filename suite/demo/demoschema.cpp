/*
 * Holds the SQL that creates the two databases the demo writes: the account set's tables, the
 * indexes to build on them, and the two home-page element tables of the local data file. All
 * statements are written in SQLite's dialect. postgresDdl rewrites one statement for PostgreSQL by
 * swapping the two column types that PostgreSQL spells differently. The lists are plain statement
 * text with no shared state, but a caller must run every CREATE TABLE before any index on that
 * table, since SQL rejects an index on a table that does not exist yet.
 */
#include "suite/demo/demoschema.h"

#include <QRegularExpression>

namespace qv::suite::Internal {

// Builds a new list on each call. No statement declares a FOREIGN KEY, so the tables can be
// created in any order, and no insert is checked against master data. In SQLite an INTEGER PRIMARY
// KEY column is the rowid alias. PostgreSQL gives such a column no automatic numbering, so the
// same statements fit both databases only when inserts supply the ids themselves.
QStringList accountSetTables()
{
    // A column declared NOT NULL without a DEFAULT, such as FStatus or FBillerID, must be given by
    // every insert. The document entry tables (POOrderEntry, SEOrderEntry, ICStockBillEntry,
    // ICSaleEntry, ICPurchaseEntry) have no primary key here. Until accountSetIndexes runs,
    // duplicate (FInterID, FEntryID) pairs are accepted, and the later unique index then fails on
    // them. ICInvInitial's key includes FStockPlaceID and FBatchNo, so "no place" (0) and "no
    // batch" ('') are values in their own right. POInventory.FStockTypeID has no default and takes
    // the stock-type constants that demodata.h declares for it.
    return {
        // --- system --------------------------------------------------------------------------
        QStringLiteral("CREATE TABLE t_SystemProfile ("
                       " FCategory TEXT NOT NULL, FKey TEXT NOT NULL, FValue TEXT,"
                       " FDescription TEXT NOT NULL DEFAULT '', PRIMARY KEY (FCategory, FKey))"),
        QStringLiteral("CREATE TABLE t_Currency ("
                       " FCurrencyID INTEGER PRIMARY KEY, FNumber TEXT NOT NULL, FName TEXT NOT NULL,"
                       " FExchangeRate REAL NOT NULL DEFAULT 1, FScale INTEGER NOT NULL DEFAULT 2,"
                       " FDeleted INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE t_PeriodDate ("
                       " FYear INTEGER NOT NULL, FPeriod INTEGER NOT NULL, FStartDate TEXT NOT NULL,"
                       " FEndDate TEXT NOT NULL, PRIMARY KEY (FYear, FPeriod))"),
        QStringLiteral("CREATE TABLE t_User ("
                       " FUserID INTEGER PRIMARY KEY, FName TEXT NOT NULL UNIQUE,"
                       " FDescription TEXT NOT NULL DEFAULT '', FPasswordHash TEXT NOT NULL,"
                       " FEmpID INTEGER NOT NULL DEFAULT 0, FIsAdmin INTEGER NOT NULL DEFAULT 0,"
                       " FForbidden INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE t_FunctionList ("
                       " FDetailFuncID INTEGER PRIMARY KEY, FFuncName TEXT NOT NULL,"
                       " FDetailFuncType INTEGER NOT NULL, FClassName TEXT NOT NULL,"
                       " FSubFuncID TEXT NOT NULL, FClassParam TEXT NOT NULL DEFAULT '',"
                       " FFuncType TEXT NOT NULL, FIndex INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE t_UserMenuStore ("
                       " FInnerID INTEGER PRIMARY KEY, FUserID INTEGER NOT NULL,"
                       " FShowCaption TEXT NOT NULL, FDoFuncMnuParam TEXT NOT NULL,"
                       " FDetailFuncType INTEGER NOT NULL, ForderIndex INTEGER NOT NULL,"
                       " FClickCount INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE t_Rpt_Content ("
                       " FRptID INTEGER NOT NULL PRIMARY KEY, FRptName TEXT NOT NULL,"
                       " FRptName_Cht TEXT NOT NULL DEFAULT '', FRptName_EN TEXT NOT NULL DEFAULT '',"
                       " FSysName TEXT NOT NULL, FYear INTEGER, FPeriod INTEGER, FOwner INTEGER NOT NULL,"
                       " FRptType INTEGER NOT NULL, FRptData BLOB, FPrinterBuf BLOB, FLastOperator INTEGER,"
                       " FLastDate TEXT, F500 INTEGER NOT NULL DEFAULT 0, F1001 INTEGER NOT NULL DEFAULT 0,"
                       " FVisibleInList TEXT DEFAULT '1')"),

        // --- master data ---------------------------------------------------------------------
        QStringLiteral("CREATE TABLE t_ItemClass ("
                       " FItemClassID INTEGER PRIMARY KEY, FNumber TEXT NOT NULL, FName TEXT NOT NULL,"
                       " FTableName TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE t_Department ("
                       " FItemID INTEGER PRIMARY KEY, FNumber TEXT NOT NULL UNIQUE, FName TEXT NOT NULL,"
                       " FDeleted INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE t_Emp ("
                       " FItemID INTEGER PRIMARY KEY, FNumber TEXT NOT NULL UNIQUE, FName TEXT NOT NULL,"
                       " FDeptID INTEGER NOT NULL, FGender TEXT NOT NULL DEFAULT '',"
                       " FDeleted INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE t_Customer ("
                       " FItemID INTEGER PRIMARY KEY, FNumber TEXT NOT NULL UNIQUE, FName TEXT NOT NULL,"
                       " FContact TEXT NOT NULL DEFAULT '', FPhone TEXT NOT NULL DEFAULT '',"
                       " FAddress TEXT NOT NULL DEFAULT '', FCurrencyID INTEGER NOT NULL,"
                       " FEmpID INTEGER NOT NULL, FDeptID INTEGER NOT NULL, FCreditLimit REAL NOT NULL DEFAULT 0,"
                       " FDeleted INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE t_Supplier ("
                       " FItemID INTEGER PRIMARY KEY, FNumber TEXT NOT NULL UNIQUE, FName TEXT NOT NULL,"
                       " FContact TEXT NOT NULL DEFAULT '', FPhone TEXT NOT NULL DEFAULT '',"
                       " FAddress TEXT NOT NULL DEFAULT '', FCurrencyID INTEGER NOT NULL,"
                       " FDeleted INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE t_MeasureUnit ("
                       " FMeasureUnitID INTEGER PRIMARY KEY, FNumber TEXT NOT NULL UNIQUE, FName TEXT NOT NULL,"
                       " FCoefficient REAL NOT NULL, FUnitGroupID INTEGER NOT NULL,"
                       " FDeleted INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE t_ItemCategory ("
                       " FCategoryID INTEGER PRIMARY KEY, FNumber TEXT NOT NULL UNIQUE, FName TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE t_ICItem ("
                       " FItemID INTEGER PRIMARY KEY, FNumber TEXT NOT NULL UNIQUE, FName TEXT NOT NULL,"
                       " FModel TEXT NOT NULL DEFAULT '', FCategoryID INTEGER NOT NULL,"
                       " FUnitID INTEGER NOT NULL, FStoreUnitID INTEGER NOT NULL,"
                       " FSecUnitID INTEGER NOT NULL DEFAULT 0, FSecCoefficient REAL NOT NULL DEFAULT 0,"
                       " FQtyDecimal INTEGER NOT NULL DEFAULT 0, FPriceDecimal INTEGER NOT NULL DEFAULT 2,"
                       " FOrderPrice REAL NOT NULL DEFAULT 0, FSalePrice REAL NOT NULL DEFAULT 0,"
                       " FPlanPrice REAL NOT NULL DEFAULT 0, FLowLimit REAL NOT NULL DEFAULT 0,"
                       " FHighLimit REAL NOT NULL DEFAULT 0, FDefaultStockID INTEGER NOT NULL DEFAULT 0,"
                       " FDefaultSPID INTEGER NOT NULL DEFAULT 0, FDeleted INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE t_Stock ("
                       " FItemID INTEGER PRIMARY KEY, FNumber TEXT NOT NULL UNIQUE, FName TEXT NOT NULL,"
                       " FTypeID INTEGER NOT NULL, FEmpID INTEGER NOT NULL DEFAULT 0,"
                       " FAddress TEXT NOT NULL DEFAULT '', FDeleted INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE t_StockPlace ("
                       " FSPID INTEGER PRIMARY KEY, FNumber TEXT NOT NULL UNIQUE, FName TEXT NOT NULL,"
                       " FStockID INTEGER NOT NULL, FDeleted INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE t_AuxItem ("
                       " FItemID INTEGER PRIMARY KEY, FNumber TEXT NOT NULL UNIQUE, FName TEXT NOT NULL,"
                       " FDeleted INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE t_Account ("
                       " FAccountID INTEGER PRIMARY KEY, FNumber TEXT NOT NULL UNIQUE, FName TEXT NOT NULL,"
                       " FGroupID INTEGER NOT NULL, FDC INTEGER NOT NULL, FLevel INTEGER NOT NULL DEFAULT 1,"
                       " FDeleted INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE t_PurchasePrice ("
                       " FID INTEGER PRIMARY KEY, FSupplyID INTEGER NOT NULL, FItemID INTEGER NOT NULL,"
                       " FCurrencyID INTEGER NOT NULL, FPrice REAL NOT NULL, FBeginDate TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE t_SalePrice ("
                       " FID INTEGER PRIMARY KEY, FItemID INTEGER NOT NULL, FCustID INTEGER NOT NULL DEFAULT 0,"
                       " FCurrencyID INTEGER NOT NULL, FPrice REAL NOT NULL, FBeginDate TEXT NOT NULL)"),

        // --- purchase and sale orders ----------------------------------------------------------
        QStringLiteral("CREATE TABLE POOrder ("
                       " FInterID INTEGER PRIMARY KEY, FBillNo TEXT NOT NULL, FDate TEXT NOT NULL,"
                       " FSupplyID INTEGER NOT NULL, FDeptID INTEGER NOT NULL, FEmpID INTEGER NOT NULL,"
                       " FCurrencyID INTEGER NOT NULL, FExchangeRate REAL NOT NULL, FStatus INTEGER NOT NULL,"
                       " FClosed INTEGER NOT NULL, FCancellation INTEGER NOT NULL DEFAULT 0,"
                       " FBillerID INTEGER NOT NULL, FNote TEXT NOT NULL DEFAULT '')"),
        QStringLiteral("CREATE TABLE POOrderEntry ("
                       " FInterID INTEGER NOT NULL, FEntryID INTEGER NOT NULL, FItemID INTEGER NOT NULL,"
                       " FUnitID INTEGER NOT NULL, FQty REAL NOT NULL, FPrice REAL NOT NULL, FAmount REAL NOT NULL,"
                       " FTaxRate REAL NOT NULL, FTaxAmount REAL NOT NULL, FAllAmount REAL NOT NULL,"
                       " FDate TEXT NOT NULL, FCommitQty REAL NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE SEOrder ("
                       " FInterID INTEGER PRIMARY KEY, FBillNo TEXT NOT NULL, FDate TEXT NOT NULL,"
                       " FCustID INTEGER NOT NULL, FDeptID INTEGER NOT NULL, FEmpID INTEGER NOT NULL,"
                       " FCurrencyID INTEGER NOT NULL, FExchangeRate REAL NOT NULL, FSaleStyle INTEGER NOT NULL,"
                       " FStatus INTEGER NOT NULL, FClosed INTEGER NOT NULL,"
                       " FCancellation INTEGER NOT NULL DEFAULT 0, FBillerID INTEGER NOT NULL,"
                       " FNote TEXT NOT NULL DEFAULT '')"),
        QStringLiteral("CREATE TABLE SEOrderEntry ("
                       " FInterID INTEGER NOT NULL, FEntryID INTEGER NOT NULL, FItemID INTEGER NOT NULL,"
                       " FUnitID INTEGER NOT NULL, FQty REAL NOT NULL, FPrice REAL NOT NULL, FAmount REAL NOT NULL,"
                       " FTaxRate REAL NOT NULL, FTaxAmount REAL NOT NULL, FAllAmount REAL NOT NULL,"
                       " FDate TEXT NOT NULL, FCommitQty REAL NOT NULL DEFAULT 0)"),

        // --- stock receipts and issues ---------------------------------------------------------
        QStringLiteral("CREATE TABLE ICStockBill ("
                       " FInterID INTEGER PRIMARY KEY, FBillNo TEXT NOT NULL, FTranType INTEGER NOT NULL,"
                       " FDate TEXT NOT NULL, FSupplyID INTEGER NOT NULL DEFAULT 0,"
                       " FCustID INTEGER NOT NULL DEFAULT 0, FDeptID INTEGER NOT NULL, FEmpID INTEGER NOT NULL,"
                       " FStatus INTEGER NOT NULL, FBillerID INTEGER NOT NULL, FNote TEXT NOT NULL DEFAULT '')"),
        QStringLiteral("CREATE TABLE ICStockBillEntry ("
                       " FInterID INTEGER NOT NULL, FEntryID INTEGER NOT NULL, FItemID INTEGER NOT NULL,"
                       " FUnitID INTEGER NOT NULL, FQty REAL NOT NULL, FPrice REAL NOT NULL, FAmount REAL NOT NULL,"
                       " FConsignPrice REAL NOT NULL DEFAULT 0, FConsignAmount REAL NOT NULL DEFAULT 0,"
                       " FStockID INTEGER NOT NULL, FSPID INTEGER NOT NULL DEFAULT 0,"
                       " FBatchNo TEXT NOT NULL DEFAULT '', FSourceTranType INTEGER NOT NULL DEFAULT 0,"
                       " FSourceInterID INTEGER NOT NULL DEFAULT 0, FSourceEntryID INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE ICInvInitial ("
                       " FItemID INTEGER NOT NULL, FStockID INTEGER NOT NULL, FStockPlaceID INTEGER NOT NULL DEFAULT 0,"
                       " FBatchNo TEXT NOT NULL DEFAULT '', FDate TEXT NOT NULL, FQty REAL NOT NULL,"
                       " FBal REAL NOT NULL, PRIMARY KEY (FItemID, FStockID, FStockPlaceID, FBatchNo))"),
        QStringLiteral("CREATE TABLE ICInventory ("
                       " FBrNo TEXT NOT NULL DEFAULT '0', FItemID INTEGER NOT NULL, FStockID INTEGER NOT NULL,"
                       " FBatchNo TEXT NOT NULL DEFAULT '', FStockPlaceID INTEGER NOT NULL DEFAULT 0,"
                       " FKFPeriod INTEGER NOT NULL DEFAULT 0, FKFDate TEXT, FAuxPropID INTEGER NOT NULL DEFAULT 0,"
                       " FQty REAL NOT NULL, FBal REAL NOT NULL, FQtyLock REAL NOT NULL DEFAULT 0,"
                       " FSecQty REAL NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE POInventory ("
                       " FBrNo TEXT NOT NULL DEFAULT '0', FItemID INTEGER NOT NULL, FStockID INTEGER NOT NULL,"
                       " FBatchNo TEXT NOT NULL DEFAULT '', FStockPlaceID INTEGER NOT NULL DEFAULT 0,"
                       " FKFPeriod INTEGER NOT NULL DEFAULT 0, FKFDate TEXT, FAuxPropID INTEGER NOT NULL DEFAULT 0,"
                       " FStockTypeID INTEGER NOT NULL, FQty REAL NOT NULL, FBal REAL NOT NULL,"
                       " FSecQty REAL NOT NULL DEFAULT 0)"),

        // --- invoices --------------------------------------------------------------------------
        QStringLiteral("CREATE TABLE ICSale ("
                       " FInterID INTEGER PRIMARY KEY, FBillNo TEXT NOT NULL, FTranType INTEGER NOT NULL,"
                       " FDate TEXT NOT NULL, FCustID INTEGER NOT NULL, FDeptID INTEGER NOT NULL,"
                       " FEmpID INTEGER NOT NULL, FCurrencyID INTEGER NOT NULL, FExchangeRate REAL NOT NULL,"
                       " FStatus INTEGER NOT NULL, FBillerID INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE ICSaleEntry ("
                       " FInterID INTEGER NOT NULL, FEntryID INTEGER NOT NULL, FItemID INTEGER NOT NULL,"
                       " FUnitID INTEGER NOT NULL, FQty REAL NOT NULL, FPrice REAL NOT NULL, FAmount REAL NOT NULL,"
                       " FTaxRate REAL NOT NULL, FTaxAmount REAL NOT NULL, FAllAmount REAL NOT NULL,"
                       " FSourceTranType INTEGER NOT NULL, FSourceInterID INTEGER NOT NULL,"
                       " FSourceEntryID INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE ICPurchase ("
                       " FInterID INTEGER PRIMARY KEY, FBillNo TEXT NOT NULL, FTranType INTEGER NOT NULL,"
                       " FDate TEXT NOT NULL, FSupplyID INTEGER NOT NULL, FDeptID INTEGER NOT NULL,"
                       " FEmpID INTEGER NOT NULL, FCurrencyID INTEGER NOT NULL, FExchangeRate REAL NOT NULL,"
                       " FStatus INTEGER NOT NULL, FBillerID INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE ICPurchaseEntry ("
                       " FInterID INTEGER NOT NULL, FEntryID INTEGER NOT NULL, FItemID INTEGER NOT NULL,"
                       " FUnitID INTEGER NOT NULL, FQty REAL NOT NULL, FPrice REAL NOT NULL, FAmount REAL NOT NULL,"
                       " FTaxRate REAL NOT NULL, FTaxAmount REAL NOT NULL, FAllAmount REAL NOT NULL,"
                       " FSourceTranType INTEGER NOT NULL, FSourceInterID INTEGER NOT NULL,"
                       " FSourceEntryID INTEGER NOT NULL)"),

        // --- receivables, payables, receipts and payments --------------------------------------
        QStringLiteral("CREATE TABLE t_RP_Contact ("
                       " FID INTEGER PRIMARY KEY, FRP INTEGER NOT NULL, FType INTEGER NOT NULL,"
                       " FCustomer INTEGER NOT NULL, FDate TEXT NOT NULL, FBillNo TEXT NOT NULL,"
                       " FCurrencyID INTEGER NOT NULL, FExchangeRate REAL NOT NULL,"
                       " FAmountFor REAL NOT NULL, FAmount REAL NOT NULL,"
                       " FRemainAmountFor REAL NOT NULL DEFAULT 0, FRemainAmount REAL NOT NULL DEFAULT 0,"
                       " FDeptID INTEGER NOT NULL, FEmpID INTEGER NOT NULL,"
                       " FInvoiceID INTEGER NOT NULL DEFAULT 0, FBillID INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE t_RP_ReceiveBill ("
                       " FBillID INTEGER PRIMARY KEY, FNumber TEXT NOT NULL, FDate TEXT NOT NULL,"
                       " FCustomer INTEGER NOT NULL, FCurrencyID INTEGER NOT NULL, FExchangeRate REAL NOT NULL,"
                       " FAmountFor REAL NOT NULL, FAmount REAL NOT NULL, FDeptID INTEGER NOT NULL,"
                       " FEmpID INTEGER NOT NULL, FSettleType TEXT NOT NULL, FExplanation TEXT NOT NULL DEFAULT '',"
                       " FStatus INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE t_RP_PayBill ("
                       " FBillID INTEGER PRIMARY KEY, FNumber TEXT NOT NULL, FDate TEXT NOT NULL,"
                       " FCustomer INTEGER NOT NULL, FCurrencyID INTEGER NOT NULL, FExchangeRate REAL NOT NULL,"
                       " FAmountFor REAL NOT NULL, FAmount REAL NOT NULL, FDeptID INTEGER NOT NULL,"
                       " FEmpID INTEGER NOT NULL, FSettleType TEXT NOT NULL, FExplanation TEXT NOT NULL DEFAULT '',"
                       " FStatus INTEGER NOT NULL)"),
    };
}

// Each index name is distinct because both SQLite and PostgreSQL keep index names in one namespace
// per schema or database. The ux_ indexes double as the uniqueness checks on the loaded rows. If
// two entries share (FInterID, FEntryID), or two bills share a bill number, the CREATE UNIQUE
// INDEX statement fails, not the insert that wrote the duplicate. A composite index serves lookups
// on its leading columns. So ICStockBill gets both (FDate, FTranType) and (FTranType, FDate),
// letting a query filter on either column first. The t_RP_Contact covering index holds only the
// listed columns, and a query that also reads any other column, such as FRemainAmount, goes back
// to the table rows. None of these statements contains REAL or BLOB, so postgresDdl returns each
// of them unchanged.
QStringList accountSetIndexes()
{
    // Keys of the document tables are made after the bulk load, which is faster than keeping
    // them up to date row by row.
    return {
        QStringLiteral("CREATE UNIQUE INDEX ux_POOrderEntry ON POOrderEntry (FInterID, FEntryID)"),
        QStringLiteral("CREATE UNIQUE INDEX ux_SEOrderEntry ON SEOrderEntry (FInterID, FEntryID)"),
        QStringLiteral("CREATE UNIQUE INDEX ux_ICStockBillEntry ON ICStockBillEntry (FInterID, FEntryID)"),
        QStringLiteral("CREATE UNIQUE INDEX ux_ICSaleEntry ON ICSaleEntry (FInterID, FEntryID)"),
        QStringLiteral("CREATE UNIQUE INDEX ux_ICPurchaseEntry ON ICPurchaseEntry (FInterID, FEntryID)"),
        QStringLiteral("CREATE UNIQUE INDEX ux_POOrder_BillNo ON POOrder (FBillNo)"),
        QStringLiteral("CREATE UNIQUE INDEX ux_SEOrder_BillNo ON SEOrder (FBillNo)"),
        QStringLiteral("CREATE UNIQUE INDEX ux_ICStockBill_BillNo ON ICStockBill (FBillNo)"),
        QStringLiteral("CREATE UNIQUE INDEX ux_ICSale_BillNo ON ICSale (FBillNo)"),
        QStringLiteral("CREATE UNIQUE INDEX ux_ICPurchase_BillNo ON ICPurchase (FBillNo)"),
        QStringLiteral("CREATE UNIQUE INDEX ux_RP_ReceiveBill_Number ON t_RP_ReceiveBill (FNumber)"),
        QStringLiteral("CREATE UNIQUE INDEX ux_RP_PayBill_Number ON t_RP_PayBill (FNumber)"),
        QStringLiteral("CREATE INDEX ix_POOrder_Date ON POOrder (FDate)"),
        QStringLiteral("CREATE INDEX ix_POOrder_Supply ON POOrder (FSupplyID, FDate)"),
        QStringLiteral("CREATE INDEX ix_POOrderEntry_Item ON POOrderEntry (FItemID)"),
        QStringLiteral("CREATE INDEX ix_SEOrder_Date ON SEOrder (FDate)"),
        QStringLiteral("CREATE INDEX ix_SEOrder_Cust ON SEOrder (FCustID, FDate)"),
        QStringLiteral("CREATE INDEX ix_SEOrderEntry_Item ON SEOrderEntry (FItemID)"),
        QStringLiteral("CREATE INDEX ix_ICStockBill_Date ON ICStockBill (FDate, FTranType)"),
        QStringLiteral("CREATE INDEX ix_ICStockBill_Tran ON ICStockBill (FTranType, FDate)"),
        QStringLiteral("CREATE INDEX ix_ICStockBillEntry_Item ON ICStockBillEntry (FItemID, FStockID)"),
        QStringLiteral("CREATE INDEX ix_ICStockBillEntry_Source ON ICStockBillEntry (FSourceTranType, FSourceInterID)"),
        QStringLiteral("CREATE INDEX ix_ICInventory_Item ON ICInventory (FItemID, FStockID)"),
        QStringLiteral("CREATE INDEX ix_POInventory_Item ON POInventory (FItemID, FStockID)"),
        QStringLiteral("CREATE INDEX ix_ICSale_Date ON ICSale (FDate)"),
        QStringLiteral("CREATE INDEX ix_ICSale_Cust ON ICSale (FCustID, FDate)"),
        QStringLiteral("CREATE INDEX ix_ICSaleEntry_Item ON ICSaleEntry (FItemID)"),
        QStringLiteral("CREATE INDEX ix_ICSaleEntry_Source ON ICSaleEntry (FSourceInterID, FSourceEntryID)"),
        QStringLiteral("CREATE INDEX ix_ICPurchase_Date ON ICPurchase (FDate)"),
        QStringLiteral("CREATE INDEX ix_ICPurchase_Supply ON ICPurchase (FSupplyID, FDate)"),
        QStringLiteral("CREATE INDEX ix_ICPurchaseEntry_Item ON ICPurchaseEntry (FItemID)"),
        // Covers the receivables and payables balances per partner: no table row is read for them.
        QStringLiteral("CREATE INDEX ix_RP_Contact_Partner ON t_RP_Contact"
                       " (FRP, FCustomer, FDate, FCurrencyID, FType, FAmountFor, FAmount)"),
        QStringLiteral("CREATE INDEX ix_RP_Contact_Date ON t_RP_Contact (FRP, FDate)"),
        QStringLiteral("CREATE INDEX ix_RP_ReceiveBill_Date ON t_RP_ReceiveBill (FDate)"),
        QStringLiteral("CREATE INDEX ix_RP_PayBill_Date ON t_RP_PayBill (FDate)"),
        QStringLiteral("CREATE INDEX ix_UserMenuStore_User ON t_UserMenuStore (FUserID, FDetailFuncType, ForderIndex)"),
    };
}

// Returns four statements in pairs, each table followed by its own index, so running the list
// front to back creates each table before its index. ElementPosition and ElementPosition_BAK get
// the same columns in the same order, so rows can be copied between them column for column. Every
// column is nullable and none has a default, so an insert that leaves a column out stores NULL in
// it. The index is not unique, so a duplicate element key is accepted on insert.
QStringList localDataTables()
{
    // No key constraint: the element key (FAppType, FQAVSubID, FQAVIndex) is expected to be
    // unique, and the home page checks that a lookup finds exactly one row.
    QStringList list;
    // The braced list is a std::initializer_list of two temporary QStrings. Those temporaries live
    // until the loop ends, so binding each one by const reference is valid for the whole body.
    for (const QString &table : {QStringLiteral("ElementPosition"), QStringLiteral("ElementPosition_BAK")}) {
        // QString::arg replaces every %1 in the text, not just the first. For
        // "ElementPosition_BAK" the second statement becomes "CREATE INDEX
        // ix_ElementPosition_BAK_Key ON ElementPosition_BAK (FAppType, FQAVSubID, FQAVIndex)".
        // Because the index name is derived from the table name, the two tables' indexes never
        // collide.
        list << QStringLiteral("CREATE TABLE %1 ("
                               " FAppType INTEGER, FQAVSubID INTEGER, FQAVIndex INTEGER, FQAVCaption TEXT,"
                               " FDetailFuncType INTEGER, FisShow TEXT, Forder INTEGER, FDetailFuncID INTEGER,"
                               " FClassName TEXT, FClassParam TEXT, FSubFuncID TEXT)")
                    .arg(table)
             << QStringLiteral("CREATE INDEX ix_%1_Key ON %1 (FAppType, FQAVSubID, FQAVIndex)").arg(table);
    }
    // The order is ElementPosition, ix_ElementPosition_Key, ElementPosition_BAK,
    // ix_ElementPosition_BAK_Key.
    return list;
}

// Rewrites only the REAL and BLOB type names and leaves the rest of the statement as it is, so
// INTEGER, TEXT, the DEFAULT literals and the PRIMARY KEY and UNIQUE clauses pass through
// unchanged. PostgreSQL's REAL is a 4-byte float, while SQLite stores REAL as an 8-byte double.
// DOUBLE PRECISION keeps the 8-byte precision that amounts and prices have in the SQLite file.
// BLOB is not a PostgreSQL type, and BYTEA is its binary column type. Index statements and the
// local-data statements contain neither word and come back unchanged.
QString postgresDdl(const QString &statement)
{
    // Function-local statics are built once, on first call, and C++ makes that first
    // initialisation thread-safe, so the patterns are not recompiled for each of the many
    // statements. The \b anchors match whole words only, so an identifier such as FRealQty or
    // FBlobData is not touched. CaseInsensitiveOption means lowercase "real" or "blob" is
    // rewritten too.
    static const QRegularExpression real(QStringLiteral("\\bREAL\\b"), QRegularExpression::CaseInsensitiveOption);
    // The same whole-word, case-insensitive rule applies here, so "FRptData BLOB," becomes
    // "FRptData BYTEA,". The comma after the type still counts as a word boundary.
    static const QRegularExpression blob(QStringLiteral("\\bBLOB\\b"), QRegularExpression::CaseInsensitiveOption);
    // The statement arrives by const reference, so the rewrite works on a local copy, and the
    // caller's string is never changed.
    QString text = statement;
    // QString::replace with a regular expression replaces every match, not only the first. For
    // example, "FQty REAL NOT NULL, FPrice REAL NOT NULL" becomes "FQty DOUBLE PRECISION NOT NULL,
    // FPrice DOUBLE PRECISION NOT NULL". The replacement contains no REAL or BLOB, so running the
    // two replaces in either order gives the same text.
    text.replace(real, QStringLiteral("DOUBLE PRECISION"));
    // This runs after the REAL rewrite on the same copy. For the t_Rpt_Content statement, which
    // holds both FRptData BLOB and FPrinterBuf BLOB, both columns become BYTEA.
    text.replace(blob, QStringLiteral("BYTEA"));
    // A statement with neither type name comes back equal to the input, so passing every
    // account-set and local-data statement through this function is harmless.
    return text;
}

} // namespace qv::suite::Internal

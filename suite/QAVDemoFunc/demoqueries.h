// The statements behind the demo functions' windows: a master-data list for a base-data table, a
// document list for a document type, and the reports (demoreports.h). Only fixed statements run;
// the launch's parameters pick one and fill its bound parameters.
#pragma once

#include "platform/data/connection.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace qv::suite::Internal {

enum class DemoKind { Bill, Book, Report, BaseData };

// One launch of a demo function, as the launch dictionary gives it.
struct DemoLaunch
{
    DemoKind kind = DemoKind::Bill;
    QString funcId;       // FUNCID
    QString funcName;     // FFuncName
    QString otherParam;   // OTHERPARAM: "FTranType=71", "FBillType=Receive", "RptID=2201", "t_Customer"
    QString subSystem;    // FSubSystemID
};

// A field of rows computed by the suite's shared report code, and its header in the grid.
struct ShownField
{
    QString field;
    QString header;
};

struct DemoQuery
{
    QString title;        // caption when the launch names none
    QString sql;          // column aliases are the grid's headers
    QVariantList parameters;
    // For a report that the suite's shared report code computes (sql is then empty): its rows on
    // the account set, and the fields shown, in order, under their headers.
    std::function<platform::Recordset *(platform::Connection &)> compute = {};
    QList<ShownField> shown = {};
};

// What a window shows: the grid's headers and its rows.
struct DemoTable
{
    QStringList headers;
    QList<QVariantList> rows;
};

// ComError 5 for a parameter that names no table, document type or report the demo knows.
DemoQuery demoQuery(const DemoLaunch &launch);

// Runs the query on the account set.
DemoTable readDemoTable(platform::Connection &connection, const DemoQuery &query);

// "Key=Value" -> (key in lower case, value), both trimmed.
QPair<QString, QString> launchKeyValue(const QString &param);

} // namespace qv::suite::Internal

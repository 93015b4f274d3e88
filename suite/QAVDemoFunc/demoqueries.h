// The statements behind the demo functions' windows: a master-data list for a base-data table, a
// document list for a document type, and a few small reports computed from the business tables.
// Only fixed statements run; the launch's parameters pick one and fill its bound parameters.
#pragma once

#include <QString>
#include <QVariantList>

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

struct DemoQuery
{
    QString title;        // caption when the launch names none
    QString sql;          // column aliases are the grid's headers
    QVariantList parameters;
};

// ComError 5 for a parameter that names no table or document type the demo knows.
DemoQuery demoQuery(const DemoLaunch &launch);

} // namespace qv::suite::Internal

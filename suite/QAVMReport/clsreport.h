// The suite's SQL service, "QAVMReport.ClsReport": runs an SQL text on the account set of a login
// property string and returns its rows as a record set.
#pragma once

#include "platform/com/componentplugin.h"

namespace qv::suite {

class ClsReport : public QObject
{
    Q_OBJECT
public:
    // The rows of the text's last statement that returns rows, as a new record set without a
    // parent (the caller takes it over); a closed record set when no statement returns rows.
    // ComError for an empty text, a login property string without an account set, or a failing
    // statement (the database's own error).
    Q_INVOKABLE QObject *GetRsBySQL(const QString &props, const QString &sql);
};

class ClsReportPlugin : public platform::SimpleComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvComponentPlugin_iid FILE "QAVMReport.json")
    Q_INTERFACES(qv::platform::ComponentPlugin)
public:
    ClsReportPlugin() { add<ClsReport>(QStringLiteral("QAVMReport.ClsReport")); }
};

} // namespace qv::suite

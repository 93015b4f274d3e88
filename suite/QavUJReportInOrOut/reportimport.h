// The suite's report import: the user picks a report definition file and its reports are written
// into the account set's report table (t_Rpt_Content). The console starts it from its menu
// (Version 1) and from the home page's import button (Version 3).
#pragma once

#include "platform/com/componentplugin.h"

namespace qv::suite {

class ReportImport : public QObject
{
    Q_OBJECT
    // Which part of the console started the import; kept for the caller, the import is the same.
    Q_PROPERTY(int Version READ version WRITE setVersion)
    // True after an import that wrote reports.
    Q_PROPERTY(bool HasChanged READ hasChanged)

public:
    int version() const { return m_version; }
    void setVersion(int version) { m_version = version; }
    bool hasChanged() const { return m_hasChanged; }

    // Asks for a definition file (starting in appDir when given) and imports it into the account
    // set named by the login property string, asking before it replaces reports that exist. A
    // file that breaks the format is shown and changes nothing. True when reports were written.
    // ComError for a property string without the account set's connection.
    Q_INVOKABLE bool Import(const QString &props, const QString &appDir = QString());

private:
    int m_version = 1;
    bool m_hasChanged = false;
};

class ReportImportPlugin : public platform::SimpleComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvComponentPlugin_iid FILE "QavUJReportInOrOut.json")
    Q_INTERFACES(qv::platform::ComponentPlugin)
public:
    ReportImportPlugin() { add<ReportImport>(QStringLiteral("QavUJReportInOrOut.clsMain")); }
};

} // namespace qv::suite

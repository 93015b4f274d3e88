// Report definition files of the suite and their import into the account set's report table
// t_Rpt_Content. A definition file is UTF-8 JSON:
//
//   { "format": "QAVReportDefinition", "version": 1,
//     "reports": [ { "id": 1101, "name": "门店日报", "nameCht": "門店日報", "nameEn": "Store Daily",
//                    "subsystem": "曜岚报表", "type": 1, "visible": true,
//                    "sql": "select ...", "description": "..." } ] }
//
// Every report needs id (1 to 2147483647, unique in the file), name and subsystem, and a query
// ("sql", a select statement) or a description, or both; nameCht, nameEn, type (default 1) and
// visible (default true) are optional. Other keys are ignored.
#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

namespace qv::platform {
class Connection;
}

namespace qv::suite {

struct ReportDefinition
{
    qint32 id = 0;
    QString name;
    QString nameCht;
    QString nameEn;
    QString subsystem;
    qint32 type = 1;
    bool visible = true;
    QString sql;
    QString description;
};

// The reports of a definition file. ComError 5 naming the fault for a file that cannot be read,
// is too large, is not such a JSON document, or holds a report that breaks the rules above.
QList<ReportDefinition> readReportDefinitions(const QString &path);
// The same for the file's contents.
QList<ReportDefinition> parseReportDefinitions(const QByteArray &json);

// Ids of the reports that t_Rpt_Content already holds, with their names.
QList<QPair<qint32, QString>> existingReports(platform::Connection &connection, const QList<ReportDefinition> &reports);

// Writes the reports into t_Rpt_Content in one transaction, replacing rows of the same id; owner
// and last operator are the importing user. Nothing is written when any statement fails (ComError).
void writeReportDefinitions(platform::Connection &connection, const QList<ReportDefinition> &reports, qint32 userId);

} // namespace qv::suite

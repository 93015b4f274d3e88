// The protocol of the suite's numbered report components: the caller sets RptID, ExtFirter and
// Filter (a parameter dictionary), calls GetReportData and reads rs, a record set of the report's
// rows that the component keeps until it is released or queried again. The rows come from the
// account set of the running console's session.
#pragma once

#include "platform/data/connection.h"
#include "suite/reportcommon/reportfilter.h"

#include <QObject>
#include <QPointer>

namespace qv::suite {

class ReportComponent : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int RptID READ rptId WRITE setRptId)
    Q_PROPERTY(int ExtFirter READ extFirter WRITE setExtFirter)
    Q_PROPERTY(QObject *Filter READ filter WRITE setFilter)
    Q_PROPERTY(QObject *rs READ rs)

public:
    int rptId() const { return m_rptId; }
    void setRptId(int id) { m_rptId = id; }
    int extFirter() const { return m_extFirter; }
    void setExtFirter(int id) { m_extFirter = id; }
    QObject *filter() const { return m_filter; }
    void setFilter(QObject *filter) { m_filter = filter; }
    QObject *rs() const { return m_rs; }

    // Runs the report for the filter. ComError 5 for another report number than this component's,
    // a missing or wrong filter; the database's error when the query fails. True when done.
    Q_INVOKABLE bool GetReportData();

protected:
    ReportComponent(int reportNumber, QString progId);
    const QString &progId() const { return m_progId; }

    // The report's rows for the filter, as a new record set without a parent.
    virtual platform::Recordset *query(platform::Connection &connection, const ReportFilter &filter) = 0;

private:
    int m_reportNumber;
    QString m_progId;
    int m_rptId = 0;
    int m_extFirter = 0;
    QPointer<QObject> m_filter;
    QPointer<QObject> m_rs;
};

} // namespace qv::suite

/*
 * Runs the subclass query of a numbered report component against the session's account set and
 * keeps the result as rs, owned by the component.
 */
#include "suite/reportcommon/reportcomponent.h"

#include "platform/com/comerror.h"
#include "suite/QAVConnection/acctsession.h"

namespace qv::suite {

using namespace qv::platform;

ReportComponent::ReportComponent(int reportNumber, QString progId)
    : m_reportNumber(reportNumber), m_progId(std::move(progId))
{
}

bool ReportComponent::GetReportData()
{
    if (m_rptId != m_reportNumber)
        raiseError(err::InvalidCall, m_progId,
                   QStringLiteral("报表号 %1 不是本组件的报表（%2）").arg(m_rptId).arg(m_reportNumber));
    const ReportFilter filter(m_filter, m_progId);
    AcctConnectionPtr connection = openAcctSet(sessionPropsString(m_progId), m_progId);
    Recordset *rows = query(*connection, filter);
    // The old rows are deleted only after the query returns, so an error raised by the check, the
    // filter, the connection or the query leaves rs unchanged.
    delete m_rs;
    if (rows)
        rows->setParent(this);
    m_rs = rows;
    return true;
}

} // namespace qv::suite

#include "moc_reportcomponent.cpp"

/*
 * Both methods open the account set named by the login property string, run one fixed query that
 * takes no parameters, and return what detachedCopy makes of the rows rather than the rows
 * themselves.
 */
#include "suite/QAVRptSrvDv/srvrptretrieve.h"

#include "suite/QAVConnection/acctsession.h"

namespace qv::suite {

using namespace qv::platform;

namespace {
const QString kSource = QStringLiteral("QAVRptSrvDv.SrvRptRetrieve");
}

QObject *SrvRptRetrieve::GetRptRS(const QString &props)
{
    AcctConnectionPtr connection = openAcctSet(props, kSource);
    RecordsetPtr rows = connection->execute(QStringLiteral(
        "select FFuncName, FDetailFuncID, FClassName, FSubFuncID, FClassParam, FFuncType from t_FunctionList "
        "where FDetailFuncType = 3 order by FIndex, FDetailFuncID"));
    return detachedCopy(rows.get());
}

QObject *SrvRptRetrieve::GetRptRS_Zolt(const QString &props)
{
    AcctConnectionPtr connection = openAcctSet(props, kSource);
    // Catalogue columns are renamed to the function list's column names, so callers can read both
    // lists alike; report id 7 gives FClassParam 'RptID=7' by string concatenation.
    RecordsetPtr rows = connection->execute(QStringLiteral(
        "select FRptName as FFuncName, FRptID as FDetailFuncID, 'QAVDemoFunc.Report' as FClassName,"
        " FSysName as FSubFuncID, 'RptID=' || FRptID as FClassParam, 'True' as FFuncType"
        " from t_Rpt_Content_Zolt where FVisibleInList = '1' order by FRptID"));
    return detachedCopy(rows.get());
}

} // namespace qv::suite

#include "moc_srvrptretrieve.cpp"

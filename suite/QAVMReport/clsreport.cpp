#include "suite/QAVMReport/clsreport.h"

#include "platform/com/comerror.h"
#include "suite/QAVConnection/acctsession.h"

namespace qv::suite {

using namespace qv::platform;

namespace {
const QString kSource = QStringLiteral("QAVMReport.ClsReport");
}

QObject *ClsReport::GetRsBySQL(const QString &props, const QString &sql)
{
    if (sql.trimmed().isEmpty())
        raiseError(err::InvalidCall, kSource, QStringLiteral("没有给出要执行的 SQL 语句"));
    AcctConnectionPtr connection = openAcctSet(props, kSource);
    // The record set outlives the connection: its rows are all read already.
    QObject *rows = connection->Execute(sql);
    return rows;
}

} // namespace qv::suite

#include "moc_clsreport.cpp"

#include "suite/QAVConnection/appconnection.h"

#include "platform/com/comerror.h"
#include "suite/QAVConnection/acctsession.h"

namespace qv::suite {

using namespace qv::platform;

namespace {

const QString kSource = QStringLiteral("QAVConnection.AppConnection");

// One statement only: the bound form of execute refuses a text of several statements.
RecordsetPtr runOne(const QString &sql)
{
    if (sql.trimmed().isEmpty())
        raiseError(err::InvalidCall, kSource, QStringLiteral("没有给出要执行的 SQL 语句"));
    AcctConnectionPtr connection = openAcctSet(sessionPropsString(kSource), kSource);
    return connection->execute(sql, {});
}

} // namespace

QObject *AppConnection::Execute(const QString &sql)
{
    RecordsetPtr rows = runOne(sql);
    return detachedCopy(rows.get());
}

void AppConnection::Execute3(const QString &sql)
{
    runOne(sql);
}

} // namespace qv::suite

#include "moc_appconnection.cpp"

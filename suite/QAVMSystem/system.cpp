/*
 * Reads one system-profile entry of an account set and turns it into a yes or no answer.
 */
#include "suite/QAVMSystem/system.h"

#include "suite/QAVConnection/acctsession.h"

namespace qv::suite {

using namespace qv::platform;

bool System::ArApInitialized(const QString &props)
{
    AcctConnectionPtr connection = openAcctSet(props, QStringLiteral("QAVMSystem.System"));
    RecordsetPtr rows = connection->execute(
        QStringLiteral("SELECT FValue FROM t_SystemProfile WHERE FCategory = 'ARAP' AND FKey = 'Closed'"));
    if (rows->isEof())
        return false;
    bool ok = false;
    // Only the first row counts: " 1 " is read as 1, while "Y", an empty value or 2 all give
    // false.
    const int closed = rows->value(0).toString().trimmed().toInt(&ok);
    return ok && closed == 1;
}

} // namespace qv::suite

#include "moc_system.cpp"

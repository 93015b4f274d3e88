/*
 * Each call opens the account set named by props and runs one parameterised query for the category
 * and key, with nothing cached; a missing row and a Null value both give empty text.
 */
#include "suite/QAVWYSBase/systemprofile.h"

#include "suite/QAVConnection/acctsession.h"

namespace qv::suite {

using namespace qv::platform;

QString SystemProfile::GetProfile(const QString &props, const QString &section, const QString &key)
{
    AcctConnectionPtr connection = openAcctSet(props, QStringLiteral("QAVWYSBase.SystemProfile"));
    RecordsetPtr rows = connection->execute(
        QStringLiteral("SELECT FValue FROM t_SystemProfile WHERE FCategory = ? AND FKey = ?"), {section, key});
    if (rows->isEof())
        return QString();
    const QVariant value = rows->value(0);
    return value.isNull() ? QString() : value.toString();
}

} // namespace qv::suite

#include "moc_systemprofile.cpp"

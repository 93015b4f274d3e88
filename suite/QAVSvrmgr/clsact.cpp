/*
 * Looks up an account set's name by id in the catalogue of the suite's system directory; " 12 "
 * parses to 12, while "abc" gives an empty name without reading the catalogue.
 */
#include "suite/QAVSvrmgr/clsact.h"

#include "platform/settings/configroot.h"
#include "suite/common/acctcatalog.h"

namespace qv::suite {

QString ClsAct::GetAccountName(const QString &acctID)
{
    bool ok = false;
    const int id = acctID.trimmed().toInt(&ok);
    if (!ok)
        return QString();
    const auto entry = AcctCatalog::find(AcctCatalog::pathInSuite(platform::suiteSystemDir()), id);
    return entry ? entry->name : QString();
}

} // namespace qv::suite

#include "moc_clsact.cpp"

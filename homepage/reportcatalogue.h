// The owner's report catalogue t_Rpt_Content_Zolt in the account set: the suite's visible type-1
// report definitions, each with the home page's own flag FVisibleInList ('1' listed on the page).
#pragma once

#include <QString>

namespace qv::platform {
class Connection;
}

namespace qv::homepage {

// Creates the catalogue when missing, drops the reports the suite no longer lists, adds the new
// ones unlisted ('0') and takes over the suite's current names. Statements run one by one outside
// a transaction; the first failure stops it with that error. Two consoles may run it at once.
void SyncReportCatalogue(platform::Connection &connection);

// The creation statement of the catalogue in the connection's dialect (does nothing when the table
// exists).
QString reportCatalogueDdl(const platform::Connection &connection);

} // namespace qv::homepage

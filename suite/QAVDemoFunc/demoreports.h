// The demo's reports: each report of the function list and of the owner's report catalogue, by
// its id, with its own name as title and its own figures from the business tables. Where a report
// component of the suite computes the same figures, its shared code computes them here too.
#pragma once

#include "suite/QAVDemoFunc/demoqueries.h"

namespace qv::suite::Internal {

// The report of a launch: the id from "RptID=n", else the function id. ComError 5 naming the id
// for a report the demo does not have.
DemoQuery reportQuery(const DemoLaunch &launch);

} // namespace qv::suite::Internal

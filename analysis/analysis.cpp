// The business-analysis library: date ranges, report filters, the report queries and the chart.
#include "analysis/analysiscontext.h"

// The analysis panel's choices: the five analyses with their captions, what the filter bar shows
// for each (time list, second list with its caption and items, object list), and the items of the
// two lists filled from elsewhere (the time presets and the account set's currencies).
#pragma once

#include "analysis/analysiscontext.h"
#include "analysis/analysiskind.h"

#include <QString>
#include <QStringList>

namespace qv::analysis {

// Caption of an analysis button ("销售毛利分析" ...); empty outside 0..4.
QString AnalysisCaption(int index);

struct FilterBarSetup
{
    bool showChart = true;          // false: the order-execution grid instead of the chart
    bool showTime = false;          // lblSJ/cboSJ, refilled with the presets
    bool showSecond = false;        // lblDJ/cboDJ
    QString secondCaption;          // "单据" or "币别"
    bool secondIsCurrency = false;  // cboDJ refilled from the account set's currencies
    QStringList secondItems;        // fixed items of cboDJ (not translated)
    bool showObject = false;        // lblDX/cboDX
    QStringList objectItems;        // fixed items of cboDX (not translated)
};

// What the filter bar shows for an analysis (0..4); nothing shown for another index.
FilterBarSetup FilterBarFor(int index);

// The thirteen time presets in list order; the list selects kTodayPreset ("本日") after filling.
QStringList TimePresetItems();
constexpr int kTodayPreset = 1;

// The currencies above 0 of the account set through the suite's SQL service, in the order they
// come: translated names with the id (32-bit). A row that cannot be read is skipped; when the
// query fails there are none.
QList<Currency> CurrencyItems() noexcept;

} // namespace qv::analysis

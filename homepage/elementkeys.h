// The tags of the home page's links and report labels: the element key "FAppType|FQAVSubID|FQAVIndex"
// of a row of the local element table, and the launch tag of a report-list row (six fields joined
// by ";"); reading a key back, and finding its one element row.
#pragma once

#include "framework/connections.h"

#include <QStringList>
#include <array>
#include <optional>

namespace qv::homepage {

// The current row's key; Null or empty values give empty parts.
QString ElementKey(platform::Recordset *elements);
// FDetailFuncID;FClassName;FSubFuncID;FClassParam;FFuncName;FFuncType of the current row.
QString ReportLaunchTag(platform::Recordset *reports);

// The three numbers of an element key; nothing unless the tag is exactly three integers separated
// by "|" (a report's launch tag that happens to hold two "|" is no key).
std::optional<std::array<qint64, 3>> parseElementKey(const QString &tag);

// Moves to the single row of that key (the key columns compared as numbers) and returns true;
// false, with the position unspecified, when no row or several rows have it.
bool moveToElement(platform::Recordset *elements, const std::array<qint64, 3> &key);

// A record set handed back by a component's call: null for Nothing, the caller's own otherwise.
framework::RecordsetPtr recordsetFromResult(const QVariant &result, const QString &source);

} // namespace qv::homepage

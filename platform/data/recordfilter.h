// ADO criteria for a record set's Filter ("Fsumsort<>102", "FAppType=0 and FQAVSubID=3") and its
// Sort text ("F1 DESC, F2 ASC"), checked against the set's fields when they are set.
#pragma once

#include "platform/data/recordtable.h"

#include <QString>

#include <memory>
#include <vector>

namespace qv::platform::Internal {

class FilterNode;

class RecordFilter
{
public:
    // Criteria: "field op value" with op one of = <> != < > <= >= LIKE, NOT LIKE, or "field IS [NOT]
    // NULL"; values are numbers, 'texts' ('' for a quote), #dates# or NULL; joined by AND and OR (AND
    // first) with parentheses. Keywords and field names ignore case. A literal is compared in the
    // field's kind (a number with a number, a text field holding a number as a number, dates as
    // dates); texts ignore case. A Null field equals only NULL: it fails =, <, >, LIKE against a
    // value and passes <>. Raises ComError 3001 with what is wrong when the text does not parse or
    // names a field the table lacks.
    static std::shared_ptr<const RecordFilter> parse(const QString &criteria, const RecordTable &table);
    ~RecordFilter();

    bool matches(const RecordTable &table, qsizetype row) const;

private:
    RecordFilter() = default;
    std::unique_ptr<FilterNode> m_root;
};

struct SortKey
{
    int column;
    bool descending;
};

// "F1 DESC, F2 ASC, [F 3]": nulls first in ascending order, numbers by value, texts ignoring case
// (then by character code). Raises ComError 3265 for a field the table lacks, 3001 for other faults.
std::vector<SortKey> parseSort(const QString &text, const RecordTable &table);

} // namespace qv::platform::Internal

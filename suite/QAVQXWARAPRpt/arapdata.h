// The suite's receivables and payables data, "QAVQXWARAPRpt.Data": per customer (GetRpt131Data)
// or supplier (GetRpt132Data), the balance at the begin date, what arose and what was received or
// paid between the dates, and the balance at the end date, all computed from the movements in
// t_RP_Contact; the grand total is the row marked Fsumsort 102. The record set's Source is the
// batch that made it, which the account connection can run again: it ends with
// " SELECT * FROM #DATA Order by FSumSort,FCustNumber " (or FSupplyNumber), and holds from the
// filter only dates and integer ids.
#pragma once

#include "platform/com/componentplugin.h"

namespace qv::suite {

class ArApData : public QObject
{
    Q_OBJECT
public:
    // Filter keys read: BDate, EDate (no lower or upper bound when missing), CurrencyID (an
    // integer or its text; 0 all currencies in the base currency, with the foreign-currency fields
    // in the base currency too), the partner, department and employee number ranges, BalanceNotZero;
    // payables also DataRightWhere, which must be empty. The filter is left as it was given.
    // The record set is new and has no parent. ComError 5 for a filter value it cannot use.
    Q_INVOKABLE QObject *GetRpt131Data(const QString &propsString, QVariant &filter);
    Q_INVOKABLE QObject *GetRpt132Data(const QString &propsString, QVariant &filter);
};

class ArApDataPlugin : public platform::SimpleComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvComponentPlugin_iid FILE "QAVQXWARAPRpt.json")
    Q_INTERFACES(qv::platform::ComponentPlugin)
public:
    ArApDataPlugin() { add<ArApData>(QStringLiteral("QAVQXWARAPRpt.Data")); }
};

} // namespace qv::suite

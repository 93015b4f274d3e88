/*
 * Collects what the query routines share: the receivables and payables filters built from one
 * parameter set, preset or today dates, the standard SumField, running a report component, reading
 * a totals row, and reporting the error being handled. RunReport creates a component per call,
 * sets RptID, ExtFirter and Filter, calls GetReportData and reads back rs. ReadTotals then filters
 * that record set to one marker row. Callers wrap both calls in a try and call ShowQueryError from
 * their catch.
 */
#include "analysis/reportquery.h"

#include "analysis/dateranges.h"
#include "analysis/figures.h"
#include "framework/shared.h"
#include "platform/com/comerror.h"
#include "platform/com/dispatch.h"

namespace qv::analysis {

using namespace qv::platform;
using framework::ShowMsg;

namespace {

constexpr int kNoSuchIndex = 381;   // no entry at that index of a list

// What differs between the receivables and payables filters: the key names of the two invoice
// switches and of the partner range, the end level, whether DataRightWhere is sent, and the
// grouping caption.
struct ArApKeys
{
    const char *noInvoice;
    const char *cashInvoice;
    const char *partnerBegin;
    const char *partnerEnd;
    qint16 endLevel;
    bool dataRight;
    const char *sumName;
};

DictionaryPtr arApFilter(AnalysisContext &ctx, const AnalysisFilter &bar, bool fromPanel, const ArApKeys &k)
{
    DictionaryPtr filter = newDictionary();
    filter->setItem(QStringLiteral("OK"), true);
    if (fromPanel) {
        SetPresetDates(ctx, bar.timePreset, *filter, QStringLiteral("BDate"), QStringLiteral("EDate"));
        // When no currency is selected, 381 is raised before any currency key is set, and the
        // caller's catch shows the message.
        if (!bar.currency)
            raiseError(kNoSuchIndex, QStringLiteral("QvMain"), QStringLiteral("没有选中币别，无法查询"));
        // The panel's currency id is converted to a 32-bit integer, whereas the board sends the
        // text "0".
        const QVariant id = dispatch::convertArgument(bar.currency->id, QMetaType::fromType<qint32>());
        filter->setItem(QStringLiteral("CurrencyID"), id);
        filter->setItem(QStringLiteral("CurrencyName"), bar.currency->name);
    } else {
        SetTodayDates(*filter, QStringLiteral("BDate"), QStringLiteral("EDate"));
        filter->setItem(QStringLiteral("CurrencyID"), QStringLiteral("0"));
        filter->setItem(QStringLiteral("CurrencyName"), QStringLiteral("综合本位币"));
    }
    // The two invoice switches are always opposite: the panel sends 1 and 0, the board 0 and 1.
    filter->setItem(QLatin1String(k.noInvoice), Int16Value(fromPanel ? 1 : 0));
    filter->setItem(QLatin1String(k.cashInvoice), Int16Value(fromPanel ? 0 : 1));
    for (const char *key : {k.partnerBegin, k.partnerEnd, "BDeptNumber", "EDeptNumber", "BEmpNumber", "EEmpNumber"})
        filter->setItem(QLatin1String(key), QString());
    filter->setItem(QStringLiteral("IncludeNotAudit"), Int16Value(1));
    filter->setItem(QStringLiteral("BalanceNotZero"), Int16Value(0));
    filter->setItem(QStringLiteral("GroupBy"), Int16Value(0));
    filter->setItem(QStringLiteral("BLevel"), Int16Value(1));
    filter->setItem(QStringLiteral("ELevel"), Int16Value(k.endLevel));
    filter->setItem(QStringLiteral("OnlyShowSum"), Int16Value(1));
    filter->setItem(QStringLiteral("IncludeOther"), Int16Value(1));
    // Only the payables filter sends an empty DataRightWhere.
    if (k.dataRight)
        filter->setItem(QStringLiteral("DataRightWhere"), QString());
    filter->setItem(QStringLiteral("SumMode"), Int16Value(1));
    filter->setItem(QStringLiteral("SumName"), QString::fromUtf8(k.sumName));
    filter->setItem(QStringLiteral("bLongNumber"), true);
    return filter;
}

} // namespace

DictionaryPtr GetReceivableFilter(AnalysisContext &ctx, const AnalysisFilter &bar, bool fromPanel)
{
    return arApFilter(ctx, bar, fromPanel, {"ExportNoInvoice", "CashSaleInvoice", "BCustNumber", "ECustNumber", 2, false, "客户"});
}

DictionaryPtr GetPayableFilter(AnalysisContext &ctx, const AnalysisFilter &bar, bool fromPanel)
{
    return arApFilter(ctx, bar, fromPanel,
                      {"InportNoInvoice", "CashPurchaseInvoice", "BSupplyNumber", "ESupplyNumber", 1, true, "供应商"});
}

void SetPresetDates(AnalysisContext &ctx, int preset, Dictionary &filter, const QString &beginKey,
                    const QString &endKey)
{
    // CalcDateRanges runs on every call, so ctx.dates is refreshed even when no preset is selected
    // and no key is set.
    CalcDateRanges(ctx.dates);
    if (const std::optional<DateRange> range = PresetRange(preset, ctx.dates)) {
        filter.setItem(beginKey, range->begin);
        filter.setItem(endKey, range->end);
    }
}

void SetTodayDates(Dictionary &filter, const QString &beginKey, const QString &endKey)
{
    // Both bounds are the same day.
    const QString today = dateText(analysisToday());
    filter.setItem(beginKey, today);
    filter.setItem(endKey, today);
}

void SetStandardSumField(Dictionary &sumField)
{
    sumField.setItem(QStringLiteral("FPropID"), Int16Value(0));
    sumField.setItem(QStringLiteral("FSQLColumnName"), QStringLiteral("FName"));
    sumField.setItem(QStringLiteral("FSrcTable"), QString());
    sumField.setItem(QStringLiteral("FSrcField"), QString());
    sumField.setItem(QStringLiteral("FDisplayField"), QString());
}

void AttachStandardSumField(Dictionary &filter)
{
    DictionaryPtr sumField = newDictionary();
    SetStandardSumField(*sumField);
    // Each call creates a new SumField, so two filters never share one.
    filter.setObjectItem(QStringLiteral("SumField"), sumField);
}

ReportQuery RunReport(const QString &progId, qint16 reportNumber, const DictionaryPtr &filter)
{
    ReportQuery query;
    // Creates a new component on each call; an earlier query's component and record set stay with
    // their own ReportQuery.
    query.component = framework::CreateObjectEx(progId);
    QObject *component = query.component.get();
    dispatch::set(component, QStringLiteral("RptID"), Int16Value(reportNumber));
    // ExtFirter gets the same number as RptID.
    dispatch::set(component, QStringLiteral("ExtFirter"), Int16Value(reportNumber));
    dispatch::set(component, QStringLiteral("Filter"), objectVariant(filter.get()));
    dispatch::call(component, QStringLiteral("GetReportData"));   // its answer is not used
    // A value that is not a Recordset gives a null rs, which the callers treat as no data.
    query.rs = qobject_cast<Recordset *>(variantObject(dispatch::get(component, QStringLiteral("rs"))));
    return query;
}

QList<double> ReadTotals(Recordset *rs, int marker, const QStringList &fields)
{
    // The result always has one figure per field, in field order, so callers can index it by field
    // position.
    QList<double> figures(fields.size(), 0.0);
    if (!rs)
        return figures;
    // Example: marker 101 sets the filter "Fsumsort=101". This replaces any earlier filter and
    // stays in place afterwards, so callers that chart later set their own filter.
    rs->setFilter(QStringLiteral("Fsumsort=%1").arg(marker));
    if (rs->isEof())
        return figures;
    // Only the first matching row is read. FigureValue turns Null or empty into 0 and rounds to
    // two decimals, and a text that is not a number raises out of this routine.
    for (int i = 0; i < fields.size(); ++i)
        figures[i] = FigureValue(rs->value(fields.at(i)));
    return figures;
}

void ShowQueryError() noexcept
{
    try {
        try {
            // Rethrows the exception being handled so its type can be told apart.
            throw;
        } catch (const ComError &e) {
            // A ComError shows its description unchanged. Other standard exceptions show what() as
            // local 8-bit text, and anything else shows a fixed message. If ShowMsg itself throws,
            // the outer catch swallows it so that noexcept holds.
            ShowMsg(e.description(), false);
        } catch (const std::bad_alloc &) {
            ShowMsg(QStringLiteral("内存不足"), false);
        } catch (const std::exception &e) {
            ShowMsg(QString::fromLocal8Bit(e.what()), false);
        } catch (...) {
            ShowMsg(QStringLiteral("查询时发生未知错误"), false);
        }
    } catch (...) {
        // Nothing more can be shown.
    }
}

} // namespace qv::analysis

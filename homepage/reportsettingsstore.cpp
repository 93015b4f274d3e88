/*
 * Reads and writes the home page's report list across two databases: the common-report elements in
 * the local ElementPosition table and the owner's reports in the account set's t_Rpt_Content_zolt.
 * ReadReportRows joins both queries into five-column rows, elements first. SaveReportRows and
 * ResetReportRows each pass a local lambda and an account-set lambda to writeBoth. Each lambda
 * hides everything and then shows the chosen rows, with one transaction per connection. Because no
 * transaction spans both databases, writeBoth first takes a copy of the catalogue's visibility
 * flags and writes them back if the local commit fails after the account set has committed.
 */
#include "homepage/reportsettingsstore.h"

#include "framework/connections.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"

#include <functional>

namespace qv::homepage {

using framework::ConnectionPtr;
using framework::gConnAcct;
using framework::gConnLocal;
using framework::NzValue;
using platform::ComError;

namespace {

// FisShow is '0' for hidden and '1' for shown elements; Forder fixes the order in which the
// element rows are read.
const QString kHiddenElements = QStringLiteral(
    "Select * from ElementPosition where FAppType=0 and FDetailFuncType=3 and FisShow='0' order by Forder");
const QString kShownElements = QStringLiteral(
    "Select * from ElementPosition where FAppType=0 and FDetailFuncType=3 and FisShow='1' order by Forder");
const QString kHiddenReports =
    QStringLiteral("Select * from  t_Rpt_Content_zolt where FRptType = 1 and  FVisibleInList='0'  ");
const QString kShownReports =
    QStringLiteral("Select * from  t_Rpt_Content_zolt where FRptType = 1 and  FVisibleInList='1'  ");
// The _BAK table holds the default layout that ResetReportRows copies back.
const QString kDefaultElements = QStringLiteral(
    "Select * from ElementPosition_BAK where FAppType=0 and FDetailFuncType=3 and FisShow='1' order by Forder");
// The hide-all statements run before any show statement, so every row missing from the new list
// ends hidden.
const QString kHideElements =
    QStringLiteral("update ElementPosition set FisShow='0' where FAppType=0 and FDetailFuncType=3");
const QString kHideReports = QStringLiteral("update t_Rpt_Content_zolt set FVisibleInList='0' where FRptType = 1 ");
// The parameters are Forder, FAppType, FQAVSubID and FQAVIndex, in the same order as showElement's
// arguments.
const QString kShowElement = QStringLiteral(
    "update ElementPosition set FisShow='1',Forder=? where FAppType=? and FQAVSubID=? and FQAVIndex=?");
const QString kShowReport =
    QStringLiteral("update t_Rpt_Content_zolt set FVisibleInList='1' where FRptType = 1  and FrptID=?");
// Only ids and flags are read; that is enough to put the catalogue back after a failed local
// commit.
const QString kReportStates =
    QStringLiteral("select FRptID, FVisibleInList from t_Rpt_Content_zolt where FRptType = 1");
const QString kPutReportState =
    QStringLiteral("update t_Rpt_Content_zolt set FVisibleInList=? where FRptType = 1 and FRptID=?");

bool connected(const ConnectionPtr &connection)
{
    // A null pointer and a closed connection both count as not connected.
    return connection && connection->isOpen();
}

QString text(const platform::Recordset &rs, const QString &field)
{
    return NzValue(rs.value(field)).toString();
}

// A key value from the grid, bound as a number when it is one, so that it compares as the
// numeric key columns do on every engine.
QVariant keyValue(const QString &value)
{
    bool ok = false;
    // Example: "42" binds as the integer 42, while "A1" stays text.
    const qlonglong number = value.toLongLong(&ok);
    return ok ? QVariant(number) : QVariant(value);
}

void showElement(int order, const QVariant &appType, const QVariant &subId, const QVariant &index)
{
    gConnLocal->execute(kShowElement, {order, appType, subId, index});
}

void rollbackQuietly(const ConnectionPtr &connection) noexcept
{
    try {
        // It rolls back only an open transaction, so it does no harm when beginTrans was never
        // reached.
        if (connection->inTransaction())
            connection->rollbackTrans();
    } catch (...) {
        // The first failure is the one reported; a closed or broken connection drops its transaction.
    }
}

ComError asComError(const std::exception &e)
{
    // A ComError passes through with its own code; any other exception becomes InvalidCall and
    // carries its what() text.
    if (const auto *error = dynamic_cast<const ComError *>(&e))
        return *error;
    return ComError(platform::err::InvalidCall, QString(), QString::fromLocal8Bit(e.what()));
}

struct ReportState
{
    QVariant id;
    QVariant visible;
};

QList<ReportState> readReportStates()
{
    QList<ReportState> states;
    platform::RecordsetPtr rs = gConnAcct->execute(kReportStates);
    for (; !rs->isEof(); rs->moveNext())
        states.append({rs->value(QStringLiteral("FRptID")), rs->value(QStringLiteral("FVisibleInList"))});
    return states;
}

void restoreReportStates(const QList<ReportState> &states)
{
    // The restore is all or nothing: a failure rolls back and rethrows, and writeBoth then reports
    // AccountSetLeftChanged.
    gConnAcct->beginTrans();
    try {
        for (const ReportState &state : states)
            gConnAcct->execute(kPutReportState, {state.visible, state.id});
        gConnAcct->commitTrans();
    } catch (...) {
        rollbackQuietly(gConnAcct);
        throw;
    }
}

// Runs both writes, each connection in its own transaction, and commits the account set first:
// when its commit fails nothing is kept anywhere; when the local file's commit fails after it,
// the catalogue's rows are put back as they were read before.
WriteResult writeBoth(const std::function<void()> &localWork, const std::function<void()> &acctWork)
{
    if (!connected(gConnLocal) || !connected(gConnAcct))
        return {WriteOutcome::NotConnected, std::nullopt};
    QList<ReportState> before;
    try {
        // The copy is read before either transaction begins. The account set commits before the
        // local file, so a failure at any point up to that commit leaves both databases rolled
        // back.
        before = readReportStates();
        gConnLocal->beginTrans();
        gConnAcct->beginTrans();
        localWork();
        acctWork();
        gConnAcct->commitTrans();
    } catch (const std::exception &e) {
        // Both rollbacks run whichever step failed; a connection with no open transaction is
        // skipped.
        rollbackQuietly(gConnLocal);
        rollbackQuietly(gConnAcct);
        return {WriteOutcome::Failed, asComError(e)};
    }
    try {
        gConnLocal->commitTrans();
    } catch (const std::exception &e) {
        // The account set is already committed at this point, so only the copy read earlier can
        // undo it.
        rollbackQuietly(gConnLocal);
        try {
            restoreReportStates(before);
        } catch (const std::exception &) {
            // The error reported is the local commit's, not the restore's, so the first failure is
            // the one kept.
            return {WriteOutcome::AccountSetLeftChanged, asComError(e)};
        }
        return {WriteOutcome::Failed, asComError(e)};
    }
    // A default WriteResult is Done and carries no error.
    return {};
}

} // namespace

std::optional<QList<ReportRow>> ReadReportRows(bool hidden)
{
    if (!connected(gConnLocal) || !connected(gConnAcct))
        return std::nullopt;
    QList<ReportRow> rows;
    // Element rows get "0" in the last column and report rows get "1"; isElement tells them apart
    // by that value.
    platform::RecordsetPtr elements = gConnLocal->execute(hidden ? kHiddenElements : kShownElements);
    for (; !elements->isEof(); elements->moveNext())
        rows.append(ReportRow{{text(*elements, QStringLiteral("FQAVCaption")), text(*elements, QStringLiteral("FAppType")),
                      text(*elements, QStringLiteral("FQAVSubID")), text(*elements, QStringLiteral("FQAVIndex")),
                      QStringLiteral("0")}});
    platform::RecordsetPtr reports = gConnAcct->execute(hidden ? kHiddenReports : kShownReports);
    for (; !reports->isEof(); reports->moveNext())
        rows.append(ReportRow{{text(*reports, QStringLiteral("FRptName")), text(*reports, QStringLiteral("FRptID")), QString(),
                      QString(), QStringLiteral("1")}});
    return rows;
}

WriteResult SaveReportRows(const QList<ReportRow> &shown)
{
    return writeBoth(
        [&] {
            // Each shown element gets Forder i + 1, its position in the whole list. For example,
            // with a report at position 1, the element after it gets Forder 2.
            gConnLocal->execute(kHideElements);
            for (qsizetype i = 0; i < shown.size(); ++i) {
                const auto &c = shown[i].columns;
                if (shown[i].isElement())
                    showElement(int(i + 1), keyValue(c[1]), keyValue(c[2]), keyValue(c[3]));
            }
        },
        [&] {
            // Reports have no order column, so only their visible flag is set.
            gConnAcct->execute(kHideReports);
            for (const ReportRow &row : shown) {
                if (!row.isElement())
                    gConnAcct->execute(kShowReport, {keyValue(row.columns[1])});
            }
        });
}

WriteResult ResetReportRows()
{
    return writeBoth(
        [] {
            gConnLocal->execute(kHideElements);
            platform::RecordsetPtr defaults = gConnLocal->execute(kDefaultElements);
            // The order counts only the default elements, starting at 1.
            int order = 0;
            for (; !defaults->isEof(); defaults->moveNext())
                showElement(++order, NzValue(defaults->value(QStringLiteral("FAppType"))),
                            NzValue(defaults->value(QStringLiteral("FQAVSubID"))),
                            NzValue(defaults->value(QStringLiteral("FQAVIndex"))));
        },
        [] { gConnAcct->execute(kHideReports); });
}

} // namespace qv::homepage

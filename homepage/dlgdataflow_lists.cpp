// The home page's links and report list: the element lists of the local data file, the master-data
// and statement links, the report labels with their scrolling and hover highlight.
#include "homepage/dlgdataflow.h"

#include "framework/foundation.h"
#include "framework/session.h"
#include "homepage/elementkeys.h"
#include "platform/ui/picturestore.h"
#include "homepage/layoutstep.h"
#include "homepage/reportcatalogue.h"
#include "homepage/twips.h"
#include "platform/com/comerror.h"
#include "platform/com/componentregistry.h"
#include "platform/com/dispatch.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"

#include <QLabel>
#include <QScrollBar>
#include <cmath>

namespace qv::homepage {

using namespace qv::framework;
using namespace qv::platform;

namespace {

// Opens a query on the local connection and returns the open record set. LoadElements returns
// early when gConnLocal is empty, so this helper is only reached with a connection set.
RecordsetPtr openLocal(const QString &sql)
{
    auto recordset = std::make_shared<Recordset>();
    recordset->open(sql, gConnLocal.get());
    return recordset;
}

// Gives a field value as text, with Null turned into an empty string by NzValue.
QString textOf(const QVariant &value)
{
    return NzValue(value, QString()).toString();
}

} // namespace

// Fills the two element record sets that FillMasterDataLinks and BuildReportList walk. Rows of
// type 3 feed the report column and rows of type 1 feed the master-data links; each set holds
// shown rows only, in Forder order. Without a local connection both sets stay as they were.
void dlgDataFlow::LoadElements()
{
    if (!gConnLocal)
        return;
    try {
        mReportElements = openLocal(QStringLiteral(
            "Select * from ElementPosition where FDetailFuncType=3 and FisShow='1' order by Forder"));
        mDataElements = openLocal(QStringLiteral(
            "Select * from ElementPosition where FDetailFuncType=1 and FisShow='1' order by Forder"));
    } catch (const ComError &e) {
        // A ComError is thrown again as a new ComError with the same number, source and
        // description; any other exception passes through untouched.
        throw ComError(e.number(), e.source(), e.description());
    }
}

// Writes one master-data link per element row, in record order, with the caption as its text and
// the element key as its tag. Nothing happens until LoadElements has set mDataElements.
void dlgDataFlow::FillMasterDataLinks()
{
    if (!mDataElements)
        return;
    const int count = mDataElements->recordCount();
    if (count > 0)
        mDataElements->moveFirst();
    for (int i = 0; i < count; ++i) {
        // The first row past the end of lblLeft calls raiseError with NoSuchControl and that
        // index. For example, with 5 labels, row index 5 (the sixth row) reports lblLeft(5), and
        // labels 0 to 4 already hold their rows.
        if (i >= int(lblLeft.size()))
            raiseError(err::NoSuchControl, QStringLiteral("dlgDataFlow"),
                       QStringLiteral("控件数组元素 lblLeft(%1) 不存在").arg(i));
        lblLeft[i]->setText(textOf(mDataElements->value(QStringLiteral("FQAVCaption"))));
        setTag(lblLeft[i], ElementKey(mDataElements.get()));
        mDataElements->moveNext();
    }
}

void dlgDataFlow::TagStatementLinks()
{
    RecordsetPtr reports = GetRptList();
    if (!reports)
        return;
    if (reports->recordCount() > 0)
        reports->moveFirst();
    while (!reports->isEof()) {
        const QString name = textOf(reports->value(QStringLiteral("FFuncName")));
        // Report names are matched to the link texts ignoring case. A row that matches
        // lblBottom[0] is never checked against lblBottom[1]. When names repeat, the last matching
        // row's tag stays, since each match overwrites the tag.
        if (name.compare(lblBottom[0]->text(), Qt::CaseInsensitive) == 0)
            setTag(lblBottom[0], ReportLaunchTag(reports.get()));
        else if (name.compare(lblBottom[1]->text(), Qt::CaseInsensitive) == 0)
            setTag(lblBottom[1], ReportLaunchTag(reports.get()));
        reports->moveNext();
    }
    // lblBottom[2] gets a fixed tag whatever the list holds; it is in element-key form, so
    // parseElementKey reads it as 0, 3 and 5.
    setTag(lblBottom[2], QStringLiteral("0|3|5"));
}

// Creates the retrieval component by its ProgID and calls GetRptRS with the property string.
// recordsetFromResult turns the returned object into a record set the caller owns, or null when
// the call returns no object.
RecordsetPtr dlgDataFlow::GetRptList()
{
    const QString progId = QStringLiteral("QAVRptSrvDv.SrvRptRetrieve");
    ComPtr retriever = gObjectFactory().create(progId);
    return recordsetFromResult(dispatch::call(retriever.get(), QStringLiteral("GetRptRS"), {GetPropsString()}),
                               progId);
}

// Removes every report label except the first, which stays as the one later labels are placed
// under. Each removed label is hidden at once and deleted later through deleteLater rather than
// destroyed on the spot.
void dlgDataFlow::ClearReportList()
{
    while (lblSub.size() > 1) {
        QLabel *label = lblSub.takeLast();
        label->hide();
        label->deleteLater();
    }
    // The count of listed labels is capped at 1 so that it never counts labels that were removed.
    m_listedLabels = std::min(m_listedLabels, 1);
}

// Loads report label j when needed and makes it a listed hand-cursor link, in front.
void dlgDataFlow::prepareReportLabel(int j, const QCursor &hand)
{
    // Only the index just past the end is handled. Label j is loaded and placed 150 twips below
    // label j-1, with that label's left, width and height, so labels must be prepared in order 0,
    // 1, 2 and so on; label 0 is never loaded here. For example, a previous label with top 215 and
    // height 300 puts the new top at 665.
    if (j > 0 && j >= lblSub.size()) {
        QLabel *previous = lblSub.at(j - 1);
        QLabel *label = loadReportLabel(j);
        lblSub.append(label);
        moveTw(label, twLeft(previous), twTop(previous) + twHeight(previous) + 150, twWidth(previous),
               twHeight(previous));
    }
    QLabel *label = lblSub.at(j);
    label->setCursor(hand);
    // m_listedLabels counts how many labels from the front hold rows of the current list.
    m_listedLabels = std::max(m_listedLabels, j + 1);
    // A label is shown only where it overlaps the visible area of picContent.
    label->setVisible(label->geometry().intersects(picContent->rect()));
    // A label just loaded is in front already; raising it would search all its siblings.
    if (picContent->children().constLast() != label)
        label->raise();
}

// Shows each listed label that overlaps the rect of picContent and hides the other listed ones;
// labels past m_listedLabels are left as they are.
void dlgDataFlow::showListedLabelsInView()
{
    const QRect view = picContent->rect();
    for (int i = 0; i < m_listedLabels && i < lblSub.size(); ++i) {
        QLabel *label = lblSub.at(i);
        label->setVisible(label->geometry().intersects(view));
    }
}

void dlgDataFlow::BuildReportList()
{
    if (!mReportElements)
        return;
    step([&] { ClearReportList(); });
    const QCursor hand = platform::loadResCursor(QStringLiteral("Hand"));
    // k is the next label index. It is shared by both passes, so report rows come after element
    // rows.
    int k = 0;
    step([&] {
        if (mReportElements->recordCount() > 0)
            mReportElements->moveFirst();
    });
    while (true) {
        // eof starts true so that a check that does not complete ends the loop.
        bool eof = true;
        step([&] { eof = mReportElements->isEof(); });
        if (eof)
            break;
        step([&] {
            prepareReportLabel(k, hand);
            const QString caption = textOf(mReportElements->value(QStringLiteral("FQAVCaption")));
            lblSub.at(k)->setText(caption);
            lblSub.at(k)->setToolTip(caption);
            // Element rows are tagged with their element key; report rows, in the second pass, get
            // their launch tag. parseElementKey tells the two kinds apart.
            setTag(lblSub.at(k), ElementKey(mReportElements.get()));
        });
        ++k;
        // moved is set only after moveNext returns inside the step. If that step does not run to
        // its end, the loop stops instead of reading the same row again.
        bool moved = false;
        step([&] {
            mReportElements->moveNext();
            moved = true;
        });
        if (!moved)
            break;
    }
    // A second pass lists the rows of GetRptListZolt, going on from index k.
    RecordsetPtr owners;
    step([&] { owners = GetRptListZolt(); });
    if (!owners)
        return;
    step([&] {
        if (owners->recordCount() > 0)
            owners->moveFirst();
    });
    while (true) {
        bool eof = true;
        step([&] { eof = owners->isEof(); });
        if (eof)
            break;
        step([&] {
            prepareReportLabel(k, hand);
            const QString caption = textOf(owners->value(QStringLiteral("FFuncName")));
            lblSub.at(k)->setText(caption);
            lblSub.at(k)->setToolTip(caption);
            setTag(lblSub.at(k), ReportLaunchTag(owners.get()));
        });
        bool moved = false;
        step([&] {
            owners->moveNext();
            moved = true;
        });
        ++k;
        if (!moved)
            break;
    }
}

// Puts the tool image, the first report label and the highlight back at their starting positions
// in twips, then rebuilds the list and its scroll bar. Label 0 sits at the image width plus 60.
// The highlight sits 80 twips above label 0's top, at 135, the same offset lblSub_MouseMove uses.
void dlgDataFlow::ArrangeReportPanel()
{
    step([&] { moveTw(imgTool, 0, 185); });
    step([&] { moveTw(lblSub.at(0), twWidth(imgTool) + 60, 215); });
    step([&] { moveTw(lblBack, 60, twTop(lblSub.at(0)) - 80, 2600, 315); });
    step([&] { BuildReportList(); });
    step([&] { SetupReportScroll(); });
}

// Counts the listed labels whose bottom passes the height of picContent and those that fit. The
// count below becomes the bar's maximum and the count that fits its page step. For example, 10
// labels with 7 fitting give a range of 0 to 3 with a page of 7; with none below, the bar is
// hidden.
void dlgDataFlow::SetupReportScroll()
{
    int below = 0;
    int fitting = 0;
    const float contentHeight = float(twHeight(picContent));
    for (int i = 0; i < m_listedLabels && i < lblSub.size(); ++i) {
        QLabel *label = lblSub.at(i);
        if (float(twTop(label) + twHeight(label)) > contentHeight)
            ++below;
        else
            ++fitting;
    }
    showListedLabelsInView();
    if (below == 0) {
        VScrollRpt->hide();
        return;
    }
    VScrollRpt->setValue(0);
    VScrollRpt->setMinimum(0);
    VScrollRpt->setMaximum(below);
    VScrollRpt->setPageStep(fitting);
    // Records label 0's top at scroll value 0, rounded and narrowed to 16 bits, so that
    // GetReportScrollOffset can bring the list back to it.
    mReportTop = qint16(std::lround(twTop(lblSub.at(0))));
    VScrollRpt->show();
    VScrollRpt->raise();
}

// Returns the twips that VScrollRpt_Change subtracts from every label. At value 0 it is the
// distance label 0 has moved from mReportTop. Otherwise label n = value + pageStep - 1 is put with
// its top plus 1.5 heights at the bottom of picContent. For example, value 2 and page 7 give n =
// 8; a top of 3000, height of 300 and content height of 2500 give 3000 + 450 - 2500 = 950.
qint32 dlgDataFlow::GetReportScrollOffset()
{
    const int value = VScrollRpt->value();
    double offset = 0;
    if (value < 1) {
        offset = twTop(lblSub.at(0)) - mReportTop;
    } else {
        const int n = value + VScrollRpt->pageStep() - 1;
        if (n < 0 || n >= lblSub.size())
            raiseError(err::NoSuchControl, QStringLiteral("dlgDataFlow"),
                       QStringLiteral("控件数组元素 lblSub(%1) 不存在").arg(n));
        QLabel *last = lblSub.at(n);
        offset = twTop(last) + 1.5 * twHeight(last) - twHeight(picContent);
    }
    return qint32(std::lround(offset));
}

void dlgDataFlow::VScrollRpt_Change()
{
    // The labels are moved while picContent is hidden, and it is shown again only after their
    // visibility has been reset.
    picContent->hide();
    const qint32 d = GetReportScrollOffset();
    // Moves labels up to the last index the bar can reach, capped at the labels present. For
    // example, a maximum of 3 and a page of 7 reach index 9.
    const int last = std::min<int>(VScrollRpt->maximum() + VScrollRpt->pageStep() - 1, int(lblSub.size()) - 1);
    for (int i = 0; i <= last; ++i)
        moveTw(lblSub.at(i), twLeft(lblSub.at(i)), twTop(lblSub.at(i)) - d);
    moveTw(lblBack, twLeft(lblBack), twTop(lblBack) - d);
    moveTw(imgTool, twLeft(imgTool), twTop(imgTool) - d);
    showListedLabelsInView();
    picContent->show();
}

void dlgDataFlow::lblSub_MouseMove(int index, int button, int shift, double x, double y)
{
    Q_UNUSED(button);
    Q_UNUSED(shift);
    Q_UNUSED(x);
    Q_UNUSED(y);
    // Only listed labels move the highlight. lblBack goes 80 twips and imgTool 30 twips above the
    // label's top, matching the layout of ArrangeReportPanel.
    if (index < 0 || index >= lblSub.size())
        return;
    if (index >= m_listedLabels)
        return;
    QLabel *label = lblSub.at(index);
    moveTw(lblBack, twLeft(lblBack), twTop(label) - 80);
    lblBack->show();
    moveTw(imgTool, twLeft(imgTool), twTop(label) - 30);
    imgTool->show();
}

} // namespace qv::homepage

namespace qv::homepage {

void dlgDataFlow::SyncReportTable()
{
    // Without an account connection, raiseError is called with ObjectNotSet before the catalogue
    // would be used.
    if (!gConnAcct)
        raiseError(err::ObjectNotSet, QStringLiteral("dlgDataFlow"), QStringLiteral("账套连接不存在"));
    SyncReportCatalogue(*gConnAcct);
}

// Works like GetRptList but calls GetRptRS_Zolt on an object made through ComponentRegistry; its
// rows feed the second pass of BuildReportList.
RecordsetPtr dlgDataFlow::GetRptListZolt()
{
    const QString progId = QStringLiteral("QAVRptSrvDv.SrvRptRetrieve");
    ComPtr retriever = ComponentRegistry::instance().create(progId);
    return recordsetFromResult(dispatch::call(retriever.get(), QStringLiteral("GetRptRS_Zolt"), {GetPropsString()}),
                               progId);
}

} // namespace qv::homepage

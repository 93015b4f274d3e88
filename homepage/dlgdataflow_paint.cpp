// The home page's frames and lines, its image buttons (pictures by state, kept in the button's
// tag) and the hot-tracked links.
#include "homepage/dlgdataflow.h"

#include "analysis/analysiskind.h"
#include "homepage/imagebuttons.h"
#include "homepage/layoutstep.h"
#include "homepage/pageframes.h"
#include "homepage/twips.h"
#include "platform/ui/screenmetrics.h"
#include "platform/ui/spreadgrid.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace qv::homepage {

using platform::ScreenMetrics;

namespace {


template<std::size_t N> int indexIn(const std::array<QLabel *, N> &controls, const QObject *control)
{
    for (std::size_t i = 0; i < N; ++i)
        if (controls[i] == control)
            return int(i);
    return -1;
}

} // namespace

// ---- frames and lines; each runs inside its box's paint event, over the box's background ----

void dlgDataFlow::picBack_Paint()
{
    QPainter painter(picBack);
    DrawControlFrame(painter, picFx);
}

void dlgDataFlow::picMid_Paint()
{
    QPainter painter(picMid);
    for (QWidget *tile : picTx)
        step([&] { DrawFrameRect(painter, GetChildRect(tile, true).inflated(1), kFrameColor); });
}

void dlgDataFlow::picTx_Paint(int index)
{
    if (index < 0 || index >= int(picTx.size()) || !fpGrid[index])
        return;
    QPainter painter(picTx[index]);
    const QWidget *grid = fpGrid[index];
    DrawGridFrame(painter, twLeft(grid), twTop(grid), twWidth(grid), twHeight(grid), ScreenMetrics::current());
}

void dlgDataFlow::picRight_Paint()
{
    QPainter painter(picRight);
    DrawReportColumnLines(painter, twWidth(picRight), twHeight(picRight), twTop(imgImport), ScreenMetrics::current());
}

void dlgDataFlow::picFx_Paint()
{
    QPainter painter(picFx);
    const bool selected = analysis::isAnalysis(mCurrentAnalysis);
    DrawAnalysisFrames(painter, picNopic, selected ? picWork[mCurrentAnalysis] : nullptr);
}

void dlgDataFlow::picLeft_Paint()
{
    // The left column draws nothing of its own: its pictures are controls.
}

// ---- image buttons ----

QString dlgDataFlow::GetTagValue(const QString &tag, const QString &name) const
{
    return homepage::GetTagValue(tag, name);
}

QString dlgDataFlow::SetTagValue(const QString &tag, const QString &name, const QString &value) const
{
    return homepage::SetTagValue(tag, name, value);
}

void dlgDataFlow::SetButtonImage(QLabel *button, int status)
{
    homepage::SetButtonImage(button, status);
}

void dlgDataFlow::TrackButtonHover(QLabel *button, double x, double y)
{
    homepage::TrackButtonHover(button, mButtonCaptured, x, y);
}

void dlgDataFlow::ResetSearchButton()
{
    // The query button in its state-2 picture; any error is ignored.
    try {
        SetButtonImage(imgSearch, 2);
    } catch (...) {
    }
}

void dlgDataFlow::SetupButtonsAndLinks()
{
    // The buttons take the focus like the picture boxes they stand for: focus shows state 2 and
    // its loss state 1; the pointer over a button shows state 3, a press state 4.
    mButtonTracker = new ImageButtonTracker(mButtonCaptured, this);
    for (QLabel *button : {imgImport, imgSet, imgSearch}) {
        button->setFocusPolicy(Qt::StrongFocus);
        mButtonTracker->addButton(button);
    }
    for (QLabel *link : lblLeft)
        link->setMouseTracking(true);
    for (QLabel *link : lblBottom)
        link->setMouseTracking(true);
    lblRefresh->setMouseTracking(true);
    imgXXKB->setMouseTracking(true);
    imgXXKB->installEventFilter(this);
    for (QWidget *tile : picTx)
        tile->installEventFilter(this);
}

// ---- hot-tracked links ----

void dlgDataFlow::SetLinkHot(QLabel *link, bool hot)
{
    homepage::SetLinkHot(link, hot);
}

bool dlgDataFlow::TrackLinkEvent(QObject *watched, QEvent *event)
{
    // Labels take no capture, so leaving a link tells nothing: a master-data or statement link
    // stays hot until the pointer moves over another link of the two groups, the refresh link
    // until it moves off the link inside it or over the board's head picture.
    if (event->type() != QEvent::MouseMove)
        return false;
    const QList<QLabel *> masterLinks(lblLeft.begin(), lblLeft.end());
    const QList<QLabel *> statementLinks(lblBottom.begin(), lblBottom.end());
    if (const int i = indexIn(lblLeft, watched); i >= 0) {
        HotTrackLinks(masterLinks, i, statementLinks);
        return true;
    }
    if (const int i = indexIn(lblBottom, watched); i >= 0) {
        HotTrackLinks(statementLinks, i, masterLinks);
        return true;
    }
    if (watched == lblRefresh) {
        const QPointF at = static_cast<QMouseEvent *>(event)->position();
        TrackRefreshLink(lblRefresh, at.x(), at.y());
        return true;
    }
    if (watched == imgXXKB) {
        // The board's head picture lies under the refresh link: the pointer on it is off the link.
        homepage::SetLinkHot(lblRefresh, false, kCaptionColor);
        return true;
    }
    return false;
}

} // namespace qv::homepage

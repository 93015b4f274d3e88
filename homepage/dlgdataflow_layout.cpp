// The home page's layout: scale factors, the frame of panels, the banner, the head bar, the
// report panel's frame, the analysis panel's place, the left column and the information board.
// Each routine reads the controls' places in twips into the layout model, runs the layout routine
// of pagelayout on it and moves the controls whose place changed.
#include "homepage/dlgdataflow.h"

#include "framework/globals.h"
#include "framework/installinfo.h"
#include "homepage/imagebuttons.h"
#include "homepage/infoboardgrids.h"
#include "homepage/layoutstep.h"
#include "homepage/pagedesign.h"
#include "homepage/pagelayout.h"
#include "homepage/twips.h"
#include "platform/ui/picturestore.h"
#include "platform/ui/screenmetrics.h"
#include "platform/ui/spreadgrid.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

namespace qv::homepage {

using namespace qv::framework;
using platform::loadResCursor;
using platform::loadResPicture;
using platform::ScreenMetrics;

namespace {


// Twips that the widest caption of a board grid's column needs, with the cell's text margins.
double captionColumnWidth(const platform::SpreadGrid *grid, int col)
{
    const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 1;
    int widest = 0;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QTableWidgetItem *item = grid->item(row, col - 1);
        if (item && !item->text().isEmpty() && grid->columnSpan(row, col - 1) == 1)
            widest = std::max(widest, QFontMetrics(item->font()).horizontalAdvance(item->text()) + margins);
    }
    return ScreenMetrics::current().pixelsToTwipsX(widest);
}

} // namespace

// ---- the model and applying it ----

ScaleFactors dlgDataFlow::scaleFactors() const
{
    return ScaleFactors{mScreenFactor, mWidthFactor, mDpiFactor};
}

void dlgDataFlow::setScaleFactors(const ScaleFactors &factors)
{
    mScreenFactor = factors.screen;
    mWidthFactor = factors.width;
    mDpiFactor = factors.dpi;
}

QSizeF dlgDataFlow::pageScaleSize() const
{
    // The page's inner area: the window less its frame and title bar (none while maximised), the
    // margins the window keeps for them.
    const QRect inner = contentsRect();
    const ScreenMetrics screen = ScreenMetrics::current();
    return QSizeF(screen.pixelsToTwipsX(inner.width()), screen.pixelsToTwipsY(inner.height()));
}

QList<QWidget *> dlgDataFlow::layoutControls() const
{
    QList<QWidget *> controls{picTop,     imgLogo,    imgScreth,  imgQuorvel, picHead,     imgHead,   lblLeftTitle,
                              imgLine,    imgXXKB,    lblXXKB,    imgRefresh, lblRefresh,  imgList,   lblCYBB,
                              picLeft,    imgLeftBack, imgLeftLine, imgSep,   lblCWFX,     imgPic,    picMid,
                              imgEx,      picFx,      picRight,   picContent, VScrollRpt,  imgImport, imgSet};
    for (int i = 0; i < kMasterLinks; ++i)
        controls << imgLeft[i] << lblLeft[i];
    for (int i = 0; i < kStatementLinks; ++i)
        controls << imgBottom[i] << lblBottom[i];
    for (int i = 0; i < kBoardTiles; ++i)
        controls << picTx[i] << img[i] << lblTx[i] << lblXt[i] << fpGrid[i];
    controls.removeAll(nullptr);
    return controls;
}

TwipsGeometry dlgDataFlow::readGeometry() const
{
    TwipsGeometry geometry;
    for (const QWidget *control : layoutControls())
        geometry.set(control->objectName(),
                     QRectF(twLeft(control), twTop(control), twWidth(control), twHeight(control)));
    // picBack fills the page; the page's window places it.
    const QSizeF page = pageScaleSize();
    geometry.set(QStringLiteral("picBack"), QRectF(0, 0, page.width(), page.height()));
    return geometry;
}

void dlgDataFlow::applyGeometry(const TwipsGeometry &before, const TwipsGeometry &after)
{
    const bool wasArranging = mArranging;
    mArranging = true;
    for (QWidget *control : layoutControls()) {
        const QString name = control->objectName();
        const QRectF place = after.rect(name);
        if (place == before.rect(name))
            continue;
        step([&] { moveTw(control, place.x(), place.y(), place.width(), place.height()); });
    }
    mArranging = wasArranging;
    // Frames lie outside the boxes they surround: a moved box does not repaint them by itself.
    for (QWidget *box : {picBack, picMid, picRight, picFx, picTx[0], picTx[1], picTx[2]})
        if (box)
            box->update();
}

void dlgDataFlow::setBoardColumns(const TwipsGeometry &geometry)
{
    for (int i = 0; i < kBoardTiles; ++i) {
        platform::SpreadGrid *grid = fpGrid[i];
        if (!grid)
            continue;
        QList<double> widths =
            InfoGridColumnWidths(i, geometry.width(arrayName(QStringLiteral("fpGrid"), i)), scaleFactors());
        // A caption column narrower than its widest caption (the narrow first column of a small
        // window, or a font wider than the design's) takes that width from the value column, so
        // that no caption is cut off.
        for (int col = 0; col + 1 < widths.size(); ++col) {
            const double wanted = captionColumnWidth(grid, col + 1);
            if (widths[col] < wanted) {
                widths.last() -= wanted - widths[col];
                widths[col] = wanted;
            }
        }
        for (int col = 0; col < widths.size(); ++col)
            step([&] {
                if (widths[col] >= 0)
                    grid->SetColWidth(col + 1, widths[col]);
            });
    }
}

void dlgDataFlow::finishReportPanel()
{
    step([&] { VScrollRpt->raise(); });
    step([&] { VScrollRpt->setValue(0); });
    step([&] { SetupReportScroll(); });
    step([&] { separateReportButtons(); });
}

void dlgDataFlow::separateReportButtons()
{
    // The settings button is centred in the column, which in the design's 2700 twips would put it
    // over the right part of the import button: it goes 60 twips right of the import button
    // instead whenever the centre is closer. A column too narrow for both buttons side by side,
    // with the import button's margin on either side, narrows them both, keeping their pictures'
    // proportions.
    const double designWidth = kReportColumn.imgImport.width();
    const double designHeight = kReportColumn.imgImport.height();
    constexpr double gap = 60;
    const double margin = twLeft(imgImport);
    const double width = std::min(designWidth, (twWidth(picRight) - 2 * margin - gap) / 2);
    if (width <= 0)
        return;
    const double height = designHeight * width / designWidth;
    for (QLabel *button : {imgImport, imgSet})
        button->setScaledContents(width < designWidth);
    moveTw(imgImport, kKeep, kKeep, width, height);
    const double centred = (twWidth(picRight) - width) / 2;
    moveTw(imgSet, std::max(centred, margin + width + gap), twTop(imgImport), width, height);
}

// ---- the page ----

void dlgDataFlow::CalcScaleFactors()
{
    ScaleFactors factors = scaleFactors();
    homepage::CalcScaleFactors(factors, pageScaleSize().width(), ScreenMetrics::current());
    setScaleFactors(factors);
}

void dlgDataFlow::Form_Resize()
{
    if (!gHomePageActive) {
        // A page resized behind another child window is laid out when it is activated again.
        if (!mFirstActivate)
            mLayoutPending = true;
        return;
    }
    if (mArranging)
        return;
    LayOutPage(false);
}

void dlgDataFlow::LayOutPage(bool force)
{
    mLayoutPending = false;
    step([&] { CalcScaleFactors(); });
    const QSizeF page = pageScaleSize();
    const TwipsGeometry before = readGeometry();
    TwipsGeometry geometry = before;
    LayoutRun run;
    step([&] {
        run = FormResize(geometry, page.width(), page.height(), scaleFactors(), mBoardGridHeight, mLinksBottom,
                         force);
    });
    applyGeometry(before, geometry);
    setBoardColumns(geometry);
    if (run.reportPanelResized)
        finishReportPanel();
    if (run.analysisPanelResized)
        step([&] { picFx_Resize(); });
}

void dlgDataFlow::picTop_Resize()
{
    ArrangeBanner();
}

void dlgDataFlow::ArrangeBanner()
{
    const TwipsGeometry before = readGeometry();
    TwipsGeometry geometry = before;
    step([&] { homepage::ArrangeBanner(geometry, scaleFactors()); });
    applyGeometry(before, geometry);
}

void dlgDataFlow::picHead_Resize()
{
    ArrangeHeader();
}

void dlgDataFlow::ArrangeHeader()
{
    const TwipsGeometry before = readGeometry();
    TwipsGeometry geometry = before;
    step([&] { homepage::ArrangeHeader(geometry, pageScaleSize().width(), scaleFactors()); });
    applyGeometry(before, geometry);
}

void dlgDataFlow::picRight_Resize()
{
    const TwipsGeometry before = readGeometry();
    TwipsGeometry geometry = before;
    step([&] { homepage::picRight_Resize(geometry, scaleFactors()); });
    applyGeometry(before, geometry);
    finishReportPanel();
}

void dlgDataFlow::ArrangeAnalysisPanel()
{
    const TwipsGeometry before = readGeometry();
    TwipsGeometry geometry = before;
    step([&] { homepage::ArrangeAnalysisPanel(geometry); });
    applyGeometry(before, geometry);
    const QString panel = QStringLiteral("picFx");
    if (geometry.rect(panel).size() != before.rect(panel).size())
        step([&] { picFx_Resize(); });
}

void dlgDataFlow::LoadDesignPictures()
{
    static const char *const masterIcons[] = {"link_supplier",     "link_customer", "link_purchase_price",
                                              "link_sales_price", "link_item",     "link_account"};
    static const char *const statementIcons[] = {"link_balance_sheet", "link_income", "link_cash_flow"};
    const auto show = [](QLabel *image, const char *name) {
        if (image)
            image->setPixmap(loadResPicture(QLatin1String(name)));
    };
    show(imgLogo, "banner");
    show(imgScreth, "banner_filler");
    show(imgQuorvel, "maker_logo");
    show(imgHead, "head_title");
    show(imgLine, "head_line");
    show(imgXXKB, "head_board");
    show(imgList, "head_list");
    show(imgRefresh, "refresh");
    show(imgLeftBack, "left_back");
    show(imgLeftLine, "left_line");
    for (int i = 0; i < kMasterLinks; ++i)
        show(imgLeft[i], masterIcons[i]);
    show(imgSep, "left_sep");
    for (int i = 0; i < kStatementLinks; ++i)
        show(imgBottom[i], statementIcons[i]);
    show(imgPic, "left_pic");
    for (QLabel *strip : img)
        show(strip, "tile_strip");
    show(imgEx, "board_extra");
    show(imgHx, "analysis_strip");
    show(imgTool, "report_tool");
    // The image buttons show their state-2 bitmap, as their tags say.
    for (QLabel *button : {imgImport, imgSet, imgSearch})
        homepage::SetButtonImage(button, ButtonFocused);
}

void dlgDataFlow::LoadLogoAndCursors()
{
    lblRefresh->setCursor(loadResCursor(QStringLiteral("Hand")));
    // The time-range list is moved directly to 75 x 330 pixels at its present place. For a
    // drop-down list the height is the extent of the opened list: the closed box keeps its own
    // height and its list opens at most 330 high. The box keeps the width from now on; the
    // analysis panel places it by that width.
    cboSJ->setGeometry(cboSJ->x(), cboSJ->y(), 75, cboSJ->height());
    if (QWidget *popup = cboSJ->view()->parentWidget())
        popup->setMaximumHeight(330);
    // The industry's banner in place of the product banner; without one the design logo stays.
    step([&] {
        qint16 industry = 0;
        QString industryName;
        qint16 demo = 0;
        QAV_industryType(industry, industryName, demo);
        if (industry == 0)
            return;
        const QPixmap banner = platform::loadPictureFile(GetComDirectory() + QStringLiteral("bmp/main_zolt_")
                                                         + QString::number(industry) + QStringLiteral(".bmp"));
        if (!banner.isNull())
            imgLogo->setPixmap(banner);
    });
}

// ---- left column and information board ----

void dlgDataFlow::SizeInfoGrids()
{
    mDpiFactor = GetDpiFactor(this, true);
    for (int i = 0; i < kBoardTiles; ++i) {
        // The board's grids measure in twips.
        DesignInfoGrid(fpGrid[i], i);
        const double rows = SizeInfoGridRows(fpGrid[i], i, mDpiFactor);
        moveTw(fpGrid[i], kKeep, kKeep, kKeep, rows + InfoGridAllowance(i, mDpiFactor));
        if (i == 1)
            mBoardGridHeight = rows;
    }
}

void dlgDataFlow::ArrangeLeftPanel()
{
    // Each step is skipped when it fails; filling and tagging the links are steps like any other.
    const TwipsGeometry before = readGeometry();
    TwipsGeometry geometry = before;
    step([&] { homepage::ArrangeLeftPanel(geometry, mLinksBottom); });
    applyGeometry(before, geometry);
    const QCursor hand = loadResCursor(QStringLiteral("Hand"));
    for (QLabel *link : lblLeft)
        step([&] { link->setCursor(hand); });
    for (QLabel *link : lblBottom)
        step([&] { link->setCursor(hand); });
    step([&] { FillMasterDataLinks(); });
    step([&] { TagStatementLinks(); });
}

void dlgDataFlow::picLeft_Resize()
{
    const TwipsGeometry before = readGeometry();
    TwipsGeometry geometry = before;
    step([&] { homepage::picLeft_Resize(geometry, mLinksBottom); });
    applyGeometry(before, geometry);
}

void dlgDataFlow::picMid_Resize()
{
    ArrangeInfoBoard();
}

void dlgDataFlow::ArrangeInfoBoard()
{
    const TwipsGeometry before = readGeometry();
    TwipsGeometry geometry = before;
    step([&] { homepage::ArrangeInfoBoard(geometry, scaleFactors(), mBoardGridHeight); });
    applyGeometry(before, geometry);
    setBoardColumns(geometry);
}

} // namespace qv::homepage

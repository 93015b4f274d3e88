// The home page's design: its colours, one constant each, and the design places of its controls
// in twips (left, top, width, height in their parents), one table per region of the page: banner,
// head bar, left column, information board, analysis panel and report column. The page puts its
// controls there when it is built; its layout moves them from there.
#pragma once

#include <QColor>
#include <QRectF>

namespace qv::homepage {

// ---- colours (the grids take them as the suite's numbers, platform::vbFromColor) ----
inline constexpr QColor kCaptionColor(74, 93, 143);           // titles, the refresh link, the grids' captions
inline constexpr QColor kLinkColor(19, 35, 122);              // master-data and statement links
inline constexpr QColor kLinkHotColor(213, 111, 26);          // a hot-tracked link
inline constexpr QColor kPanelColor(228, 242, 255);           // tiles, the analysis panel and its buttons, heading rows
inline constexpr QColor kPageColor(255, 255, 255);            // the page, the selected button, value cells, the tab opening
inline constexpr QColor kCaptionCellColor(234, 245, 254);     // the grids' caption cells
inline constexpr QColor kFrameColor(165, 193, 216);           // frames, grid edges and cell borders
inline constexpr QColor kSeparatorColor(170, 205, 231);       // separator rows of board grids 0 and 2
inline constexpr QColor kOrderSeparatorColor(149, 192, 225);  // the separator row of board grid 1
inline constexpr QColor kNoDataColor(90, 138, 205);           // "无显示数据"
inline constexpr QColor kReportHoverColor(235, 243, 252);     // the band behind the report under the pointer
inline constexpr QColor kRightLineColor(192, 192, 224);       // the report column's dotted lines

// ---- design places, by region ----

struct BannerDesign
{
    QRectF picTop, imgLogo, imgScreth, imgQuorvel;
};
inline constexpr BannerDesign kBanner{
    .picTop{0, 0, 19200, 930},
    .imgLogo{0, 0, 5880, 930},        // the 392 x 62 px logo
    .imgScreth{5880, 0, 330, 930},
    .imgQuorvel{17655, 0, 1545, 930},
};

struct HeadBarDesign
{
    QRectF picHead, imgHead, lblLeftTitle, imgLine, imgXXKB, lblXXKB, imgRefresh, lblRefresh, imgList, lblCYBB;
};
inline constexpr HeadBarDesign kHeadBar{
    .picHead{0, 930, 19200, 405},     // 405: the 27 px head-bar pictures
    .imgHead{0, 0, 2910, 405},
    .lblLeftTitle{480, 112, 780, 180},
    .imgLine{2910, 0, 30, 405},
    .imgXXKB{2910, 0, 16290, 405},
    .lblXXKB{3110, 112, 780, 180},
    .imgRefresh{15700, 82, 240, 240},
    .lblRefresh{15960, 112, 360, 180},
    .imgList{16500, 0, 30, 405},
    .lblCYBB{16550, 112, 780, 180},
};

// The links stand one under the other, `linkPitch` apart: link i is the first moved down i times.
struct LeftColumnDesign
{
    QRectF picLeft, imgLeftBack, imgLeftLine, imgLeft, lblLeft, imgSep, lblCWFX, imgBottom, lblBottom, imgPic;
    double linkPitch;
};
inline constexpr LeftColumnDesign kLeftColumn{
    .picLeft{0, 1335, 2910, 9000},    // 2910: the 194 px pictures of the column
    .imgLeftBack{0, 0, 2910, 8505},
    .imgLeftLine{2895, 0, 15, 2865},
    .imgLeft{480, 120, 240, 240},     // the first master-data icon
    .lblLeft{870, 150, 1665, 255},
    .imgSep{320, 2160, 2595, 405},
    .lblCWFX{480, 2272, 780, 180},
    .imgBottom{480, 2685, 240, 240},  // the first statement icon
    .lblBottom{870, 2715, 1755, 255},
    .imgPic{0, 4860, 2910, 4140},
    .linkPitch = 340,
};

// The tiles stand side by side, `tilePitch` apart; their controls are placed in the tile.
struct BoardDesign
{
    QRectF picMid, picTx, img, lblTx, lblXt, fpGrid, imgEx;
    double tilePitch;
};
inline constexpr BoardDesign kBoard{
    .picMid{2910, 1335, 13590, 3190},
    .picTx{150, 150, 4380, 2920},     // the first tile
    .img{15, 0, 4350, 345},
    .lblTx{90, 82, 1200, 180},
    .lblXt{2580, 82, 1800, 180},
    .fpGrid{120, 465, 4140, 2335},
    .imgEx{120, 1670, 4140, 1130},
    .tilePitch = 4500,
};

// The buttons stand one under the other, `buttonPitch` apart; a caption's width follows its text.
struct AnalysisPanelDesign
{
    QRectF picFx, imgHx, lblJYFX, picWork, lblWork, lblSJ, cboSJ, lblDJ, cboDJ, lblDX, cboDX, imgSearch, picNopic,
        lblNoData, MSChart, fpSpread;
    double buttonPitch;
};
inline constexpr AnalysisPanelDesign kAnalysisPanel{
    .picFx{3060, 4525, 13290, 5000},
    .imgHx{10, 0, 13260, 395},
    .lblJYFX{90, 107, 780, 180},
    .picWork{60, 545, 2070, 345},     // the first button
    .lblWork{90, 82, 0, 180},
    .lblSJ{8060, 107, 405, 255},
    .cboSJ{8515, 47, 1095, 300},
    .lblDJ{9660, 107, 360, 180},
    .cboDJ{10070, 47, 915, 300},
    .lblDX{11035, 107, 360, 180},
    .cboDX{11445, 47, 975, 300},
    .imgSearch{12470, 40, 945, 315},  // the 63 x 21 px button
    .picNopic{2145, 545, 11025, 4335},
    .lblNoData{5062, 2077, 900, 180},
    .MSChart{120, 120, 10785, 4095},
    .fpSpread{0, 0, 11025, 1695},
    .buttonPitch = 360,
};

struct ReportColumnDesign
{
    QRectF picRight, picContent, lblBack, imgTool, lblSub, VScrollRpt, imgImport, imgSet;
};
inline constexpr ReportColumnDesign kReportColumn{
    .picRight{16500, 1335, 2700, 9000},
    .picContent{30, 0, 2700, 8450},
    .lblBack{60, 135, 2600, 315},
    .imgTool{0, 185, 240, 240},
    .lblSub{300, 215, 2175, 180},     // the design report label
    .VScrollRpt{2430, 0, 255, 8450},  // 15 twips inside the list's right edge
    .imgImport{150, 8600, 930, 315},  // the 62 x 21 px buttons
    .imgSet{885, 8600, 930, 315},
};

// A design place moved down (or right) by `steps` pitches.
constexpr QRectF nthPlace(const QRectF &first, double pitch, int steps, bool across = false)
{
    return across ? first.translated(pitch * steps, 0) : first.translated(0, pitch * steps);
}

} // namespace qv::homepage

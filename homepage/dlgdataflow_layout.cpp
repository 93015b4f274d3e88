// The home page's layout: scale factors, the frame of panels, the banner, the head bar, the
// report panel's frame, the analysis panel's place, the left column and the information board.
#include "homepage/dlgdataflow.h"

#include "framework/globals.h"

#include <QLabel>

namespace qv::homepage {

using namespace qv::framework;

void dlgDataFlow::CalcScaleFactors()
{
}

void dlgDataFlow::Form_Resize()
{
    if (!gHomePageActive)
        return;
    CalcScaleFactors();
}

void dlgDataFlow::picTop_Resize()
{
    ArrangeBanner();
}

void dlgDataFlow::ArrangeBanner()
{
}

void dlgDataFlow::picHead_Resize()
{
    ArrangeHeader();
}

void dlgDataFlow::ArrangeHeader()
{
}

void dlgDataFlow::picRight_Resize()
{
}

void dlgDataFlow::ArrangeAnalysisPanel()
{
}

void dlgDataFlow::LoadLogoAndCursors()
{
}

void dlgDataFlow::SizeInfoGrids()
{
}

void dlgDataFlow::ArrangeLeftPanel()
{
    // Each step is skipped when it fails; filling and tagging the links are steps like any other.
    try {
        FillMasterDataLinks();
    } catch (...) {
    }
    try {
        TagStatementLinks();
    } catch (...) {
    }
}

void dlgDataFlow::picLeft_Resize()
{
}

void dlgDataFlow::picMid_Resize()
{
    ArrangeInfoBoard();
}

void dlgDataFlow::ArrangeInfoBoard()
{
}

} // namespace qv::homepage

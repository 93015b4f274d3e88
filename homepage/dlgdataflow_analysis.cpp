// The business-analysis panel: choosing an analysis, its filter bar and lists, running it, the
// chart's zoom and the panel's inner layout.
#include "homepage/dlgdataflow.h"

namespace qv::homepage {

void dlgDataFlow::lblWork_Click(int index)
{
    Q_UNUSED(index);
}

void dlgDataFlow::picWork_Click(int index)
{
    lblWork_Click(index);
}

void dlgDataFlow::RunAnalysis(int index)
{
    Q_UNUSED(index);
}

void dlgDataFlow::SetupFilterBar(int index)
{
    Q_UNUSED(index);
}

void dlgDataFlow::FillTimeCombo()
{
}

void dlgDataFlow::FillCurrencyCombo()
{
}

void dlgDataFlow::cboSJ_Click()
{
}

void dlgDataFlow::cboDJ_Click()
{
}

void dlgDataFlow::cboDX_Click()
{
}

void dlgDataFlow::imgSearch_Click()
{
}

void dlgDataFlow::MSChart_DblClick()
{
}

void dlgDataFlow::fpSpread_DblClick()
{
    MSChart_DblClick();
}

void dlgDataFlow::picNopic_DblClick()
{
    MSChart_DblClick();
}

void dlgDataFlow::picFx_Resize()
{
}

} // namespace qv::homepage

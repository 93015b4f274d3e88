// The information board's auto-refresh: the stored period, the timer, the refresh link and the
// settings dialog.
#include "homepage/dlgdataflow.h"

namespace qv::homepage {

void dlgDataFlow::LoadRefreshSetting()
{
}

void dlgDataFlow::tmrRefresh_Timer()
{
}

void dlgDataFlow::RefreshInfoBoard()
{
}

void dlgDataFlow::lblRefresh_Click()
{
}

void dlgDataFlow::ShowRefreshDialog()
{
}

} // namespace qv::homepage

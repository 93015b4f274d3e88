#include "homepage/frmreportset.h"

namespace qv::homepage {

frmReportSet::frmReportSet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReportSet"));
    setWindowTitle(QStringLiteral("报表设置"));
}

} // namespace qv::homepage

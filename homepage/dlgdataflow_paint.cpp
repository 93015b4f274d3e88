// The home page's frames and lines, its image buttons (pictures by state, kept in the button's
// tag) and the hot-tracked links.
#include "homepage/dlgdataflow.h"

#include <QLabel>

namespace qv::homepage {

void dlgDataFlow::picBack_Paint()
{
}

void dlgDataFlow::picMid_Paint()
{
}

void dlgDataFlow::picRight_Paint()
{
}

void dlgDataFlow::picFx_Paint()
{
}

void dlgDataFlow::picLeft_Paint()
{
}

QString dlgDataFlow::GetTagValue(const QString &tag, const QString &name) const
{
    Q_UNUSED(tag);
    Q_UNUSED(name);
    return QString();
}

QString dlgDataFlow::SetTagValue(const QString &tag, const QString &name, const QString &value) const
{
    Q_UNUSED(name);
    Q_UNUSED(value);
    return tag;
}

void dlgDataFlow::SetButtonImage(QLabel *button, int status)
{
    Q_UNUSED(button);
    Q_UNUSED(status);
}

void dlgDataFlow::TrackButtonHover(QLabel *button, double x, double y)
{
    Q_UNUSED(button);
    Q_UNUSED(x);
    Q_UNUSED(y);
}

void dlgDataFlow::SetLinkHot(QLabel *link, bool hot)
{
    Q_UNUSED(link);
    Q_UNUSED(hot);
}

void dlgDataFlow::ResetSearchButton()
{
    // The query button in its state-2 picture; any error is ignored.
    try {
        SetButtonImage(imgSearch, 2);
    } catch (...) {
    }
}

} // namespace qv::homepage

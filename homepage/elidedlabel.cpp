/*
 * Draws a label's text cut with an ellipsis at the narrower of two widths: the label's own
 * contents width or what its parent leaves visible to the right of it. paintEvent falls back to
 * QLabel's own painting when nothing is cut.
 */
#include "homepage/elidedlabel.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace qv::homepage {

int ElidedLabel::visibleWidth() const
{
    int width = contentsRect().width();
    if (const QWidget *parent = parentWidget())
        width = std::min(width, parent->width() - x() - contentsRect().left());
    return std::max(width, 0);
}

QString ElidedLabel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, visibleWidth());
}

void ElidedLabel::paintEvent(QPaintEvent *event)
{
    const QString shown = shownText();
    if (shown == text()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QRect area = contentsRect();
    area.setWidth(visibleWidth());
    style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}

} // namespace qv::homepage

#include "moc_elidedlabel.cpp"

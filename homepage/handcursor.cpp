#include "homepage/handcursor.h"

#include <QBitmap>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace qv::homepage {

namespace {

// A raised index finger (tip at 6, 0), three folded fingers to its right, thumb on the left and
// the palm below; white with a black outline.
QPixmap drawHand()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainterPath hand;
    hand.moveTo(4.5, 2.5);
    hand.quadTo(6.5, -0.5, 8.5, 2.5);             // finger tip
    hand.lineTo(8.5, 11.5);
    hand.quadTo(10.5, 9.5, 12.5, 11.5);           // middle finger
    hand.quadTo(14.5, 9.5, 16.5, 12.0);           // ring finger
    hand.quadTo(18.5, 10.5, 20.5, 13.0);          // little finger
    hand.lineTo(20.5, 20.5);
    hand.quadTo(20.5, 24.5, 17.5, 27.5);          // heel of the hand
    hand.lineTo(8.5, 27.5);
    hand.lineTo(2.0, 19.0);                       // wrist side of the thumb
    hand.quadTo(1.0, 16.0, 3.5, 16.5);
    hand.lineTo(4.5, 17.5);
    hand.closeSubpath();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawPath(hand);
    painter.drawLine(QPointF(12.5, 12.0), QPointF(12.5, 16.0));
    painter.drawLine(QPointF(16.5, 12.5), QPointF(16.5, 16.0));
    return pixmap;
}

} // namespace

QCursor HandCursor()
{
    static const QPixmap picture = drawHand();
    return QCursor(picture, 6, 0);
}

} // namespace qv::homepage

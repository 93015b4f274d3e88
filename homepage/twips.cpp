/*
 * Keeps each widget's geometry in twips as a dynamic property beside its pixel geometry, so a read
 * gives back exactly the twips last set. Every read goes through twipsGeometry, which trusts the
 * property only while converting it still gives the widget's current pixel rectangle; otherwise it
 * converts the pixels. moveTw merges the given coordinates into that rectangle, stores the result
 * and applies its pixel form.
 */
#include "homepage/twips.h"

#include "platform/com/comerror.h"
#include "platform/ui/screenmetrics.h"

#include <QRectF>
#include <QVariant>
#include <QWidget>
#include <cmath>

namespace qv::homepage {

using platform::ScreenMetrics;

namespace {

const char *const kTwipsProperty = "qvTwipsGeometry";

QRect toPixels(const QRectF &twips)
{
    const ScreenMetrics m = ScreenMetrics::current();
    const int left = m.twipsToPixelsX(twips.left());
    const int top = m.twipsToPixelsY(twips.top());
    // Width and height are converted on their own, not as right minus left, so the pixel size does
    // not depend on how the position rounds.
    return QRect(left, top, m.twipsToPixelsX(twips.width()), m.twipsToPixelsY(twips.height()));
}

// The twips last set, while the control still stands where they put it.
QRectF twipsGeometry(const QWidget *w)
{
    const QVariant stored = w->property(kTwipsProperty);
    if (stored.isValid()) {
        const QRectF twips = stored.toRectF();
        // A move by any other means breaks this equality, and the read then falls back to the
        // converted pixels.
        if (toPixels(twips) == w->geometry())
            return twips;
    }
    const ScreenMetrics m = ScreenMetrics::current();
    const QRect px = w->geometry();
    return QRectF(m.pixelsToTwipsX(px.left()), m.pixelsToTwipsY(px.top()), m.pixelsToTwipsX(px.width()),
                  m.pixelsToTwipsY(px.height()));
}

} // namespace

double twLeft(const QWidget *w)
{
    return twipsGeometry(w).left();
}

double twTop(const QWidget *w)
{
    return twipsGeometry(w).top();
}

double twWidth(const QWidget *w)
{
    return twipsGeometry(w).width();
}

double twHeight(const QWidget *w)
{
    return twipsGeometry(w).height();
}

void moveTw(QWidget *w, double left, double top, double width, double height)
{
    QRectF twips = twipsGeometry(w);
    // Both sizes are checked before anything is changed, so a raised error leaves the property and
    // the geometry as they were.
    if (!std::isnan(width) && width < 0)
        platform::raiseError(platform::err::InvalidPropertyValue, QStringLiteral("dlgDataFlow"),
                             QStringLiteral("无效的属性值"));
    if (!std::isnan(height) && height < 0)
        platform::raiseError(platform::err::InvalidPropertyValue, QStringLiteral("dlgDataFlow"),
                             QStringLiteral("无效的属性值"));
    // A NaN (kKeep) keeps that coordinate; moveLeft keeps the width, and setWidth keeps the left
    // edge.
    if (!std::isnan(left))
        twips.moveLeft(left);
    if (!std::isnan(top))
        twips.moveTop(top);
    if (!std::isnan(width))
        twips.setWidth(width);
    if (!std::isnan(height))
        twips.setHeight(height);
    // The property is set before the geometry, so the next read finds it matching the new pixels.
    w->setProperty(kTwipsProperty, twips);
    w->setGeometry(toPixels(twips));
}

void moveTw(QWidget *w, const QRectF &place)
{
    moveTw(w, place.left(), place.top(), place.width(), place.height());
}

} // namespace qv::homepage

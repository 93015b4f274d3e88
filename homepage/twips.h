// Positions and sizes of the home page's controls in twips (15 a pixel at 96 DPI). A control keeps
// the twips it was last given, so layout arithmetic reads back exactly what it set; a control
// moved by other means reads as its pixels converted.
#pragma once

#include <limits>

class QRectF;
class QWidget;

namespace qv::homepage {

// Keep the current value of that coordinate.
inline constexpr double kKeep = std::numeric_limits<double>::quiet_NaN();

double twLeft(const QWidget *w);
double twTop(const QWidget *w);
double twWidth(const QWidget *w);
double twHeight(const QWidget *w);

// Moves and sizes in twips; a coordinate given as kKeep stays. A negative width or height raises
// ComError 380 ("invalid property value") and leaves the control as it was.
void moveTw(QWidget *w, double left, double top, double width = kKeep, double height = kKeep);
void moveTw(QWidget *w, const QRectF &place);

} // namespace qv::homepage

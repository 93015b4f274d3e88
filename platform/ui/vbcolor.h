// Colours as the suite passes them: a 32-bit number r + g*256 + b*65536 (the RGB() of the
// suite's code), or a system colour 0x80000000 + index (window, button face, ...).
#pragma once

#include <QColor>
#include <QtGlobal>

namespace qv::platform {

// A plain colour or a system colour (resolved against the application palette).
QColor colorFromVb(qint64 value);
// The number of a colour (alpha dropped).
qint32 vbFromColor(const QColor &color);
// The system colour of a button's face, the command bar's background unless set.
constexpr qint32 kVbButtonFace = qint32(0x8000000F);
constexpr qint32 vbRgb(int r, int g, int b)
{
    return qint32((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

} // namespace qv::platform

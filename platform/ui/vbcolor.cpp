/*
 * Converts between QColor and the suite's 32-bit colour numbers. colorFromVb splits a number into
 * red, green and blue bytes or, when its top bit is set, looks up its low byte as a system colour
 * in the application palette; vbFromColor packs a colour back through vbRgb.
 */
#include "platform/ui/vbcolor.h"

#include <QGuiApplication>
#include <QPalette>

namespace qv::platform {

namespace {

QPalette applicationPalette()
{
    // Without a QGuiApplication instance, system colours come from a palette built from light grey
    // rather than the desktop's.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QGuiApplication::palette();
    return QPalette(QColor(240, 240, 240));
}

QColor systemColor(int index)
{
    const QPalette p = applicationPalette();
    switch (index) {
    case 5: return p.color(QPalette::Base);            // window background
    case 8: return p.color(QPalette::Text);            // window text
    case 13: return p.color(QPalette::Highlight);
    case 14: return p.color(QPalette::HighlightedText);
    case 15: return p.color(QPalette::Button);         // button face
    case 16: return p.color(QPalette::Dark);           // button shadow
    case 17: return p.color(QPalette::PlaceholderText); // grey text
    case 18: return p.color(QPalette::ButtonText);
    case 20: return p.color(QPalette::Light);          // button highlight
    case 24: return p.color(QPalette::ToolTipBase);
    case 23: return p.color(QPalette::ToolTipText);
    default: return p.color(QPalette::Window);
    }
}

} // namespace

QColor colorFromVb(qint64 value)
{
    const quint32 bits = quint32(value);
    // For example, 0x8000000F has the top bit set, so index 15 gives the palette's Button colour,
    // while 0x0000FF gives red 255, green 0, blue 0.
    if (bits & 0x80000000u)
        return systemColor(int(bits & 0xFFu));
    return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}

qint32 vbFromColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return vbRgb(rgb.red(), rgb.green(), rgb.blue());
}

} // namespace qv::platform

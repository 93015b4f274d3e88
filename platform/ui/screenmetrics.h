// Screen size and resolution, and the twips that the console's layout routines compute in:
// 1440 twips an inch, so 15 twips a pixel at 96 DPI. The values are injectable so that layout
// numbers can be tested at any resolution.
#pragma once

#include <QSize>

namespace qv::platform {

// Whether this process runs a GUI application, where cursors, pixmaps and screens exist (not a
// QCoreApplication, as in the data tests).
bool haveGui();

class ScreenMetrics
{
public:
    // 96 DPI, 1024 x 768 pixels.
    ScreenMetrics();
    ScreenMetrics(double dpiX, double dpiY, int widthPx, int heightPx);

    // The injected metrics when set, else those of the primary screen (or the default above when
    // there is no screen at all).
    static ScreenMetrics current();
    static void setCurrent(const ScreenMetrics &metrics);
    static void resetCurrent();   // back to the primary screen

    double dpiX() const { return m_dpiX; }
    double dpiY() const { return m_dpiY; }
    int widthPixels() const { return m_widthPx; }
    int heightPixels() const { return m_heightPx; }

    // 1440 / DPI: 15 at 96 DPI, 12 at 120 DPI.
    double twipsPerPixelX() const { return 1440.0 / m_dpiX; }
    double twipsPerPixelY() const { return 1440.0 / m_dpiY; }
    // 96 / DPI: 1 at 96 DPI, 0.8 at 120 DPI.
    double dpiFactor(bool horizontal) const { return 96.0 / (horizontal ? m_dpiX : m_dpiY); }

    double widthTwips() const { return m_widthPx * twipsPerPixelX(); }
    double heightTwips() const { return m_heightPx * twipsPerPixelY(); }

    // Conversions; pixels are rounded to the nearest whole pixel.
    int twipsToPixelsX(double twips) const;
    int twipsToPixelsY(double twips) const;
    double pixelsToTwipsX(double pixels) const { return pixels * twipsPerPixelX(); }
    double pixelsToTwipsY(double pixels) const { return pixels * twipsPerPixelY(); }
    QSize twipsToPixels(double widthTwips, double heightTwips) const;

    bool operator==(const ScreenMetrics &other) const = default;

private:
    double m_dpiX;
    double m_dpiY;
    int m_widthPx;
    int m_heightPx;
};

} // namespace qv::platform

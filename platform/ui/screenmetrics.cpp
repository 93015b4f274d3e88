/*
 * Gives the screen's resolution and size, and turns twips into whole pixels. current() returns
 * metrics a test stored with setCurrent; otherwise it reads the primary screen when the
 * application is a QGuiApplication, and otherwise it returns the 96 DPI, 1024 x 768 default. The
 * constructor replaces a zero, negative or non-finite DPI by 96 and a negative size by 0, so the
 * divisions by DPI never see zero.
 */
#include "platform/ui/screenmetrics.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <optional>

namespace qv::platform {

namespace {

// A function-local static shared by current, setCurrent and resetCurrent; it stays empty until
// setCurrent stores a value.
std::optional<ScreenMetrics> &injected()
{
    static std::optional<ScreenMetrics> metrics;
    return metrics;
}

// Pixels from a count of twips; values that are not numbers give 0, huge ones are clamped.
int toPixels(double twips, double perPixel)
{
    const double px = twips / perPixel;
    if (!std::isfinite(px))
        return 0;
    // Clamping before lround keeps the result within int; for example, 1500 twips at 15 twips a
    // pixel gives 100.
    return int(std::lround(qBound(-1.0e9, px, 1.0e9)));
}

double sane(double dpi)
{
    return (dpi > 0.0 && std::isfinite(dpi)) ? dpi : 96.0;
}

} // namespace

ScreenMetrics::ScreenMetrics() : ScreenMetrics(96.0, 96.0, 1024, 768) {}

ScreenMetrics::ScreenMetrics(double dpiX, double dpiY, int widthPx, int heightPx)
    : m_dpiX(sane(dpiX)), m_dpiY(sane(dpiY)), m_widthPx(qMax(0, widthPx)), m_heightPx(qMax(0, heightPx))
{
}

ScreenMetrics ScreenMetrics::current()
{
    if (injected())
        return *injected();
    // Screens are only asked for in a GUI application; a QCoreApplication gets the default
    // metrics.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QSize size = screen->size();
            return ScreenMetrics(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY(), size.width(),
                                 size.height());
        }
    }
    return ScreenMetrics();
}

void ScreenMetrics::setCurrent(const ScreenMetrics &metrics)
{
    injected() = metrics;
}

void ScreenMetrics::resetCurrent()
{
    injected().reset();
}

int ScreenMetrics::twipsToPixelsX(double twips) const
{
    return toPixels(twips, twipsPerPixelX());
}

int ScreenMetrics::twipsToPixelsY(double twips) const
{
    return toPixels(twips, twipsPerPixelY());
}

QSize ScreenMetrics::twipsToPixels(double widthTwips, double heightTwips) const
{
    return QSize(twipsToPixelsX(widthTwips), twipsToPixelsY(heightTwips));
}

bool haveGui()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace qv::platform

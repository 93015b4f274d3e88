/*
 * Shows or hides the application's wait cursor from one module-level flag, which isBusyCursorShown
 * reads back.
 */
#include "platform/ui/busycursor.h"

#include "platform/ui/screenmetrics.h"

#include <QCursor>
#include <QGuiApplication>

namespace qv::platform {

namespace {
bool g_busyShown = false;
} // namespace

void setBusyCursor(bool busy)
{
    // Repeating the current state does nothing, so at most one override cursor is ever pushed.
    if (busy == g_busyShown)
        return;
    g_busyShown = busy;
    if (!haveGui())
        return;
    if (busy)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}

bool isBusyCursorShown()
{
    if (!g_busyShown)
        return false;
    if (!haveGui())
        return true;
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

} // namespace qv::platform

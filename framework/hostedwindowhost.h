// What a hosted child window needs of the main window around it: the active child, the status
// text, the toolbar merge, help, and the menu control's key processing. The main window registers
// itself as the host; tests may register their own.
#pragma once

#include <QString>

class QMdiSubWindow;

namespace qv::framework {

class frmSub;

class HostedWindowHost
{
public:
    virtual ~HostedWindowHost() = default;
    virtual QMdiSubWindow *ActiveForm() const = 0;
    virtual void SetStatusString(const QString &strMsg) = 0;
    virtual void NotifyActiveForm(frmSub *frm) = 0;
    virtual void SetToolBar(QObject *tb) = 0;
    virtual void TipHelp() = 0;
    // A key as a possible menu shortcut (key code and shift state by reference); True when handled.
    // Errors reach the caller.
    virtual bool processMenuKeyDown(int &keyCode, int &shift) = 0;
    // The key-up that opens or leaves the menu bar.
    virtual void processMenuKeyUp(int &keyCode, int &shift) = 0;
};

// The registered host, or null (no main window).
HostedWindowHost *hostedWindowHost();
void setHostedWindowHost(HostedWindowHost *host);

} // namespace qv::framework

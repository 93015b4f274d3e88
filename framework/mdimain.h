// The console's main window: a multiple-document frame with the menu and toolbar control, the status
// bar (status text, company, account set, period, user), the home page as its first child window,
// the commands of its menus and favourites, and the merge of the active child's toolbar into its bar.
#pragma once

#include "framework/homepagehost.h"
#include "framework/hostedwindowhost.h"
#include "platform/com/dictionary.h"

#include <QMainWindow>
#include <QMargins>
#include <QPointer>

#include <optional>

class QMdiArea;
class QMdiSubWindow;
class QStatusBar;

namespace qv::platform {
class Band;
class CommandBar;
class Tool;
}

namespace qv::framework {

class frmSub;
class StatusBarControl;

class MDIMain : public QMainWindow, public HostedWindowHost
{
    Q_OBJECT
    Q_PROPERTY(QObject *Bar READ barObject)
    Q_PROPERTY(QObject *sb READ statusBarObject)
public:
    // The single main window, created (and loaded) on first use.
    static MDIMain *instance();
    // The main window when it exists, without creating it.
    static MDIMain *existing();
    // Unloads the main window at once, without the exit question (a failed refresh ends the console).
    void unloadNow();
    // The window has unloaded: the console is ending.
    bool isUnloaded() const { return m_unloaded; }
    ~MDIMain() override;

    platform::CommandBar *Bar() const { return m_bar; }
    StatusBarControl *sb() const { return m_sb; }
    QObject *barObject() const;
    QObject *statusBarObject() const;
    QMdiArea *mdiArea() const { return m_mdiArea; }
    HomePage *homePage() const { return m_homePage; }
    // The active child window (a hosted window or the home page), or null.
    QMdiSubWindow *ActiveForm() const override;
    frmSub *activeHostedWindow() const;

    // Status bar.
    Q_INVOKABLE void SetStatusBar();
    Q_INVOKABLE void SetModuleAndPeriod(const QString &sModule, const QString &sPeriod, qint32 nMask);
    Q_INVOKABLE void setPeriodString(const QString &sMsg);
    Q_INVOKABLE QString periodString() const;
    Q_INVOKABLE void SetStatusString(const QString &strMsg) override;
    Q_INVOKABLE QString GetStatusString() const;
    Q_INVOKABLE void RefreshSystem();
    // Closes the children, logs in again when asked, and shows a new home page. One refresh runs at
    // a time: one asked for while another runs (its login dialog, its boxes) or while a handler of
    // the home page runs is merged into a single run after it.
    Q_INVOKABLE void RefreshEnvironment(bool bReLogin);
    // A refresh runs, or has been asked for and waits its turn.
    bool refreshUnderway() const { return m_refreshing || m_refreshAsked; }

    // Commands.
    Q_INVOKABLE void ShowHelp();
    Q_INVOKABLE void TipHelp() override;
    void Bar_Click(platform::Tool *tool);

    // Toolbar merging.
    void NotifyActiveForm(frmSub *frm) override;
    void SetToolBar(QObject *tb) override;
    bool processMenuKeyDown(int &keyCode, int &shift) override;
    void processMenuKeyUp(int &keyCode, int &shift) override;

    // Frame handlers.
    void MDIForm_QueryUnload(bool &cancel, int unloadMode);
    void MDIForm_Resize();
    void MDIForm_Unload();
    void sb_PanelClick(int panelIndex);

    // Shows a hosted window as a child of the frame.
    void addChildWindow(QMdiSubWindow *window);
    // The frame's own caption. While the active child window is maximised the frame's title reads
    // caption + " - [" + the child's caption + "]", as multiple-document frames show it; otherwise
    // the caption alone.
    void setCaption(const QString &caption);
    // The favourites bands filled from the user's stored favourites.
    void loadFavourites();
    // The window's minimum size in pixels for the screen's DPI (800 x 600 at 96 DPI), the window
    // manager's frame (title bar and borders) included: maximised on a screen of that size, the
    // whole window shows, status bar and all.
    QSize minimumFrameSize() const;

    // Index of the frame's own bands and tools (read by the commands' forwarding rule).
    platform::Dictionary *bandToolIndex() const { return m_dctBandTools.get(); }
    platform::Dictionary *toolIdIndex() const { return m_dctToolIDs.get(); }

    void SetToolbarCaptionMode(QObject *tb, int mode);
    // Rebuilds the window list of the band (the Window menu).
    void BuildWindowList(platform::Band *band);
    void RefreshWindowMenu(platform::Band *band);

signals:
    // Every refresh asked for has run (or the window was unloaded on the way).
    void refreshSettled();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    MDIMain();
    void MDIForm_Load();
    void IndexOwnTools();
    void ApplyStoredCaptionMode();
    void LaunchFavourite(const QString &parameterText, qint32 innerId);
    void ShowFavouritesEditor();
    void ImportReports();
    void ShowAbout();
    void ShowRefreshDialog();
    void ForwardToolClick(platform::Tool *tool);
    void activateWindowEntry(int formIndex);
    void arrangeWindows(int arrangement);
    void onSubWindowActivated(QMdiSubWindow *window);
    void showTitle();
    void showHomePage();
    void unloadChildren();
    void runAskedRefreshes();
    void runRefresh(bool bReLogin);
    void StopTimerService();
    void ClearCache();
    QMargins windowFrame() const;
    void keepMinimumSize();

    platform::CommandBar *m_bar = nullptr;
    QStatusBar *m_picsb = nullptr;
    StatusBarControl *m_sb = nullptr;
    QMdiArea *m_mdiArea = nullptr;
    QPointer<HomePage> m_homePage;
    QPointer<QMdiSubWindow> m_lastActive;
    QString m_caption;
    bool m_showingTitle = false;
    bool m_titleRecheckQueued = false;
    bool m_bConfirmExit = false;
    bool m_unloaded = false;
    // The refresh that runs, and the one asked for meanwhile or while the home page was busy: it
    // runs once the running one has ended and the page is idle, once however often it was asked
    // for, with a new login when any of the requests wanted one.
    bool m_refreshing = false;
    bool m_refreshAsked = false;
    bool m_pendingReLogin = false;
    QPointer<HomePage> m_refreshWaitsFor;
    platform::DictionaryPtr m_dctBandTools;
    platform::DictionaryPtr m_dctToolIDs;
};

namespace Internal {
// The window manager's frame around the main window as a test without a window manager gives it
// (no value: the real frame is read again).
void setWindowFrameForTests(std::optional<QMargins> frame);
} // namespace Internal

} // namespace qv::framework

// What the main window needs of the home page, its first child window. The home page module
// registers the factory at start-up; tests may register their own page.
#pragma once

#include <QMdiSubWindow>
#include <QPointer>
#include <functional>

namespace qv::framework {

class HomePage : public QMdiSubWindow
{
    Q_OBJECT
public:
    using QMdiSubWindow::QMdiSubWindow;

    // Why the page is being closed: 0 the user (its close box or control menu), 1 code,
    // 2 the session ending, 4 the main window closing.
    enum UnloadMode { ByUser = 0, ByCode = 1, BySession = 2, ByMainWindow = 4 };

    // Set by the main window before it shows the page.
    virtual void setInitialized(bool initialized) = 0;
    // False while a favourite launched from the main window is running.
    virtual void setDoFuncFinished(bool finished) = 0;
    // The report settings dialog and the report import.
    virtual void SetReport() = 0;
    virtual void imgImport_Click() = 0;
    // The page's own toolbar, merged into the main window's bar when the page is activated.
    virtual QObject *toolBar() const = 0;
    // A click on one of the page's tools forwarded by the main window.
    virtual void Bar_Click(QObject *tool) { Q_UNUSED(tool); }
    // Loads the page; the main window runs it before it shows the page, and its errors reach the
    // main window.
    virtual void Form_Load() {}
    // The page became the active child window, or stopped being it. By default the activation
    // hands the page's toolbar to the main window and sets the main window's caption.
    virtual void Form_Activate();
    virtual void Form_Deactivate() {}

    // Closes the page for the given reason; a close without one counts as the user's.
    bool closeWithMode(int mode)
    {
        m_unloadMode = mode;
        const bool closed = close();
        m_unloadMode = ByUser;
        return closed;
    }
    int unloadMode() const { return m_unloadMode; }

    // A page that was never restored fills the work area: that is its size wherever the toolkit
    // asks for one (the Window menu's cascade sizes each window by it).
    QSize sizeHint() const override;

    // True while one of the page's handlers runs that can let other work in (a message box, a
    // modal dialog, a launch, a yield to the message loop): the page must not be closed under it,
    // so the main window holds a refresh back until idle() is emitted.
    bool isBusy() const { return m_busy > 0; }
    class BusyScope
    {
    public:
        explicit BusyScope(HomePage *page) : m_page(page) { ++m_page->m_busy; }
        ~BusyScope()
        {
            if (m_page && --m_page->m_busy == 0)
                emit m_page->idle();
        }
        BusyScope(const BusyScope &) = delete;
        BusyScope &operator=(const BusyScope &) = delete;

    private:
        QPointer<HomePage> m_page;
    };

signals:
    void idle();

protected:
    void changeEvent(QEvent *event) override;

private:
    int m_unloadMode = ByUser;
    bool m_hasNormalSize = false; // the page has been a normal window with the work area's size
    int m_busy = 0;
};

using HomePageFactory = std::function<HomePage *()>;
void setHomePageFactory(HomePageFactory factory);
HomePage *createHomePage();

} // namespace qv::framework

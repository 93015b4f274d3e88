// What the main window needs of the home page, its first child window. The home page module
// registers the factory at start-up; tests may register their own page.
#pragma once

#include <QMdiSubWindow>
#include <functional>

namespace qv::framework {

class HomePage : public QMdiSubWindow
{
    Q_OBJECT
public:
    using QMdiSubWindow::QMdiSubWindow;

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
};

using HomePageFactory = std::function<HomePage *()>;
void setHomePageFactory(HomePageFactory factory);
HomePage *createHomePage();

} // namespace qv::framework

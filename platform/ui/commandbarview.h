// Drawing of a command bar: its menu-bar bands as the menus of a main window's QMenuBar, its
// plain toolbar bands as QToolBars. Internal to the command bar.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>

namespace qv::platform {
class Band;
class CommandBar;
class Tool;
}

namespace qv::platform::Internal {

class CommandBarView : public QObject
{
    Q_OBJECT
public:
    explicit CommandBarView(CommandBar *bar);
    ~CommandBarView() override;

    void attach(QMainWindow *window);
    QMainWindow *window() const { return m_window; }
    QToolBar *createToolBar(QWidget *parent);

    // Draws everything again (deferred while a menu of the bar is open or opening).
    void rebuild();

    bool isMenuBarActive() const;
    void setMenuBarActive(bool active);
    void openMenuOf(Tool *menuBarTool);

    QMenu *menuOfBand(const QString &bandName) const;
    QToolBar *toolBarOfBand(const QString &bandName) const;

private:
    void detachWindow();
    void clearMenuBar();
    void rebuildMenuBar();
    void rebuildWindowToolBars();
    void fillToolBar(QToolBar *toolBar, const QList<Band *> &bands);
    QMenu *createMenu(const QString &bandName, const QString &title, QWidget *parent, QStringList path);
    void populateMenu(QMenu *menu);
    QAction *createAction(Tool *tool, QObject *parent);
    void bindMenuAction(QMenu *menu, Tool *tool);
    void menuAboutToShow(QMenu *menu);
    void menuAboutToHide();
    bool anyMenuOpen() const;
    void applyLook(QWidget *widget) const;
    void fireClick(Tool *tool);
    static void discardActions(QWidget *widget);

    CommandBar *m_bar;
    QPointer<QMainWindow> m_window;
    QList<QPointer<QAction>> m_menuBarActions;
    QHash<QString, QPointer<QToolBar>> m_windowToolBars;
    QList<QPointer<QToolBar>> m_ownToolBars;
    QList<QPointer<QMenu>> m_menus;
    int m_openingDepth = 0;
    bool m_rebuildDeferred = false;
};

} // namespace qv::platform::Internal

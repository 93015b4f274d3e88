/*
 * CommandBarView draws a CommandBar's bands into Qt widgets: menu-bar bands go into the attached
 * window's QMenuBar, each plain toolbar band into its own toolbar of that window, and all visible
 * plain bands together into every toolbar made by createToolBar. rebuild redraws all of these at
 * once; it is put off while a band event runs or one of the bar's menus is shown, and
 * menuAboutToHide runs it after the menu closes. Each action carries its Tool in a dynamic
 * property and resyncs on Tool::changed, and each menu carries its band name and the chain of band
 * names above it. Menus are refilled from their band on every open, after the band event.
 * Triggered actions go through fireClick, which logs handler errors.
 */
#include "platform/ui/commandbarview.h"

#include "platform/com/comerror.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/updatespause.h"
#include "platform/ui/vbcolor.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace qv::platform::Internal {

// Category for the warnings logged when a click or band event handler throws.
Q_LOGGING_CATEGORY(lcBar, "qv.ui.commandbar")

namespace {

// Dynamic property names: the band a menu shows, the chain of band names from the outermost menu
// down to that menu (used to stop a band opening inside itself), and the Tool an action stands
// for.
const char *const kBandProperty = "qvBand";
const char *const kPathProperty = "qvBandPath";
const char *const kToolProperty = "qvTool";

// Null when the action has no tool property or the property holds an object that is not a Tool.
Tool *toolOf(const QAction *action)
{
    return qobject_cast<Tool *>(action->property(kToolProperty).value<QObject *>());
}

// Strips mnemonic markers but keeps a doubled ampersand as one literal: "Save && &Exit" becomes
// "Save & Exit". The \x01 placeholder shields "&&" from the removal step.
QString plainCaption(const QString &caption)
{
    QString text = caption;
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Properties of a tool as they show on its action.
void syncAction(QAction *action, const Tool *tool, bool opensMenu)
{
    action->setText(tool->caption());
    action->setIcon(tool->picture());
    // Without a description the tooltip falls back to the caption, minus its mnemonic markers.
    action->setToolTip(tool->description().isEmpty() ? plainCaption(tool->caption()) : tool->description());
    action->setStatusTip(tool->description());
    // Labels are drawn disabled, so they never fire a click.
    action->setEnabled(tool->enabled() && tool->kind() != Tool::Label);
    action->setVisible(tool->visible());
    // A menu's own action (opensMenu) gets no check mark and no shortcut; it only mirrors caption,
    // picture, tips, enabled and visible.
    if (!opensMenu) {
        // Only a checked tool shows a check mark; the click event decides what the state becomes.
        action->setCheckable(tool->checked());
        action->setChecked(tool->checked());
        action->setShortcut(tool->shortcut());
    }
}

// Without a picture the button shows text only, whatever the display style; PictureOnly wins when
// both it and CaptionUnder are set.
Qt::ToolButtonStyle buttonStyle(const Tool *tool)
{
    const bool picture = tool->hasPicture();
    if (!picture)
        return Qt::ToolButtonTextOnly;
    if (tool->displayStyle() & Tool::PictureOnly)
        return Qt::ToolButtonIconOnly;
    return (tool->displayStyle() & Tool::CaptionUnder) ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon;
}

// Drops entries whose object is already deleted, so the tracking lists hold only live widgets.
template<typename T>
void prune(QList<QPointer<T>> &list)
{
    list.removeIf([](const QPointer<T> &p) { return p.isNull(); });
}

} // namespace

CommandBarView::CommandBarView(CommandBar *bar) : m_bar(bar) {}

CommandBarView::~CommandBarView()
{
    // The bar may be going down with its window (a child of it): touch neither the window nor its
    // menu bar; what the bar put into them goes once control returns to the event loop (or with
    // the window, whichever comes first).
    for (const QPointer<QAction> &a : std::as_const(m_menuBarActions)) {
        if (!a)
            continue;
        // A menu-bar entry that is a menu's own action goes with its menu, which owns it; any
        // other entry is deleted on its own.
        if (QMenu *menu = a->menu(); menu && menu->menuAction() == a)
            menu->deleteLater();
        else
            a->deleteLater();
    }
    for (const QPointer<QToolBar> &tb : std::as_const(m_windowToolBars)) {
        if (tb)
            tb->deleteLater();
    }
    // Toolbars made by createToolBar belong to their parent: only the actions and menus the bar
    // put into them are deleted.
    for (const QPointer<QToolBar> &tb : std::as_const(m_ownToolBars)) {
        if (!tb)
            continue;
        for (QAction *a : tb->actions()) {
            if (QMenu *menu = a->menu())
                menu->deleteLater();
            a->deleteLater();
        }
    }
}

// Attaching the same window again only redraws; another window, or null, first takes the bar's
// entries out of the old window.
void CommandBarView::attach(QMainWindow *window)
{
    if (window == m_window)
        return rebuild();
    detachWindow();
    m_window = window;
    rebuild();
}

void CommandBarView::detachWindow()
{
    if (!m_window)
        return;
    clearMenuBar();
    for (const QPointer<QToolBar> &tb : std::as_const(m_windowToolBars)) {
        if (tb) {
            m_window->removeToolBar(tb);
            tb->deleteLater();
        }
    }
    m_windowToolBars.clear();
    m_window = nullptr;
}

// The toolbar is tracked in m_ownToolBars so every later rebuild refills it; its parent owns it.
QToolBar *CommandBarView::createToolBar(QWidget *parent)
{
    auto *tb = new QToolBar(parent);
    tb->setObjectName(QStringLiteral("commandBarToolBar"));
    m_ownToolBars.append(tb);
    QList<Band *> plain;
    for (Band *b : m_bar->bands()) {
        if (b->type() == Band::Toolbar && b->visible())
            plain.append(b);
    }
    fillToolBar(tb, plain);
    return tb;
}

bool CommandBarView::anyMenuOpen() const
{
    for (const QPointer<QMenu> &m : m_menus) {
        if (m && m->isVisible())
            return true;
    }
    return false;
}

// While a band event runs (m_openingDepth) or a menu of the bar is visible, a rebuild would delete
// the menu in use, so it is only marked; menuAboutToHide runs it later.
void CommandBarView::rebuild()
{
    if (m_openingDepth > 0 || anyMenuOpen()) {
        m_rebuildDeferred = true;
        return;
    }
    m_rebuildDeferred = false;
    prune(m_menus);
    prune(m_ownToolBars);
    if (m_window) {
        // Held across both rebuilds so the window is drawn without flicker.
        const UpdatesPause pause(m_window);
        rebuildMenuBar();
        rebuildWindowToolBars();
    }
    // Hidden plain bands are left out of the shared toolbars entirely, not drawn hidden.
    QList<Band *> plain;
    for (Band *b : m_bar->bands()) {
        if (b->type() == Band::Toolbar && b->visible())
            plain.append(b);
    }
    for (const QPointer<QToolBar> &tb : std::as_const(m_ownToolBars)) {
        const UpdatesPause pause(tb);
        fillToolBar(tb, plain);
    }
}

// A menu's own action is deleted with the menu, so only the other actions are deleted directly.
void CommandBarView::discardActions(QWidget *widget)
{
    // Every action of the bar's own toolbars and menus is the bar's: separators, tool actions,
    // and the actions of sub-menus (deleted with their menus).
    const QList<QAction *> actions = widget->actions();
    for (QAction *a : actions) {
        widget->removeAction(a);
        QMenu *menu = a->menu();
        if (menu)
            menu->deleteLater();
        if (!menu || menu->menuAction() != a)
            a->deleteLater();
    }
}

void CommandBarView::clearMenuBar()
{
    if (!m_window)
        return;
    QMenuBar *bar = m_window->menuBar();
    for (const QPointer<QAction> &a : std::as_const(m_menuBarActions)) {
        if (!a)
            continue;
        bar->removeAction(a);
        if (QMenu *menu = a->menu(); menu && menu->menuAction() == a)
            menu->deleteLater();
        else
            a->deleteLater();
    }
    m_menuBarActions.clear();
}

void CommandBarView::rebuildMenuBar()
{
    clearMenuBar();
    QMenuBar *menuBar = m_window->menuBar();
    applyLook(menuBar);
    // first spans all menu-bar bands: the very first tool never gets a leading separator, but a
    // group start at the top of a later band does.
    bool first = true;
    for (Band *band : m_bar->bands()) {
        if (band->type() != Band::MenuBar || !band->visible())
            continue;
        for (Tool *tool : band->tools()) {
            if (tool->kind() == Tool::Separator) {
                m_menuBarActions.append(menuBar->addSeparator());
                continue;
            }
            if (tool->beginGroup() && !first)
                m_menuBarActions.append(menuBar->addSeparator());
            first = false;
            // A sub-band name that matches no band falls back to a plain action, which fires the
            // click directly.
            if (!tool->subBand().isEmpty() && m_bar->band(tool->subBand())) {
                QMenu *menu = createMenu(tool->subBand(), tool->caption(), menuBar, {});
                bindMenuAction(menu, tool);
                menuBar->addMenu(menu);
                m_menuBarActions.append(menu->menuAction());
            } else {
                QAction *action = createAction(tool, menuBar);
                menuBar->addAction(action);
                m_menuBarActions.append(action);
            }
        }
    }
}

// One window toolbar per plain band, keyed by band name and reused across rebuilds rather than
// recreated; a hidden band keeps its toolbar hidden, and toolbars of bands that are gone are
// removed from the window.
void CommandBarView::rebuildWindowToolBars()
{
    QStringList wanted;
    for (Band *band : m_bar->bands()) {
        if (band->type() != Band::Toolbar)
            continue;
        wanted.append(band->name());
        // operator[] inserts a null pointer for a band seen for the first time, which the next
        // check replaces with a new toolbar.
        QPointer<QToolBar> &tb = m_windowToolBars[band->name()];
        if (!tb) {
            tb = new QToolBar(band->caption(), m_window);
            tb->setObjectName(QStringLiteral("band:") + band->name());
            m_window->addToolBar(tb);
        }
        tb->setWindowTitle(band->caption());
        fillToolBar(tb, {band});
        tb->setVisible(band->visible());
    }
    for (auto it = m_windowToolBars.begin(); it != m_windowToolBars.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        if (it.value()) {
            m_window->removeToolBar(it.value());
            it.value()->deleteLater();
        }
        it = m_windowToolBars.erase(it);
    }
}

void CommandBarView::fillToolBar(QToolBar *toolBar, const QList<Band *> &bands)
{
    // The toolbar is emptied and filled again from scratch; with several bands, a separator goes
    // between each pair of bands.
    discardActions(toolBar);
    applyLook(toolBar);
    bool firstBand = true;
    for (Band *band : bands) {
        if (!firstBand)
            toolBar->addSeparator();
        firstBand = false;
        bool first = true;
        for (Tool *tool : band->tools()) {
            if (tool->kind() == Tool::Separator) {
                toolBar->addSeparator();
                continue;
            }
            if (tool->beginGroup() && !first)
                toolBar->addSeparator();
            first = false;
            QAction *action = createAction(tool, toolBar);
            QMenu *menu = nullptr;
            if (!tool->subBand().isEmpty() && m_bar->band(tool->subBand())) {
                menu = createMenu(tool->subBand(), tool->caption(), toolBar, {});
                action->setMenu(menu);
            }
            toolBar->addAction(action);
            // With a sub-band menu, InstantPopup makes a press of the button itself open the menu.
            if (auto *button = qobject_cast<QToolButton *>(toolBar->widgetForAction(action))) {
                button->setToolButtonStyle(buttonStyle(tool));
                if (menu)
                    button->setPopupMode(QToolButton::InstantPopup);
                // Picture and display style show at once, like the other properties.
                const QPointer<Tool> guard(tool);
                connect(tool, &Tool::changed, button, [button, guard] {
                    if (guard)
                        button->setToolButtonStyle(buttonStyle(guard));
                });
            }
        }
    }
}

// path is taken by value, so each child extends its own copy: the menu for "File" opened from the
// menu bar has path ["File"], its sub-menu "Recent" gets ["File", "Recent"].
QMenu *CommandBarView::createMenu(const QString &bandName, const QString &title, QWidget *parent, QStringList path)
{
    auto *menu = new QMenu(title, parent);
    path.append(bandName);
    menu->setProperty(kBandProperty, bandName);
    menu->setProperty(kPathProperty, path);
    applyLook(menu);
    prune(m_menus);
    m_menus.append(menu);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { menuAboutToShow(menu); });
    connect(menu, &QMenu::aboutToHide, this, &CommandBarView::menuAboutToHide);
    // Filled at once, which builds the whole sub-menu tree through populateMenu and createMenu;
    // menuAboutToShow refills each menu again on every open.
    populateMenu(menu);
    return menu;
}

void CommandBarView::populateMenu(QMenu *menu)
{
    discardActions(menu);
    const Band *band = m_bar->band(menu->property(kBandProperty).toString());
    if (!band)
        return;
    const QStringList path = menu->property(kPathProperty).toStringList();
    for (Tool *tool : band->tools()) {
        if (tool->kind() == Tool::Separator) {
            menu->addSeparator();
            continue;
        }
        if (tool->beginGroup())
            menu->addSeparator();   // a leading separator is collapsed by the menu
        const QString sub = tool->subBand();
        // A sub-band already on the path would nest a band in itself without end: a tool of band
        // "A" whose sub-band is "A" becomes a plain action instead.
        if (!sub.isEmpty() && !path.contains(sub) && m_bar->band(sub)) {
            QMenu *child = createMenu(sub, tool->caption(), menu, path);
            bindMenuAction(child, tool);
            menu->addMenu(child);
        } else {
            menu->addAction(createAction(tool, menu));
        }
    }
}

QAction *CommandBarView::createAction(Tool *tool, QObject *parent)
{
    auto *action = new QAction(parent);
    action->setProperty(kToolProperty, QVariant::fromValue<QObject *>(tool));
    action->setShortcutContext(Qt::WidgetShortcut);   // keys reach the bar through its key processing
    syncAction(action, tool, false);
    const QPointer<Tool> guard(tool);
    // Qt has already toggled a checkable action on the click; the handler puts the mark back to
    // the tool's state, and the click handler's change to the tool reaches the action through
    // Tool::changed.
    connect(action, &QAction::triggered, this, [this, guard, action] {
        if (!guard)
            return;
        if (action->isCheckable())
            action->setChecked(guard->checked());
        fireClick(guard);
    });
    // The action is the receiver, so this connection ends when the action is deleted by a rebuild.
    connect(tool, &Tool::changed, action, [action, guard] {
        if (guard)
            syncAction(action, guard, false);
    });
    return action;
}

// The menu's own action mirrors the tool and carries it, so openMenuOf can find the menu of a
// menu-bar tool.
void CommandBarView::bindMenuAction(QMenu *menu, Tool *tool)
{
    QAction *action = menu->menuAction();
    action->setProperty(kToolProperty, QVariant::fromValue<QObject *>(tool));
    syncAction(action, tool, true);
    const QPointer<Tool> guard(tool);
    connect(tool, &Tool::changed, action, [action, guard] {
        if (guard)
            syncAction(action, guard, true);
    });
}

void CommandBarView::fireClick(Tool *tool)
{
    // The click arrives from the event loop: an error of a handler must not leave through it.
    try {
        m_bar->fireClick(tool);
    } catch (const ComError &e) {
        qCWarning(lcBar) << "click on" << tool->name() << "failed:" << e.number() << e.description();
    } catch (const std::exception &e) {
        qCWarning(lcBar) << "click on" << tool->name() << "failed:" << e.what();
    }
}

void CommandBarView::menuAboutToShow(QMenu *menu)
{
    // The band handler may trigger deletion of this very menu; the guard keeps the refill from
    // touching a deleted menu.
    const QPointer<QMenu> guard(menu);
    const QString name = menu->property(kBandProperty).toString();
    if (Band *band = m_bar->band(name)) {
        // Raising m_openingDepth keeps a RecalcLayout from the handler from rebuilding now; it is
        // marked deferred instead.
        ++m_openingDepth;
        try {
            m_bar->fireBandOpening(band);
        } catch (const ComError &e) {
            qCWarning(lcBar) << "band event of" << name << "failed:" << e.number() << e.description();
        } catch (const std::exception &e) {
            qCWarning(lcBar) << "band event of" << name << "failed:" << e.what();
        }
        --m_openingDepth;
    }
    // The handler may have changed or replaced the band: show it as it stands now.
    if (guard)
        populateMenu(guard);
}

// Does nothing unless a rebuild was put off while this or another menu was open.
void CommandBarView::menuAboutToHide()
{
    if (!m_rebuildDeferred)
        return;
    // The menu is still visible while it hides: draw once it is gone.
    QTimer::singleShot(0, this, [this] {
        if (m_rebuildDeferred)
            rebuild();
    });
}

// The font applies to the menu bar, menus and toolbars once one is set; the background colour goes
// only to toolbars, and only when it differs from kVbButtonFace, leaving the style's look
// otherwise.
void CommandBarView::applyLook(QWidget *widget) const
{
    if (m_bar->hasFont())
        widget->setFont(m_bar->font());
    if (qobject_cast<QToolBar *>(widget) && m_bar->backColor() != kVbButtonFace) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, m_bar->backQColor());
        palette.setColor(QPalette::Button, m_bar->backQColor());
        widget->setPalette(palette);
        widget->setAutoFillBackground(true);
    }
}

// Counts only the menu bar's top menus; with no window attached the answer is always false.
bool CommandBarView::isMenuBarActive() const
{
    if (!m_window)
        return false;
    for (const QPointer<QAction> &a : m_menuBarActions) {
        if (a && a->menu() && a->menu()->isVisible())
            return true;
    }
    return false;
}

// Activating highlights the first visible, enabled menu-bar entry that opens a menu; deactivating
// closes every visible menu of the bar and clears the highlight.
void CommandBarView::setMenuBarActive(bool active)
{
    if (!m_window)
        return;
    QMenuBar *menuBar = m_window->menuBar();
    if (!active) {
        // Close the open menus, the innermost first.
        for (qsizetype i = m_menus.size() - 1; i >= 0; --i) {
            if (m_menus.at(i) && m_menus.at(i)->isVisible())
                m_menus.at(i)->hide();
        }
        menuBar->setActiveAction(nullptr);
        return;
    }
    for (const QPointer<QAction> &a : m_menuBarActions) {
        if (a && a->isVisible() && a->isEnabled() && a->menu()) {
            menuBar->setActiveAction(a);
            return;
        }
    }
}

// Nothing happens when the tool has no entry in the menu bar or its menu is already open.
void CommandBarView::openMenuOf(Tool *menuBarTool)
{
    if (!m_window)
        return;
    for (const QPointer<QAction> &a : m_menuBarActions) {
        if (a && toolOf(a) == menuBarTool) {
            if (a->menu() && a->menu()->isVisible())
                return;
            m_window->menuBar()->setActiveAction(a);
            return;
        }
    }
}

// Only the top menus of the menu bar are searched, not sub-menus or toolbar drop-downs.
QMenu *CommandBarView::menuOfBand(const QString &bandName) const
{
    for (const QPointer<QAction> &a : m_menuBarActions) {
        if (a && a->menu() && sameName(a->menu()->property(kBandProperty).toString(), bandName))
            return a->menu();
    }
    return nullptr;
}

// Looked up by the band name exactly as keyed in rebuildWindowToolBars; null when there is no such
// window toolbar or it has been deleted.
QToolBar *CommandBarView::toolBarOfBand(const QString &bandName) const
{
    return m_windowToolBars.value(bandName);
}

} // namespace qv::platform::Internal

#include "moc_commandbarview.cpp"

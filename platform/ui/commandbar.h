// The console's menu and toolbar control: bands of tools (the menu bar, its menus, plain
// toolbars), a pool of tools that no band shows, layout data to copy a band into another bar,
// the click and band events, and the processing of menu shortcut keys. The model needs no
// display; attached to a main window it is drawn into the window's QMenuBar and QToolBars.
//
// Drawing: a change of a tool's properties (caption, check mark, picture, enabled, visible,
// display style) shows at once; changes of structure (bands or tools added, removed, moved, a
// sub-band, group start or kind changed, band captions, options, visibility, the bar's font and
// colour) show on the next RecalcLayout(). A menu is rebuilt from its band every time it opens,
// after the bandOpening event, so it always shows the band as it stands then.
//
// Late-bound callers create one by the ProgID "QvMain.CommandBar".
#pragma once

#include "platform/ui/band.h"
#include "platform/ui/tool.h"

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <memory>

class QMainWindow;
class QMenu;
class QToolBar;
class QWidget;
Q_MOC_INCLUDE(<QMainWindow>)
Q_MOC_INCLUDE(<QToolBar>)

namespace qv::platform {

class BandList;
class ToolList;

namespace Internal {
class CommandBarView;
}

class CommandBar : public QObject
{
    Q_OBJECT
    // The bands as a collection: Count, Item(index or name), Add(name), Remove(index or name).
    Q_PROPERTY(QObject *Bands READ bandsObject CONSTANT)
    // The pool of tools as a collection.
    Q_PROPERTY(QObject *Tools READ toolsObject CONSTANT)
    Q_PROPERTY(int BandCount READ bandCount)
    // Background colour as the suite passes colours (r + g*256 + b*65536, or a system colour).
    Q_PROPERTY(qint32 BackColor READ backColor WRITE setBackColor)
    // Texts of the customisation dialog, ";"-separated.
    Q_PROPERTY(QString LocaleString READ localeString WRITE setLocaleString)
    Q_PROPERTY(QFont Font READ font WRITE setFont)
    Q_PROPERTY(QString FontName READ fontName WRITE setFontName)
    Q_PROPERTY(double FontSize READ fontSize WRITE setFontSize)

public:
    explicit CommandBar(QObject *parent = nullptr);
    ~CommandBar() override;

    // ---- bands ----
    int bandCount() const { return int(m_bands.size()); }
    QList<Band *> bands() const { return m_bands; }
    // ComError 9 outside 0..bandCount-1.
    Band *band(int index) const;
    // Null when no band has the name (letter case does not count).
    Band *band(const QString &name) const;
    Q_INVOKABLE qv::platform::Band *bandAt(int index) const { return band(index); }
    Q_INVOKABLE qv::platform::Band *findBand(const QString &name) const { return band(name); }
    Q_INVOKABLE int indexOfBand(const QString &name) const;
    // A new band at the end; ComError 5 when a band of the name exists.
    Q_INVOKABLE qv::platform::Band *addBand(const QString &name, int type = Band::Toolbar,
                                            const QString &caption = QString());
    // Takes over a band that belongs to nothing, copies any other; the same name rule.
    Band *addBand(Band *band);
    // Removes a band; deleted once control returns to the event loop.
    Q_INVOKABLE void removeBand(int index);
    Q_INVOKABLE void removeAllBands();

    // ---- the pool: tools that no band shows, by name ----
    Band *pool() const { return m_pool; }
    Q_INVOKABLE qv::platform::Tool *poolTool(const QString &name) const;
    Q_INVOKABLE qv::platform::Tool *addPoolTool(qv::platform::Tool *tool);

    // ---- layouts (JSON) ----
    // One band with its tools; ComError 5 when there is no band of the name.
    Q_INVOKABLE QByteArray layoutData(const QString &bandName) const;
    Q_INVOKABLE QByteArray GetLayoutData(const QString &bandName) const { return layoutData(bandName); }
    // A new band named name from another bar's layoutData; ComError 5 for data that is not a
    // band layout or a name already in use.
    Q_INVOKABLE qv::platform::Band *addBandFromLayout(const QString &name, const QByteArray &data);
    // Replaces every band, the pool and the background colour with a whole layout, from a file or
    // a resource (":/..."): { "backColor": n, "bands": [band, ...], "pool": [tool, ...] }.
    // Pictures are paths relative to the layout file, resources or data texts. ComError 53 for a
    // missing file, 5 for data that is not a layout (the bar is then left unchanged).
    Q_INVOKABLE void loadLayout(const QString &path);
    Q_INVOKABLE void loadLayoutData(const QByteArray &json, const QString &baseDirectory = QString());
    Q_INVOKABLE QByteArray saveLayout() const;

    // ---- look ----
    qint32 backColor() const { return m_backColor; }
    void setBackColor(qint32 color);
    QColor backQColor() const;
    QString localeString() const { return m_localeString; }
    void setLocaleString(const QString &text) { m_localeString = text; }
    QFont font() const;
    void setFont(const QFont &font);
    QString fontName() const { return font().family(); }
    void setFontName(const QString &name);
    double fontSize() const { return font().pointSizeF(); }
    void setFontSize(double size);
    bool hasFont() const { return m_fontSet; }

    // Draws the bands again as they stand (menu bar, menus, toolbars) without flicker, when their
    // structure changed since the last drawing. Deferred until an open menu of the bar closes.
    Q_INVOKABLE void RecalcLayout();

    // ---- events ----
    // Fires the click event for a tool, as a click on it does.
    Q_INVOKABLE void fireClick(qv::platform::Tool *tool);
    // Fires the band event, as opening the band's menu does.
    Q_INVOKABLE void fireBandOpening(qv::platform::Band *band);

    // ---- keys (virtual-key code and shift bits 1 Shift, 2 Ctrl, 4 Alt) ----
    // A key going down: the shortcut of a visible, enabled tool of any band fires that tool's
    // click; F10 alone opens or leaves the menu bar; Alt with a letter or digit opens the menu
    // bar's menu with that mnemonic. True when the key was used.
    Q_INVOKABLE bool processKeyDown(int &keyCode, int &shift);
    // A key coming up: F10, or Alt released alone, opens or leaves the menu bar; Alt with a
    // letter opens that menu unless its key-down already did. True when the key was used.
    Q_INVOKABLE bool processKeyUp(int &keyCode, int &shift);
    // The tool whose shortcut is this key, null when none.
    Q_INVOKABLE qv::platform::Tool *shortcutTool(int keyCode, int shift) const;
    // Whether the menu bar is open for the keyboard (a menu of it shown).
    Q_INVOKABLE bool isMenuBarActive() const;

    // ---- drawing ----
    // Draws the menu-bar bands into the window's menu bar and the plain toolbars into toolbars
    // of the window. One window at a time; null detaches.
    Q_INVOKABLE void attach(QMainWindow *window);
    QMainWindow *window() const;
    // A toolbar showing the plain toolbar bands, for a window that shows its own bar (owned by
    // parent; kept up to date like the window's toolbars).
    Q_INVOKABLE QToolBar *createToolBarWidget(QWidget *parent = nullptr);
    // The menu drawn for a band in the attached window's menu bar (null when none).
    QMenu *menuOfBand(const QString &bandName) const;
    // The toolbar drawn for a band in the attached window (null when none).
    QToolBar *toolBarOfBand(const QString &bandName) const;

    QObject *bandsObject() const;
    QObject *toolsObject() const;

    // Structure changed (called by bands); drawn on the next RecalcLayout.
    void noteStructureChanged() { m_structureDirty = true; }
    bool structureDirty() const { return m_structureDirty; }

signals:
    void toolClicked(qv::platform::Tool *tool);
    void bandOpening(qv::platform::Band *band);

private:
    friend class Internal::CommandBarView;
    void checkNewName(const QString &name) const;
    void toggleMenuBar();
    bool openMenuByMnemonic(int keyCode);
    Internal::CommandBarView *view();

    QList<Band *> m_bands;
    Band *m_pool;
    BandList *m_bandList;
    qint32 m_backColor;
    QString m_localeString;
    QFont m_font;
    bool m_fontSet = false;
    bool m_structureDirty = false;

    // Key state between a key's down and up.
    bool m_altAlone = false;
    bool m_f10Handled = false;
    int m_mnemonicDown = 0;
    bool m_menuBarActive = false;   // without a window

    std::unique_ptr<Internal::CommandBarView> m_view;
};

} // namespace qv::platform

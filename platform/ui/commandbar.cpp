/*
 * Holds a command bar's bands, a separate pool of tools and its look, reads and writes them as
 * JSON layouts, and turns key presses into tool clicks and menu-bar actions. Drawing is left to a
 * CommandBarView created on first need; without one the bar keeps the menu-bar state itself.
 * Layout reading goes through readText, readInt and readBool, which raise InvalidCall naming the
 * faulty field, and loadLayoutData builds everything before replacing what the bar holds. A view
 * already built redraws structure changes when RecalcLayout is called.
 */
#include "platform/ui/commandbar.h"

#include "platform/com/comerror.h"
#include "platform/com/componentregistry.h"
#include "platform/ui/barcollections.h"
#include "platform/ui/commandbarview.h"
#include "platform/ui/keycodes.h"
#include "platform/ui/vbcolor.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>

namespace qv::platform {

namespace {

const QString kCommandBarSource = QStringLiteral("QvMain.CommandBar");

// Every fault in layout data is raised as InvalidCall with a description of where it lies, such as
// "bands[2].tools[0]" and the key.
[[noreturn]] void raiseLayout(const QString &what)
{
    raiseError(err::InvalidCall, kCommandBarSource, QStringLiteral("工具栏布局数据无效: %1").arg(what));
}

// ---- reading ----

QString readText(const QJsonObject &o, const char *key, const QString &where)
{
    const QJsonValue v = o.value(QLatin1String(key));
    // A missing key or a JSON null reads as empty text; any other type that is not a string is an
    // error.
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isString())
        raiseLayout(QStringLiteral("%1.%2 不是文本").arg(where, QLatin1String(key)));
    return v.toString();
}

qint64 readInt(const QJsonObject &o, const char *key, qint64 fallback, const QString &where)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return fallback;
    // Accepts whole numbers from the smallest signed to the largest unsigned 32-bit value, so a
    // colour saved as unsigned, such as 4294967295, still reads; 1.5 or the text "3" raise an
    // error.
    const double d = v.toDouble(qQNaN());
    if (!v.isDouble() || d != std::floor(d) || d < -2147483648.0 || d > 4294967295.0)
        raiseLayout(QStringLiteral("%1.%2 不是整数").arg(where, QLatin1String(key)));
    return qint64(d);
}

bool readBool(const QJsonObject &o, const char *key, bool fallback, const QString &where)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return fallback;
    if (!v.isBool())
        raiseLayout(QStringLiteral("%1.%2 不是 true/false").arg(where, QLatin1String(key)));
    return v.toBool();
}

QString resolvePicture(const QString &source, const QString &baseDirectory)
{
    // Empty text, data URLs, Qt resource paths and absolute paths are kept as they are, as is
    // everything when no base directory is given; only a relative path is joined to it, e.g.
    // "icons/open.png" under "/layouts" becomes "/layouts/icons/open.png".
    if (source.isEmpty() || source.startsWith(QLatin1String("data:")) || source.startsWith(QLatin1Char(':'))
        || QFileInfo(source).isAbsolute() || baseDirectory.isEmpty())
        return source;
    return QDir(baseDirectory).filePath(source);
}

Tool *toolFromJson(const QJsonValue &value, const QString &where, const QString &baseDirectory)
{
    if (!value.isObject())
        raiseLayout(QStringLiteral("%1 不是对象").arg(where));
    const QJsonObject o = value.toObject();
    // Held in a unique_ptr until the end, so that a field raising an error part-way does not leave
    // the half-built tool behind.
    auto tool = std::make_unique<Tool>();
    tool->setName(readText(o, "name", where));
    tool->setId(int(readInt(o, "id", 0, where)));
    tool->setCaption(readText(o, "caption", where));
    tool->setDescription(readText(o, "description", where));
    tool->setChecked(readBool(o, "checked", false, where));
    tool->setTag(qint32(readInt(o, "tag", 0, where)));
    tool->setParameterText(readText(o, "parameterText", where));
    const QString picture = readText(o, "picture", where);
    // An empty picture leaves the tool's picture source untouched.
    if (!picture.isEmpty())
        tool->setPictureSource(resolvePicture(picture, baseDirectory));
    tool->setBeginGroup(readBool(o, "beginGroup", false, where));
    tool->setCategory(readText(o, "category", where));
    tool->setSubBand(readText(o, "subBand", where));
    const QString shortcut = readText(o, "shortcut", where);
    if (!shortcut.isEmpty()) {
        // Shortcuts are read as portable text such as "Ctrl+S"; text that parses to nothing, or
        // whose first key is unknown, is an error.
        const QKeySequence sequence = QKeySequence::fromString(shortcut, QKeySequence::PortableText);
        if (sequence.isEmpty() || sequence[0].key() == Qt::Key_unknown)
            raiseLayout(QStringLiteral("%1.shortcut \"%2\" 不是按键").arg(where, shortcut));
        tool->setShortcut(sequence);
    }
    // Missing flags default to enabled and visible, the others to false; missing numbers default
    // to 0, except kind, which defaults to Tool::Button.
    tool->setEnabled(readBool(o, "enabled", true, where));
    tool->setVisible(readBool(o, "visible", true, where));
    tool->setKind(int(readInt(o, "kind", Tool::Button, where)));
    tool->setPositionCode(int(readInt(o, "positionCode", 0, where)));
    tool->setLayoutCode(int(readInt(o, "layoutCode", 0, where)));
    tool->setDisplayStyle(int(readInt(o, "displayStyle", 0, where)));
    return tool.release();
}

// A band that belongs to nothing, with its tools.
Band *bandFromJson(const QJsonValue &value, const QString &where, const QString &baseDirectory)
{
    if (!value.isObject())
        raiseLayout(QStringLiteral("%1 不是对象").arg(where));
    const QJsonObject o = value.toObject();
    const qint64 type = readInt(o, "type", Band::Toolbar, where);
    // Only types from Band::Toolbar to Band::Popup are accepted; the check is made on the 64-bit
    // value, before it is narrowed to int.
    if (type < Band::Toolbar || type > Band::Popup)
        raiseLayout(QStringLiteral("%1.type = %2").arg(where).arg(type));
    auto band = std::make_unique<Band>(readText(o, "name", where), int(type), readText(o, "caption", where));
    band->setOptions(int(readInt(o, "options", 0, where)));
    band->setVisible(readBool(o, "visible", true, where));
    const QJsonValue tools = o.value(QLatin1String("tools"));
    // A missing tools key gives an empty band, while tools that are present but not an array, null
    // included, are an error.
    if (!tools.isUndefined() && !tools.isArray())
        raiseLayout(QStringLiteral("%1.tools 不是数组").arg(where));
    const QJsonArray array = tools.toArray();
    // Each tool's place in error messages carries its index, e.g. "bands[1].tools[3]".
    for (int i = 0; i < array.size(); ++i)
        band->addTool(toolFromJson(array.at(i), QStringLiteral("%1.tools[%2]").arg(where).arg(i), baseDirectory));
    return band.release();
}

// ---- writing ----

QString pictureText(const Tool *tool)
{
    // A picture source, whether a path or a data URL, is written back as it was read.
    if (!tool->pictureSource().isEmpty())
        return tool->pictureSource();
    const QIcon icon = tool->picture();
    // Rendering the icon to a pixmap needs a GUI application; without one, an icon with no source
    // text is not written.
    if (icon.isNull() || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return {};
    const QList<QSize> sizes = icon.availableSizes();
    // Takes the last of the icon's listed sizes, or 16×16 when it lists none, and embeds it as a
    // PNG data URL, which resolvePicture keeps unchanged when the layout is read.
    const QPixmap pixmap = icon.pixmap(sizes.isEmpty() ? QSize(16, 16) : sizes.constLast());
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (pixmap.isNull() || !pixmap.save(&buffer, "PNG"))
        return {};
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

QJsonObject toolToJson(const Tool *t)
{
    QJsonObject o;
    // Only the name is always written; the other fields are left out while they are empty, false,
    // zero, enabled or visible, which keeps layouts short.
    o.insert(QStringLiteral("name"), t->name());
    if (t->id())
        o.insert(QStringLiteral("id"), t->id());
    if (!t->caption().isEmpty())
        o.insert(QStringLiteral("caption"), t->caption());
    if (!t->description().isEmpty())
        o.insert(QStringLiteral("description"), t->description());
    if (t->checked())
        o.insert(QStringLiteral("checked"), true);
    if (t->tag())
        o.insert(QStringLiteral("tag"), t->tag());
    if (!t->parameterText().isEmpty())
        o.insert(QStringLiteral("parameterText"), t->parameterText());
    const QString picture = pictureText(t);
    if (!picture.isEmpty())
        o.insert(QStringLiteral("picture"), picture);
    if (t->beginGroup())
        o.insert(QStringLiteral("beginGroup"), true);
    if (!t->category().isEmpty())
        o.insert(QStringLiteral("category"), t->category());
    if (!t->subBand().isEmpty())
        o.insert(QStringLiteral("subBand"), t->subBand());
    if (!t->shortcut().isEmpty())
        o.insert(QStringLiteral("shortcut"), t->shortcut().toString(QKeySequence::PortableText));
    if (!t->enabled())
        o.insert(QStringLiteral("enabled"), false);
    if (!t->visible())
        o.insert(QStringLiteral("visible"), false);
    if (t->kind())
        o.insert(QStringLiteral("kind"), t->kind());
    if (t->positionCode())
        o.insert(QStringLiteral("positionCode"), t->positionCode());
    if (t->layoutCode())
        o.insert(QStringLiteral("layoutCode"), t->layoutCode());
    if (t->displayStyle())
        o.insert(QStringLiteral("displayStyle"), t->displayStyle());
    return o;
}

QJsonObject bandToJson(const Band *band)
{
    QJsonObject o;
    o.insert(QStringLiteral("name"), band->name());
    if (!band->caption().isEmpty())
        o.insert(QStringLiteral("caption"), band->caption());
    // The type is always written, unlike the band's other optional fields.
    o.insert(QStringLiteral("type"), band->type());
    if (band->options())
        o.insert(QStringLiteral("options"), band->options());
    if (!band->visible())
        o.insert(QStringLiteral("visible"), false);
    QJsonArray tools;
    for (const Tool *t : band->tools())
        tools.append(toolToJson(t));
    // tools is written even when empty, which addBandFromLayout relies on when it requires the
    // list.
    o.insert(QStringLiteral("tools"), tools);
    return o;
}

QJsonObject parseObject(const QByteArray &data, const QString &what)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    // The message carries the parser's error text and the offset in the data where parsing failed.
    if (error.error != QJsonParseError::NoError)
        raiseLayout(QStringLiteral("%1: %2 (位置 %3)").arg(what, error.errorString()).arg(error.offset));
    if (!doc.isObject())
        raiseLayout(QStringLiteral("%1 不是对象").arg(what));
    return doc.object();
}

// The console's command bar can be created by late-bound callers that build their own bars.
const bool kRegistered = [] {
    // Registers, during the static initialisation of this file, a factory that creates a
    // CommandBar under this name.
    ComponentRegistry::instance().registerFactory(QStringLiteral("QvMain.CommandBar"),
                                                  [] { return new CommandBar; });
    return true;
}();

} // namespace

// The pool is a Band owned by the bar but not listed in m_bands, so band lookups, shortcuts and
// mnemonics never see its tools, and saveLayout writes it separately as "pool".
CommandBar::CommandBar(QObject *parent)
    : QObject(parent), m_pool(new Band(QString(), Band::Toolbar, QString(), this)), m_bandList(new BandList(this)),
      m_backColor(kVbButtonFace)
{
    Q_UNUSED(kRegistered);
}

CommandBar::~CommandBar()
{
    // Destroys the view first, while the bands and the pool, QObject children deleted later by
    // ~QObject, still exist.
    m_view.reset();
}

Internal::CommandBarView *CommandBar::view()
{
    // Created on first use; until then the bar works without any drawing.
    if (!m_view)
        m_view = std::make_unique<Internal::CommandBarView>(this);
    return m_view.get();
}

// ---- bands ----

Band *CommandBar::band(int index) const
{
    // Unlike the lookup by name, which answers nullptr, a bad index raises SubscriptOutOfRange
    // giving the index and the band count.
    if (index < 0 || index >= m_bands.size())
        raiseError(err::SubscriptOutOfRange, kCommandBarSource,
                   QStringLiteral("下标越界: 工具栏 %1 (共 %2 个)").arg(index).arg(m_bands.size()));
    return m_bands.at(index);
}

Band *CommandBar::band(const QString &name) const
{
    const int i = indexOfBand(name);
    return i >= 0 ? m_bands.at(i) : nullptr;
}

int CommandBar::indexOfBand(const QString &name) const
{
    for (int i = 0; i < m_bands.size(); ++i) {
        // The first band whose name matches under sameName wins; -1 when none does.
        if (sameName(m_bands.at(i)->name(), name))
            return i;
    }
    return -1;
}

void CommandBar::checkNewName(const QString &name) const
{
    if (band(name))
        raiseError(err::InvalidCall, kCommandBarSource, QStringLiteral("工具栏名已经存在: %1").arg(name));
}

Band *CommandBar::addBand(const QString &name, int type, const QString &caption)
{
    checkNewName(name);
    // Checked after the name, so a duplicate name is reported even when the type is also bad.
    if (type < Band::Toolbar || type > Band::Popup)
        raiseError(err::InvalidPropertyValue, kCommandBarSource, QStringLiteral("无效的工具栏类型: %1").arg(type));
    auto *b = new Band(name, type, caption, this);
    m_bands.append(b);
    noteStructureChanged();
    return b;
}

Band *CommandBar::addBand(Band *band)
{
    if (!band)
        raiseError(err::ObjectNotSet, kCommandBarSource, QStringLiteral("对象变量未设置 (AddBand)"));
    checkNewName(band->name());
    // A band that already has a parent is cloned, leaving its owner's copy in place; an unparented
    // band is adopted as it is. The returned pointer is the one the bar holds.
    Band *own = band->parent() ? band->clone() : band;
    own->setParent(this);
    m_bands.append(own);
    noteStructureChanged();
    return own;
}

void CommandBar::removeBand(int index)
{
    Band *b = band(index);
    m_bands.removeAt(index);
    // Detached from the bar before deleteLater, so it is no longer the bar's child while its
    // deletion waits for the event loop.
    b->setParent(nullptr);
    b->deleteLater();
    noteStructureChanged();
}

void CommandBar::removeAllBands()
{
    // Always removes the last band, so no index shifts between calls.
    while (!m_bands.isEmpty())
        removeBand(int(m_bands.size()) - 1);
}

Tool *CommandBar::poolTool(const QString &name) const
{
    return m_pool->findTool(name);
}

Tool *CommandBar::addPoolTool(Tool *tool)
{
    return m_pool->addTool(tool);
}

QObject *CommandBar::bandsObject() const
{
    return m_bandList;
}

QObject *CommandBar::toolsObject() const
{
    return m_pool->toolsObject();
}

// ---- layouts ----

QByteArray CommandBar::layoutData(const QString &bandName) const
{
    const Band *b = band(bandName);
    if (!b)
        raiseError(err::InvalidCall, kCommandBarSource, QStringLiteral("没有这个工具栏: %1").arg(bandName));
    // Compact JSON of one band, in the form that addBandFromLayout reads back.
    return QJsonDocument(bandToJson(b)).toJson(QJsonDocument::Compact);
}

Band *CommandBar::addBandFromLayout(const QString &name, const QByteArray &data)
{
    // Checked before parsing, so a name already taken fails without reading the data.
    checkNewName(name);
    const QJsonObject o = parseObject(data, QStringLiteral("工具栏 %1").arg(name));
    // Layout data of a band always lists its tools (an empty list for an empty band).
    if (!o.value(QLatin1String("tools")).isArray())
        raiseLayout(QStringLiteral("工具栏 %1 的数据没有工具列表").arg(name));
    // An empty base directory leaves relative picture paths as they are written, and the name
    // given replaces the one stored in the data.
    std::unique_ptr<Band> b(bandFromJson(o, name, QString()));
    b->setName(name);
    // The band has no parent yet, so addBand adopts it rather than cloning it; its name is checked
    // there again.
    return addBand(b.release());
}

void CommandBar::loadLayout(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        raiseError(err::FileNotFound, kCommandBarSource, QStringLiteral("文件未找到: %1").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        raiseError(err::PathAccess, kCommandBarSource, QStringLiteral("无法读取文件: %1").arg(path));
    const QFileInfo info(path);
    // Relative picture paths in the file are resolved against the file's own folder.
    loadLayoutData(file.readAll(), info.absolutePath());
}

void CommandBar::loadLayoutData(const QByteArray &json, const QString &baseDirectory)
{
    const QJsonObject o = parseObject(json, QStringLiteral("布局"));
    // Read everything first, so that a fault leaves the bar as it was.
    std::vector<std::unique_ptr<Band>> bands;
    QStringList names;
    const QJsonValue bandsValue = o.value(QLatin1String("bands"));
    if (!bandsValue.isUndefined() && !bandsValue.isArray())
        raiseLayout(QStringLiteral("bands 不是数组"));
    const QJsonArray bandArray = bandsValue.toArray();
    for (int i = 0; i < bandArray.size(); ++i) {
        bands.emplace_back(bandFromJson(bandArray.at(i), QStringLiteral("bands[%1]").arg(i), baseDirectory));
        const QString name = bands.back()->name();
        // Names are compared exactly here, and a repeat raises an error before the bar is touched.
        if (names.contains(name))
            raiseLayout(QStringLiteral("工具栏名重复: %1").arg(name));
        names.append(name);
    }
    const QJsonValue poolValue = o.value(QLatin1String("pool"));
    if (!poolValue.isUndefined() && !poolValue.isArray())
        raiseLayout(QStringLiteral("pool 不是数组"));
    const QJsonArray poolArray = poolValue.toArray();
    std::vector<std::unique_ptr<Tool>> pool;
    for (int i = 0; i < poolArray.size(); ++i)
        pool.emplace_back(toolFromJson(poolArray.at(i), QStringLiteral("pool[%1]").arg(i), baseDirectory));
    // backColor defaults to kVbButtonFace, as in the constructor.
    const qint64 back = readInt(o, "backColor", kVbButtonFace, QStringLiteral("布局"));

    // Only after every band, every pool tool and the colour have been read are the old bands and
    // pool emptied and the new ones moved in.
    removeAllBands();
    m_pool->removeAll();
    for (auto &b : bands) {
        b->setParent(this);
        m_bands.append(b.release());
    }
    for (auto &t : pool)
        m_pool->addTool(t.release());
    m_backColor = qint32(back);
    noteStructureChanged();
}

QByteArray CommandBar::saveLayout() const
{
    QJsonObject o;
    // Written as unsigned, e.g. -1 as 4294967295; readInt accepts that value, and the qint32
    // conversion on loading gives -1 back.
    o.insert(QStringLiteral("backColor"), qint64(quint32(m_backColor)));
    QJsonArray bands;
    for (const Band *b : m_bands)
        bands.append(bandToJson(b));
    o.insert(QStringLiteral("bands"), bands);
    QJsonArray pool;
    for (const Tool *t : m_pool->tools())
        pool.append(toolToJson(t));
    o.insert(QStringLiteral("pool"), pool);
    // Whole layouts are indented, unlike the compact data of a single band.
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

// ---- look ----

void CommandBar::setBackColor(qint32 color)
{
    m_backColor = color;
    noteStructureChanged();
}

QColor CommandBar::backQColor() const
{
    return colorFromVb(m_backColor);
}

QFont CommandBar::font() const
{
    return m_font;
}

void CommandBar::setFont(const QFont &font)
{
    m_font = font;
    // Records that a font has been set explicitly.
    m_fontSet = true;
    noteStructureChanged();
}

void CommandBar::setFontName(const QString &name)
{
    QFont f = m_font;
    // setFontName and setFontSize change one attribute of the current font and go through setFont.
    f.setFamilies({name});
    setFont(f);
}

void CommandBar::setFontSize(double size)
{
    // Sizes must lie in (0, 1000]; NaN fails the first test as well.
    if (!(size > 0) || size > 1000)
        raiseError(err::InvalidPropertyValue, kCommandBarSource, QStringLiteral("无效的字号: %1").arg(size));
    QFont f = m_font;
    f.setPointSizeF(size);
    setFont(f);
}

void CommandBar::RecalcLayout()
{
    // Property changes of tools are drawn as they happen: only a changed structure is drawn anew.
    if (m_view && m_structureDirty)
        m_view->rebuild();
    // Cleared whether or not a view exists, so changes made before any view is created never cause
    // a rebuild later.
    m_structureDirty = false;
}

// ---- events ----

void CommandBar::fireClick(Tool *tool)
{
    // A null tool emits nothing.
    if (tool)
        emit toolClicked(tool);
}

void CommandBar::fireBandOpening(Band *band)
{
    if (band)
        emit bandOpening(band);
}

// ---- keys ----

Tool *CommandBar::shortcutTool(int keyCode, int shift) const
{
    // Only the Shift, Ctrl and Alt bits count, so other bits in shift do not stop a match; key
    // code 0 never matches.
    const keys::KeyState wanted{keyCode, shift & (keys::ShiftBit | keys::CtrlBit | keys::AltBit)};
    if (wanted.keyCode == 0)
        return nullptr;
    for (const Band *b : m_bands) {
        for (Tool *t : b->tools()) {
            // Hidden or disabled tools never answer a shortcut, and neither do pool tools; the
            // first match in band order wins.
            if (!t->visible() || !t->enabled() || t->shortcut().isEmpty())
                continue;
            if (keys::fromKeySequence(t->shortcut()) == wanted)
                return t;
        }
    }
    return nullptr;
}

bool CommandBar::processKeyDown(int &keyCode, int &shift)
{
    const int vk = keyCode;
    // Only the low three bits of shift are used.
    const int sh = shift & 7;
    if (vk == keys::VkMenu) {
        // Alt pressed alone is remembered; any other key before Alt is released clears it, so
        // Alt+F does not toggle the menu bar when Alt is released.
        m_altAlone = true;
        return false;
    }
    // Shift and Ctrl on their own neither clear the Alt flag nor do anything else.
    if (vk == keys::VkShift || vk == keys::VkControl)
        return false;
    m_altAlone = false;
    // A tool's shortcut takes precedence over F10 and over mnemonics.
    if (Tool *t = shortcutTool(vk, sh)) {
        fireClick(t);
        return true;
    }
    if (vk == keys::VkF10 && sh == 0) {
        toggleMenuBar();
        // Marks the press as handled so that the matching key-up does not toggle the menu bar
        // back.
        m_f10Handled = true;
        return true;
    }
    const bool letterOrDigit = (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9');
    if (sh == keys::AltBit && letterOrDigit && openMenuByMnemonic(vk)) {
        // Remembered so that the key-up of the same letter is swallowed rather than opening the
        // menu a second time.
        m_mnemonicDown = vk;
        return true;
    }
    return false;
}

bool CommandBar::processKeyUp(int &keyCode, int &shift)
{
    const int vk = keyCode;
    const int sh = shift & 7;
    if (vk == keys::VkF10) {
        // Consumes the F10 release that follows a press which already toggled the menu bar.
        if (m_f10Handled) {
            m_f10Handled = false;
            return true;
        }
        if (sh != 0)
            return false;
        // Without a handled press, an unmodified F10 release toggles the menu bar itself.
        toggleMenuBar();
        return true;
    }
    if (vk == keys::VkMenu) {
        const bool alone = m_altAlone;
        m_altAlone = false;
        // The menu bar toggles only when Alt is pressed and released with no other key in between.
        if (alone)
            toggleMenuBar();
        return alone;
    }
    const bool letterOrDigit = (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9');
    if (sh == keys::AltBit && letterOrDigit) {
        if (m_mnemonicDown == vk) {
            m_mnemonicDown = 0;
            return true;
        }
        // An Alt+letter release with no matching handled press tries the mnemonic here instead.
        return openMenuByMnemonic(vk);
    }
    return false;
}

bool CommandBar::isMenuBarActive() const
{
    // With a view attached to a window the view holds the state; otherwise the bar keeps it
    // itself, so keys still work without a display.
    if (m_view && m_view->window())
        return m_view->isMenuBarActive();
    return m_menuBarActive;
}

void CommandBar::toggleMenuBar()
{
    if (m_view && m_view->window()) {
        m_view->setMenuBarActive(!m_view->isMenuBarActive());
        return;
    }
    m_menuBarActive = !m_menuBarActive;
}

bool CommandBar::openMenuByMnemonic(int keyCode)
{
    // The menu-bar tool whose caption has "&" before the key's letter.
    const QChar letter = QChar(keyCode);
    for (const Band *b : m_bands) {
        if (b->type() != Band::MenuBar || !b->visible())
            continue;
        for (Tool *t : b->tools()) {
            if (!t->visible() || !t->enabled())
                continue;
            const QString caption = t->caption();
            for (qsizetype i = caption.indexOf(QLatin1Char('&')); i >= 0 && i + 1 < caption.size();
                 i = caption.indexOf(QLatin1Char('&'), i + 2)) {
                // "&&" is a literal ampersand and is stepped over: in "Save && E&xit" the pair is
                // skipped and "&x" then matches Alt+X.
                if (caption.at(i + 1) == QLatin1Char('&'))
                    continue;
                // keyCode arrives only as A–Z or 0–9 from the key handlers, so the caption's
                // letter is upper-cased before comparing; a digit is left unchanged.
                if (caption.at(i + 1).toUpper() == letter) {
                    // Without a window the menu bar is only marked active.
                    if (m_view && m_view->window())
                        m_view->openMenuOf(t);
                    else
                        m_menuBarActive = true;
                    return true;
                }
                // Only the first real mnemonic of a caption counts; otherwise the search moves on
                // to the next tool.
                break;
            }
        }
    }
    return false;
}

// ---- drawing ----

void CommandBar::attach(QMainWindow *window)
{
    view()->attach(window);
    // The flag is cleared so that RecalcLayout does not rebuild for changes made before attaching.
    m_structureDirty = false;
}

QMainWindow *CommandBar::window() const
{
    return m_view ? m_view->window() : nullptr;
}

QToolBar *CommandBar::createToolBarWidget(QWidget *parent)
{
    // Drawn as the bar stands now; anything not yet drawn elsewhere follows on RecalcLayout.
    return view()->createToolBar(parent);
}

QMenu *CommandBar::menuOfBand(const QString &bandName) const
{
    // Does not create a view, and answers nullptr until one exists.
    return m_view ? m_view->menuOfBand(bandName) : nullptr;
}

QToolBar *CommandBar::toolBarOfBand(const QString &bandName) const
{
    return m_view ? m_view->toolBarOfBand(bandName) : nullptr;
}

} // namespace qv::platform

#include "moc_commandbar.cpp"

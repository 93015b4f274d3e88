/*
 * Band keeps an ordered list of tools, each a QObject child of the band, and reports every change
 * to its structure by notifying its CommandBar, when the parent is one, and by emitting changed().
 * Setters return early on an unchanged value, so they emit nothing. Insertion takes over a tool
 * that has no parent and clones one that has. Removal clears the tool's parent and schedules its
 * deletion. Bad indexes, types and clashing names are reported through raiseError.
 */
#include "platform/ui/band.h"

#include "platform/com/comerror.h"
#include "platform/ui/barcollections.h"
#include "platform/ui/commandbar.h"

namespace qv::platform {

namespace {
const QString kBandSource = QStringLiteral("QvMain.CommandBar");
}

Band::Band(QObject *parent) : QObject(parent), m_toolList(new ToolList(this)) {}

Band::Band(const QString &name, int type, const QString &caption, QObject *parent)
    : QObject(parent), m_name(name), m_caption(caption), m_type(type), m_toolList(new ToolList(this))
{
}

Band::~Band() = default;

Band *Band::clone() const
{
    // The copy has no parent, and each tool is cloned and reparented to it, so no tool is shared
    // with this band.
    auto *copy = new Band(m_name, m_type, m_caption);
    copy->m_options = m_options;
    copy->m_visible = m_visible;
    for (const Tool *t : m_tools) {
        Tool *c = t->clone();
        c->setParent(copy);
        copy->m_tools.append(c);
    }
    return copy;
}

CommandBar *Band::bar() const
{
    return qobject_cast<CommandBar *>(parent());
}

void Band::structureChanged()
{
    if (CommandBar *b = bar())
        b->noteStructureChanged();
    emit changed();
}

void Band::setName(const QString &name)
{
    if (m_name == name)
        return;
    // The bar's pool band is exempt from the clash check, and a match that is this band itself is
    // no clash.
    if (CommandBar *b = bar(); b && b->pool() != this && b->band(name) && b->band(name) != this)
        raiseError(err::InvalidCall, kBandSource, QStringLiteral("工具栏名已经存在: %1").arg(name));
    m_name = name;
    structureChanged();
}

void Band::setCaption(const QString &caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    structureChanged();
}

void Band::setType(int type)
{
    // Only 0, 1 and 2 (Toolbar, MenuBar, Popup) are accepted.
    if (type < Toolbar || type > Popup)
        raiseError(err::InvalidPropertyValue, kBandSource, QStringLiteral("无效的工具栏类型: %1").arg(type));
    if (m_type == type)
        return;
    m_type = type;
    structureChanged();
}

void Band::setOptions(int options)
{
    if (m_options == options)
        return;
    m_options = options;
    structureChanged();
}

void Band::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    structureChanged();
}

void Band::checkIndex(int index, int max) const
{
    if (index < 0 || index > max)
        raiseError(err::SubscriptOutOfRange, kBandSource,
                   QStringLiteral("下标越界: 工具 %1 (工具栏 %2 共 %3 个工具)").arg(index).arg(m_name).arg(count()));
}

Tool *Band::tool(int index) const
{
    // The valid range is 0..count-1, so on an empty band every index fails.
    checkIndex(index, count() - 1);
    return m_tools.at(index);
}

Tool *Band::addTool(Tool *tool)
{
    return insertTool(count(), tool);
}

Tool *Band::addTool(const QString &name, int id)
{
    return insertTool(count(), new Tool(name, id));
}

Tool *Band::insertTool(int index, Tool *tool)
{
    if (!tool)
        raiseError(err::ObjectNotSet, kBandSource, QStringLiteral("对象变量未设置 (InsertTool)"));
    // Insertion also accepts count itself, to append: with 3 tools, indexes 0..3 pass.
    checkIndex(index, count());
    // A tool that already has an owner is cloned, so that owner keeps its own tool.
    Tool *own = tool->parent() ? tool->clone() : tool;
    own->setParent(this);
    m_tools.insert(index, own);
    structureChanged();
    return own;
}

Tool *Band::takeTool(int index)
{
    checkIndex(index, count() - 1);
    Tool *t = m_tools.takeAt(index);
    // Clearing the parent means the band's destruction no longer deletes the tool handed out.
    t->setParent(nullptr);
    structureChanged();
    return t;
}

void Band::removeTool(int index)
{
    takeTool(index)->deleteLater();
}

void Band::removeAll()
{
    if (m_tools.isEmpty())
        return;
    // Emptying the list first lets a single structureChanged cover every tool removed.
    const QList<Tool *> tools = m_tools;
    m_tools.clear();
    for (Tool *t : tools) {
        t->setParent(nullptr);
        t->deleteLater();
    }
    structureChanged();
}

Tool *Band::findTool(const QString &name) const
{
    const int i = indexOf(name);
    return i >= 0 ? m_tools.at(i) : nullptr;
}

int Band::indexOf(const QString &name) const
{
    for (int i = 0; i < m_tools.size(); ++i) {
        // With duplicate names, the first match in index order wins.
        if (sameName(m_tools.at(i)->name(), name))
            return i;
    }
    return -1;
}

int Band::indexOf(const Tool *tool) const
{
    return int(m_tools.indexOf(const_cast<Tool *>(tool)));
}

QObject *Band::toolsObject() const
{
    return m_toolList;
}

} // namespace qv::platform

#include "moc_band.cpp"

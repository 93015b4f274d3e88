/*
 * Lets late-bound callers reach a command bar's bands and a band's tools through ToolList and
 * BandList, which forward to Band and CommandBar after turning an index or a name into a position.
 * A number outside the count, or a name that matches nothing, raises SubscriptOutOfRange with the
 * key in its message, before anything is read or removed.
 */
#include "platform/ui/barcollections.h"

#include "platform/com/comerror.h"
#include "platform/ui/band.h"
#include "platform/ui/commandbar.h"

namespace qv::platform {

namespace {

const QString kBarCollectionsSource = QStringLiteral("QvMain.CommandBar");

[[noreturn]] void raiseMissing(const QVariant &key)
{
    raiseError(err::SubscriptOutOfRange, kBarCollectionsSource, QStringLiteral("下标越界: %1").arg(key.toString()));
}

} // namespace

// Only numeric types count as an index: a string holding digits, such as "2", is looked up as a
// name, not as position 2.
bool isIndexVariant(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// ---- ToolList ----

ToolList::ToolList(Band *band) : QObject(band), m_band(band) {}

int ToolList::count() const
{
    return m_band->count();
}

int ToolList::indexOf(const QVariant &indexOrName) const
{
    if (isIndexVariant(indexOrName)) {
        const int i = indexOrName.toInt();
        // Checked here so that Item and Remove never pass an out-of-range position on to the band.
        if (i < 0 || i >= m_band->count())
            raiseMissing(indexOrName);
        return i;
    }
    const int i = m_band->indexOf(indexOrName.toString());
    if (i < 0)
        raiseMissing(indexOrName);
    return i;
}

Tool *ToolList::Item(const QVariant &indexOrName) const
{
    return m_band->tool(indexOf(indexOrName));
}

Tool *ToolList::Add(int id, const QString &name)
{
    // Add and Insert pass straight through; any check on their arguments is the band's own.
    return m_band->addTool(name, id);
}

Tool *ToolList::Insert(int index, Tool *tool)
{
    return m_band->insertTool(index, tool);
}

void ToolList::Remove(const QVariant &indexOrName)
{
    m_band->removeTool(indexOf(indexOrName));
}

// ---- BandList ----

BandList::BandList(CommandBar *bar) : QObject(bar), m_bar(bar) {}

int BandList::count() const
{
    return m_bar->bandCount();
}

int BandList::indexOf(const QVariant &indexOrName) const
{
    if (isIndexVariant(indexOrName)) {
        const int i = indexOrName.toInt();
        // Same rule as ToolList::indexOf, against the bar's band count.
        if (i < 0 || i >= m_bar->bandCount())
            raiseMissing(indexOrName);
        return i;
    }
    const int i = m_bar->indexOfBand(indexOrName.toString());
    if (i < 0)
        raiseMissing(indexOrName);
    return i;
}

Band *BandList::Item(const QVariant &indexOrName) const
{
    return m_bar->band(indexOf(indexOrName));
}

Band *BandList::Add(const QString &name)
{
    return m_bar->addBand(name);
}

void BandList::Remove(const QVariant &indexOrName)
{
    m_bar->removeBand(indexOf(indexOrName));
}

} // namespace qv::platform

#include "moc_barcollections.cpp"

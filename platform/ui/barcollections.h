// The collections through which late-bound callers walk a command bar: its bands, and the tools
// of a band or of the bar's pool. Items by 0-based index or by name.
#pragma once

#include <QObject>
#include <QVariant>

namespace qv::platform {

class Band;
class CommandBar;
class Tool;

Q_MOC_INCLUDE("platform/ui/band.h")
Q_MOC_INCLUDE("platform/ui/commandbar.h")

class ToolList : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Count READ count)
public:
    explicit ToolList(Band *band);
    int count() const;
    // By index (a number) or by name (a text); ComError 9 when there is none.
    Q_INVOKABLE qv::platform::Tool *Item(const QVariant &indexOrName) const;
    Q_INVOKABLE qv::platform::Tool *Add(int id, const QString &name);
    Q_INVOKABLE qv::platform::Tool *Insert(int index, qv::platform::Tool *tool);
    Q_INVOKABLE void Remove(const QVariant &indexOrName);

private:
    int indexOf(const QVariant &indexOrName) const;
    Band *m_band;
};

class BandList : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Count READ count)
public:
    explicit BandList(CommandBar *bar);
    int count() const;
    Q_INVOKABLE qv::platform::Band *Item(const QVariant &indexOrName) const;
    Q_INVOKABLE qv::platform::Band *Add(const QString &name);
    Q_INVOKABLE void Remove(const QVariant &indexOrName);

private:
    int indexOf(const QVariant &indexOrName) const;
    CommandBar *m_bar;
};

// Whether a variant addresses by number (as opposed to by name).
bool isIndexVariant(const QVariant &value);

} // namespace qv::platform

// A band of the menu and toolbar control: a plain toolbar, the menu bar, or a popup menu, holding
// an ordered list of tools addressed by a 0-based index.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "platform/ui/tool.h"

namespace qv::platform {

// Band and tool names are matched without regard to letter case, everywhere.
inline bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

class CommandBar;
class ToolList;

class Band : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ name WRITE setName)
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    // 0 plain toolbar, 1 menu bar, 2 popup menu.
    Q_PROPERTY(int Type READ type WRITE setType)
    // Layout option bits (0x40, 0x200, ...), kept with the band.
    Q_PROPERTY(int Options READ options WRITE setOptions)
    Q_PROPERTY(bool Visible READ visible WRITE setVisible)
    Q_PROPERTY(int Count READ count)
    // The tools as a collection: Count, Item(index or name), Add, Insert, Remove.
    Q_PROPERTY(QObject *Tools READ toolsObject CONSTANT)

public:
    enum Types { Toolbar = 0, MenuBar = 1, Popup = 2 };

    explicit Band(QObject *parent = nullptr);
    Band(const QString &name, int type, const QString &caption = {}, QObject *parent = nullptr);
    ~Band() override;

    // A copy of the band and its tools, belonging to nothing.
    Q_INVOKABLE qv::platform::Band *clone() const;
    CommandBar *bar() const;

    QString name() const { return m_name; }
    void setName(const QString &name);
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    int type() const { return m_type; }
    void setType(int type);
    int options() const { return m_options; }
    void setOptions(int options);
    bool visible() const { return m_visible; }
    void setVisible(bool visible);

    // Tools by 0-based index; ComError 9 outside 0..count-1.
    Q_INVOKABLE int count() const { return int(m_tools.size()); }
    Q_INVOKABLE qv::platform::Tool *tool(int index) const;
    QList<Tool *> tools() const { return m_tools; }
    // Adds at the end / inserts before index (0..count). A tool that belongs to nothing is taken
    // over; a tool of another band, bar or owner is copied. Returns the tool now in the band.
    Q_INVOKABLE qv::platform::Tool *addTool(qv::platform::Tool *tool);
    Q_INVOKABLE qv::platform::Tool *addTool(const QString &name, int id);
    Q_INVOKABLE qv::platform::Tool *insertTool(int index, qv::platform::Tool *tool);
    // Removes a tool; it is deleted once control returns to the event loop, so a click handler
    // may still read the tool it was given.
    Q_INVOKABLE void removeTool(int index);
    // Removes a tool and hands it over (belonging to nothing).
    Tool *takeTool(int index);
    Q_INVOKABLE void removeAll();
    // The first tool of the name (letter case does not count), null when none.
    Q_INVOKABLE qv::platform::Tool *findTool(const QString &name) const;
    Q_INVOKABLE int indexOf(const QString &name) const;
    int indexOf(const Tool *tool) const;

    QObject *toolsObject() const;

signals:
    void changed();

private:
    void checkIndex(int index, int max) const;
    void structureChanged();

    QString m_name;
    QString m_caption;
    int m_type = Toolbar;
    int m_options = 0;
    bool m_visible = true;
    QList<Tool *> m_tools;
    ToolList *m_toolList;
};

} // namespace qv::platform

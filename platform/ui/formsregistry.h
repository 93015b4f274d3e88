// The program's loaded forms in the order they were loaded, hidden ones included: the list that
// the console walks as "the open forms in the order of the forms collection" (window list,
// search for a child window, closing all children). A form leaves the list when it is destroyed.
#pragma once

#include <QList>
#include <QObject>
#include <QWidget>

namespace qv::platform {

class FormsRegistry : public QObject
{
    Q_OBJECT
public:
    static FormsRegistry &instance();

    // Appends a form; a form already listed keeps its place. Null is ignored.
    void add(QWidget *form);
    // Removes a form (unloading without destroying it).
    void remove(QWidget *form);
    bool contains(const QWidget *form) const;

    // The forms in load order.
    QList<QWidget *> forms() const;
    int count() const { return int(m_forms.size()); }
    // 0-based; null outside 0..count-1.
    QWidget *form(int index) const;
    int indexOf(const QWidget *form) const;

signals:
    void formAdded(QWidget *form);
    void formRemoved(QObject *form);

private:
    FormsRegistry() = default;
    void forget(QObject *form);

    QList<QObject *> m_forms;
};

} // namespace qv::platform

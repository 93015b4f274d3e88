/*
 * Keeps the registry's ordered list of forms in step with the widgets' lifetimes. add connects
 * each form's destroyed signal to forget, so a destroyed form drops out by itself; remove
 * disconnects that signal and then goes through the same forget, so formRemoved is emitted once
 * either way. Entries are held as QObject pointers because destroyed arrives after the QWidget
 * part is gone.
 */
#include "platform/ui/formsregistry.h"

namespace qv::platform {

FormsRegistry &FormsRegistry::instance()
{
    // Never deleted, so forms destroyed during shutdown still reach a live registry.
    static FormsRegistry *registry = new FormsRegistry;   // lives as long as the process
    return *registry;
}

void FormsRegistry::add(QWidget *form)
{
    // A duplicate would get a second destroyed connection and a second place in the list.
    if (!form || m_forms.contains(form))
        return;
    m_forms.append(form);
    connect(form, &QObject::destroyed, this, &FormsRegistry::forget);
    emit formAdded(form);
}

void FormsRegistry::remove(QWidget *form)
{
    if (!form || !m_forms.contains(form))
        return;
    // Without the disconnect, a removed form's later destruction would still call forget.
    disconnect(form, &QObject::destroyed, this, &FormsRegistry::forget);
    forget(form);
}

void FormsRegistry::forget(QObject *form)
{
    if (m_forms.removeAll(form) > 0)
        emit formRemoved(form);
}

bool FormsRegistry::contains(const QWidget *form) const
{
    return indexOf(form) >= 0;
}

QList<QWidget *> FormsRegistry::forms() const
{
    QList<QWidget *> result;
    result.reserve(m_forms.size());
    // The list only ever holds widgets that are alive: each leaves it from its destroyed signal.
    for (QObject *form : m_forms)
        result.append(static_cast<QWidget *>(form));
    return result;
}

QWidget *FormsRegistry::form(int index) const
{
    if (index < 0 || index >= m_forms.size())
        return nullptr;
    return static_cast<QWidget *>(m_forms.at(index));
}

int FormsRegistry::indexOf(const QWidget *form) const
{
    for (int i = 0; i < m_forms.size(); ++i) {
        if (m_forms.at(i) == form)
            return i;
    }
    return -1;
}

} // namespace qv::platform

#include "moc_formsregistry.cpp"

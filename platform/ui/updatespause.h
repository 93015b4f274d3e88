// Holds a widget's drawing off while it is rebuilt, and gives back only what it took: a widget that
// draws nothing already (its own choice or one inherited from a parent) is left untouched, so an
// inherited state is never stored as the widget's own.
#pragma once

#include <QPointer>
#include <QWidget>

namespace qv::platform {

class UpdatesPause
{
public:
    explicit UpdatesPause(QWidget *widget) : m_widget(widget && widget->updatesEnabled() ? widget : nullptr)
    {
        if (m_widget)
            m_widget->setUpdatesEnabled(false);
    }
    ~UpdatesPause() { release(); }
    UpdatesPause(const UpdatesPause &) = delete;
    UpdatesPause &operator=(const UpdatesPause &) = delete;

    // Drawing resumes now (and the widget is redrawn) rather than at the end of the scope.
    void release()
    {
        if (m_widget)
            m_widget->setUpdatesEnabled(true);
        m_widget = nullptr;
    }

private:
    QPointer<QWidget> m_widget;
};

} // namespace qv::platform

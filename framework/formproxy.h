// The form proxy handed to a hosted control: the control writes its caption, icon, status text and
// toolbar into it, and the proxy tells the window which property changed. The main window passes
// band events and clicks on the control's merged tools back through it.
#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>

namespace qv::framework {

class ThisForm : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(QObject *ToolBar READ toolBar WRITE setToolBar)
    Q_PROPERTY(QString StatusString READ statusString WRITE setStatusString)
    Q_PROPERTY(QIcon Icon READ icon WRITE setIcon)
public:
    explicit ThisForm(QObject *parent = nullptr) : QObject(parent) {}

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    QObject *toolBar() const { return m_toolBar; }
    void setToolBar(QObject *toolBar);
    QString statusString() const { return m_statusString; }
    void setStatusString(const QString &text);
    QIcon icon() const { return m_icon; }
    void setIcon(const QIcon &icon);

    // Clears ToolBar and Icon without telling anyone (the window unloading).
    void clearForUnload();

    // A band of the main window's bar is opening while this window is active; the control may
    // replace the band.
    Q_INVOKABLE void FireBandEvent(QObject *band);
    // A click on one of the control's tools merged into the main window's bar.
    Q_INVOKABLE void FireToolBarClick(QObject *tool);

    // Lets a control tell the window of a change it made to a property without its setter.
    Q_INVOKABLE void NotifyPropertyChanged(const QString &name) { emit PropertyChanged(name); }

signals:
    void PropertyChanged(const QString &PropName);
    void ToolBarClick(QObject *Tool, bool *bUse);
    void BandEvent(QObject *band);

private:
    QString m_caption;
    QPointer<QObject> m_toolBar;
    QString m_statusString;
    QIcon m_icon;
};

} // namespace qv::framework

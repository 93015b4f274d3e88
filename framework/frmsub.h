// The child window of the main window that hosts one control of a suite component: it creates the
// control by ProgID, runs the optional listener handshake, shows the control with the window's form
// proxy, writes the operation log for the base-data windows, and then forwards activation, keys and
// closing to the control and turns the proxy's reports into caption, icon, status text and toolbar.
#pragma once

#include "framework/formproxy.h"
#include "platform/com/comptr.h"

#include <QMdiSubWindow>
#include <QPointer>

namespace qv::platform {
class IEventListener;
}

namespace qv::framework {

// The control's container: shows, focuses and sizes the control; its Object is the control itself.
class ControlContainer : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QObject *Object READ object)
public:
    ControlContainer(QWidget *control, QWidget *parent);
    QObject *object() const { return m_control; }
    QWidget *control() const { return m_control; }

private:
    QPointer<QWidget> m_control;
};

// Why a hosted window is asked to close: the unload mode its control gets with "QueryUnload".
enum UnloadMode {
    UnloadByCloseBox = 0,   // the user, through the window's close box
    UnloadByCode = 1,       // the program: the control's close tool, a refresh of the environment
    UnloadByMainWindow = 4, // the main window is closing
};

class frmSub : public QMdiSubWindow
{
    Q_OBJECT
    Q_PROPERTY(QString SubAppObjectName READ subAppObjectName WRITE setSubAppObjectName)
    Q_PROPERTY(QObject *SubAppObject READ subAppObject)
    Q_PROPERTY(QString SystemName READ systemName WRITE setSystemName)
    Q_PROPERTY(QObject *ThisForm READ thisFormObject)
    Q_PROPERTY(QString Tag READ tag WRITE setTag)
public:
    explicit frmSub(QWidget *parent = nullptr);
    ~frmSub() override;

    QString subAppObjectName() const { return m_subAppObjectName; }
    void setSubAppObjectName(const QString &name) { m_subAppObjectName = name; }
    ControlContainer *subAppObject() const { return m_container; }
    QString systemName() const { return m_systemName; }
    void setSystemName(const QString &name) { m_systemName = name; }
    ThisForm *thisForm() const { return m_thisForm; }
    QObject *thisFormObject() const { return m_thisForm; }
    QString tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }
    // The hosted control's own object (null before it is added or after unload).
    QObject *hostedObject() const;
    bool isLoaded() const { return m_loaded; }

    Q_INVOKABLE QString GetLocalMachineName();
    Q_INVOKABLE QString getLocalIPAddress();
    // Loads the component; True when it was shown. A refusal or failure closes the window.
    Q_INVOKABLE bool LoadSubApp(const QString &sProgID, const QString &Caption = QString(), bool bRefresh = false,
                                QObject *oEventListener = nullptr);
    Q_INVOKABLE qint32 KeyCodeToShotKey(qint16 KeyCode, qint16 Shift);

    // Window handlers, called by the main window and by the toolkit's events.
    void Form_Load();
    void Form_Activate();
    void Form_Deactivate();
    // The control may keep the window open (cancel).
    void Form_QueryUnload(bool &cancel, int unloadMode);
    void Form_Resize();
    void Form_Unload();
    void Form_KeyDown(int &keyCode, int &shift);
    void Form_KeyUp(int &keyCode, int &shift);

    // Closes the window at once, without asking the control (refusals and failed loads).
    void forceClose();
    // Asks the control, with that unload mode, and closes the window unless it refuses.
    bool closeWithMode(UnloadMode mode);

    QSize sizeHint() const override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ThisForm_PropertyChanged(const QString &propName);
    void ThisForm_ToolBarClick(QObject *tool, bool *bUse);
    bool isActiveChild() const;
    void writeOperationLog(const QString &caption, int kind);
    void renameMenuBands(QObject *toolBar);

    QString m_subAppObjectName;
    QPointer<ControlContainer> m_container;
    QString m_systemName;
    QPointer<ThisForm> m_thisForm;
    QString m_tag;
    platform::ComPtr m_control;
    platform::ComPtr m_logServer;
    QPointer<QObject> m_eventListenerObject;
    platform::IEventListener *m_EventListener = nullptr;
    bool m_bFirstShow = false;
    QString m_SubID;
    bool m_loaded = false;
    bool m_unloaded = false;
    bool m_forceClose = false;
    UnloadMode m_closeMode = UnloadByCloseBox;
};

// The number of a menu shortcut key (key code and VB shift state); 0 for keys without one.
qint32 keyCodeToShortcutNumber(int keyCode, int shift);

} // namespace qv::framework

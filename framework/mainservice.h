// The console's public automation class: the door through which the suite's components and other
// programs use the running console (host a control in a child window, launch a function, find an
// open window, refresh, reach the cache, timer service, menu bar and status bar, start the console).
// Every instance works on the same program-wide state.
#pragma once

#include "platform/com/comptr.h"

#include <QObject>
#include <QVariantMap>

namespace qv::platform {
class Dictionary;
}

namespace qv::framework {

class frmSub;

extern platform::ComPtr gTimerService;
extern qint32 gTimerID;

class QVMainService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *Cache READ cache)
    Q_PROPERTY(QObject *TimerService READ timerService)
    Q_PROPERTY(QObject *ActiveBar READ activeBar)
    Q_PROPERTY(QObject *StatusBar READ statusBar)
public:
    explicit QVMainService(QObject *parent = nullptr);

    // The hosted control's own object, or null when no window could be opened.
    Q_INVOKABLE QObject *ShowForm(const QString &SystemName, const QString &sCtrlProgID, const QString &sFormID = QString(),
                                  bool bGlobal = false, const QString &sTitle = QString(), bool bRefresh = true,
                                  QObject *oEvnt = nullptr);
    // Launches a function component; errors are reported, never raised.
    Q_INVOKABLE void DoCallFunc(const QString &sProgID, qv::platform::Dictionary *dct);
    Q_INVOKABLE QObject *ExistsSubControl(const QString &FormName, bool bActivateForm = true);
    Q_INVOKABLE void Refresh(bool bReLogin = true);
    Q_INVOKABLE void EnterQVApp(qv::platform::Dictionary *dictLoginInfo);

    // A new cache facade at call level 0, owned by the caller.
    QObject *cache();
    QObject *timerService();
    QObject *activeBar();
    QObject *statusBar();

    frmSub *FindSubForm(const QString &id) const;

private:
    void ActivateForm(QWidget *window);
    bool IsSubSysEntered(const QString &name);
    void AddSubSysEntered(const QString &name);
};

} // namespace qv::framework

// The login service object published to components as "QAVLogin": it registers running functions
// with the suite's network task locks for this session and workstation. And clsMain, the public
// class that opens the product's web portal.
#pragma once

#include <QDBusContext>
#include <QObject>
#include <QVariant>

namespace qv::framework {

class QVLoginHelper : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.quorvel.QAVZOLTRptMain.QVLoginHelper")
public:
    explicit QVLoginHelper(QObject *parent = nullptr) : QObject(parent) {}

    // The task id, 0 on failure (reported). The caller's station is replaced by this workstation's key.
    Q_INVOKABLE qint32 TaskExec(qint32 lSubSysID, const QString &cFuncId, const QString &cStation, qint16 iLockType,
                                qint16 iYear = 0, qint16 iPeriod = 0, const QVariant &lRowID = QVariant());
    Q_INVOKABLE bool CommitTask(qint32 lTaskID);
    Q_INVOKABLE bool KillTaskByUserID();

public Q_SLOTS:
    // Bus forms of the three members (a row id of -1 means none), served one bus call at a time.
    // Texts far beyond the suite's are refused to the bus client (automationbus.h).
    Q_SCRIPTABLE int BusTaskExec(int lSubSysID, const QString &cFuncId, int iLockType, int iYear, int iPeriod,
                                 const QString &lRowID);
    Q_SCRIPTABLE bool BusCommitTask(int lTaskID);
    Q_SCRIPTABLE bool BusKillTaskByUserID();
};

class clsMain : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.quorvel.QAVZOLTRptMain.clsMain")
public:
    explicit clsMain(QObject *parent = nullptr) : QObject(parent) {}

public Q_SLOTS:
    // 0: the portal's home page; 1: its login page with the portal user and company; always False.
    Q_SCRIPTABLE bool LoginQavInternet(qint16 Index);
};

// The address LoginQavInternet opens for an index ("" for any index but 0 and 1).
QString portalAddressFor(int index);

} // namespace qv::framework

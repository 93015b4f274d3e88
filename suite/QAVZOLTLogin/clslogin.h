// The edition's login component, "QAVZOLTLogin.clsLogin": a straight login from the login record
// that the console wrote into the registry, or a login through its dialog. After a login its
// properties describe the session that the console publishes.
#pragma once

#include "platform/com/componentplugin.h"

namespace qv::suite {

struct AcctLogin;

class ClsLogin : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString UserName READ userName)
    Q_PROPERTY(QString PropsString READ propsString)
    Q_PROPERTY(int LogStatus READ logStatus)
    Q_PROPERTY(QString AcctName READ acctName)
    Q_PROPERTY(QString AcctType READ acctType)
    Q_PROPERTY(QString SetupType READ setupType)
    Q_PROPERTY(int AcctID READ acctId)
    Q_PROPERTY(QString UUID READ uuid)
    Q_PROPERTY(QString IP READ ip)
    Q_PROPERTY(QString MachineName READ machineName)
public:
    // Logs in with this workstation's login record for the account set. False when there is no
    // record or the account set, user or password is refused; ComError when the catalogue or the
    // account set cannot be read. acctID keeps the account set's id.
    Q_INVOKABLE bool LoginStraight(const QString &subSystem, const QString &caller, qint32 &acctID);

    // The login dialog, modal: -1 when the user logged in, 0 when the dialog was cancelled (or
    // showDialog is False: this component has no other way to log in). ComError when the
    // account-set catalogue cannot be read.
    Q_INVOKABLE int Login(const QString &subSystem, const QString &caller, bool &showDialog);

    QString userName() const { return m_userName; }
    QString propsString() const { return m_propsString; }
    int logStatus() const { return m_logStatus; }
    QString acctName() const { return m_acctName; }
    QString acctType() const { return m_acctType; }
    QString setupType() const { return m_setupType; }
    int acctId() const { return m_acctId; }
    QString uuid() const { return m_uuid; }
    QString ip() const { return m_ip; }
    QString machineName() const { return m_machineName; }

private:
    void take(const AcctLogin &login);
    void forget();

    QString m_userName;
    QString m_propsString;
    int m_logStatus = 0;
    QString m_acctName;
    QString m_acctType;
    QString m_setupType;
    int m_acctId = 0;
    QString m_uuid;
    QString m_ip;
    QString m_machineName;
};

class ClsLoginPlugin : public platform::SimpleComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvComponentPlugin_iid FILE "QAVZOLTLogin.json")
    Q_INTERFACES(qv::platform::ComponentPlugin)
public:
    ClsLoginPlugin() { add<ClsLogin>(QStringLiteral("QAVZOLTLogin.clsLogin")); }
};

} // namespace qv::suite

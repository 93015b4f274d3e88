// The suite's login without a dialog, "QAVLogin.NoUILogin": a client that already knows the
// account set, user and password (a login dictionary) logs in through it.
#pragma once

#include "platform/com/componentplugin.h"

namespace qv::suite {

class NoUILogin : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString AcctName READ acctName)
    Q_PROPERTY(QString PropsString READ propsString)
    Q_PROPERTY(int AcctClosed READ acctClosed)
    Q_PROPERTY(QString UserName READ userName)
public:
    // Checks the user and password on the account set with that id and returns the log status 2.
    // ComError when the id is not a number, the account set is unknown, or the user name and
    // password do not match (one wording for both); nothing of an earlier login is kept then.
    Q_INVOKABLE int Login(const QString &subSystem, const QString &caller, const QVariant &acctID,
                          const QString &userName, const QString &password);

    QString acctName() const { return m_acctName; }
    QString propsString() const { return m_propsString; }
    int acctClosed() const { return 0; }   // the demo account sets are never closed for the year
    QString userName() const { return m_userName; }

private:
    QString m_acctName;
    QString m_propsString;
    QString m_userName;
};

class NoUILoginPlugin : public platform::SimpleComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvComponentPlugin_iid FILE "QAVLogin.json")
    Q_INTERFACES(qv::platform::ComponentPlugin)
public:
    NoUILoginPlugin() { add<NoUILogin>(QStringLiteral("QAVLogin.NoUILogin")); }
};

} // namespace qv::suite

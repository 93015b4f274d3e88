// The foundation services every part of the console uses: the error reporter, the object factory
// and creator, the environment service and the system helper (text formatting, settings and the
// registry). Each is created on first use and lives for the whole process.
#pragma once

#include "platform/com/comerror.h"
#include "platform/com/comptr.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace qv::framework {

using platform::ComError;
using platform::ComPtr;

class ErrHandler
{
public:
    // Shows the error (number, source, description) to the user.
    void reportError(const ComError &error, const QVariantList &args = {});
    void reportError(const std::exception &error);
    // The yes/no question; True when the user says yes.
    bool askYesNo(const QString &question, int &number, bool &answer);
    bool askYesNo(const QString &question);
    bool fileExists(const QString &path) const;

    int reportedCount() const { return m_reported; }

private:
    int m_reported = 0;
};

class ObjectFactory
{
public:
    ComPtr create(const QString &progId);
};

class ObjectCreator
{
public:
    ComPtr create(const QString &progId, const QString &server = {}, bool flag = true);
};

// Called around logins: the first operation before each interactive login, the second after a failed
// re-login or a failed refresh of the environment.
class EnvService
{
public:
    void prepareLogin();       // first operation
    void recoverAfterFailure(); // second operation
    int prepareCount() const { return m_prepared; }
    int recoverCount() const { return m_recovered; }

private:
    int m_prepared = 0;
    int m_recovered = 0;
};

class SettingsObject
{
public:
    QVariant getSetting(const QString &app, const QString &section, const QString &key,
                        const QVariant &defaultValue = QString());
    // Raises when the value cannot be stored.
    void saveSetting(const QString &app, const QString &section, const QString &key, const QVariant &value);
    // "HKEY_CURRENT_USER\SoftWare\..." style key paths.
    bool readRegistryValue(const QString &keyPath, const QString &valueName, QString &text);
    void writeRegistryValue(const QString &keyPath, const QString &valueName, const QString &text);
    // Several values of one key in one write of the store.
    void writeRegistryValues(const QString &keyPath, const QList<QPair<QString, QString>> &values);
};

class SysHelper
{
public:
    // %1, %2 ... %N replaced by the values in one pass: a value that itself holds "%2" stays as it is.
    static QString format(const QString &templ, const QStringList &values);
    SettingsObject &settings() { return m_settings; }

private:
    SettingsObject m_settings;
};

ErrHandler &gErrHandler();
ObjectFactory &gObjectFactory();
ObjectCreator &gObjectCreator();
EnvService &gEnvService();
SysHelper &gSysHelper();

} // namespace qv::framework

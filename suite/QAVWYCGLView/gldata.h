// The general ledger's view of the account set, "QAVWYCGLView.GLData": the company name, the
// system profile and the ledger's current year and period of the running console's session (the
// login property string in the shared-property store under the console's process id).
#pragma once

#include "platform/com/componentplugin.h"

#include <QHash>
#include <QPair>
#include <QVariant>

namespace qv::suite {

// The profile values as read at the last load; owned by its GLData object.
class GLSystemProfile : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString CompanyName READ companyName)
public:
    using Values = QHash<QPair<QString, QString>, QVariant>;
    explicit GLSystemProfile(QObject *parent) : QObject(parent) {}

    QString companyName() const;
    // The value of section and key (matched exactly), or the default when the profile has no such
    // value or it is Null.
    Q_INVOKABLE QVariant GetSystemProfile(const QString &section, const QString &key,
                                          const QVariant &defaultValue = QVariant()) const;
    // The ledger's current year and period ("GL"/"CurrentYear", "GL"/"CurrentPeriod"); 0 when unset.
    Q_INVOKABLE int glGetCurrentYear() const;
    Q_INVOKABLE int glGetCurrentPeriod() const;

    void setValues(Values values) { m_values = std::move(values); }

private:
    Values m_values;
};

class GLData : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *SystemProfile READ systemProfile)
public:
    GLData();

    // Read from the session's account set on first use. ComError when there is no session or the
    // account set cannot be read.
    QObject *systemProfile();
    // With reload True the values are read again from the account set. True when done.
    Q_INVOKABLE bool Refresh(bool &reload);

private:
    void load();

    GLSystemProfile *m_profile;
    bool m_loaded = false;
};

class GLDataPlugin : public platform::SimpleComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvComponentPlugin_iid FILE "QAVWYCGLView.json")
    Q_INTERFACES(qv::platform::ComponentPlugin)
public:
    GLDataPlugin() { add<GLData>(QStringLiteral("QAVWYCGLView.GLData")); }
};

} // namespace qv::suite

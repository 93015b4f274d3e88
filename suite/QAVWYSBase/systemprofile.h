// The account set's system profile, "QAVWYSBase.SystemProfile": the values of t_SystemProfile
// (FCategory, FKey, FValue), such as "IC"/"CurrentYear" or "General"/"CompanyName".
#pragma once

#include "platform/com/componentplugin.h"

namespace qv::suite {

class SystemProfile : public QObject
{
    Q_OBJECT
public:
    // The stored value as text; an empty text when the profile has no such value (or it is Null).
    // Section and key are matched exactly.
    Q_INVOKABLE QString GetProfile(const QString &props, const QString &section, const QString &key);
};

} // namespace qv::suite

// The suite's current language: "chs", "en" or "cht", a per-user setting of the suite
// ("QAV"/"Language"/"CurrentLanguage"); $QAV_LANGUAGE overrides it.
#pragma once

#include "platform/com/componentplugin.h"

namespace qv::suite {

class LangInfo : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString CurrentLanguage READ currentLanguage)
public:
    QString currentLanguage() const;
};

class LangInfoPlugin : public platform::SimpleComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvComponentPlugin_iid FILE "QAVLangInfo.json")
    Q_INTERFACES(qv::platform::ComponentPlugin)
public:
    LangInfoPlugin() { add<LangInfo>(QStringLiteral("QAVLangInfo.LangInfo")); }
};

} // namespace qv::suite

// The suite's about box: product title, version and what the console is for.
#pragma once

#include "platform/com/componentplugin.h"

namespace qv::suite {

class About : public QObject
{
    Q_OBJECT
public:
    // Shows the about box modally. app: the program's application object; its version is shown
    // when it has one (null or any other object: the suite's own version).
    Q_INVOKABLE void Show(QObject *app = nullptr);
};

class AboutPlugin : public platform::SimpleComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvComponentPlugin_iid FILE "QAVAboutLib.json")
    Q_INTERFACES(qv::platform::ComponentPlugin)
public:
    AboutPlugin() { add<About>(QStringLiteral("QAVAboutLib.About")); }
};

} // namespace qv::suite

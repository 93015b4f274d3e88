// The suite's loader of window captions for the other languages: it walks a window's widgets by
// object name and sets the captions its resource file lists for that window.
#pragma once

#include "platform/com/componentplugin.h"

#include <QStringList>

namespace qv::suite {

class FrmResLoader : public QObject
{
    Q_OBJECT
public:
    // Sets the captions of the form (and of the object, when given, which is looked up under its
    // own name) for the language; answers the texts it set. Nothing is set for "chs".
    Q_INVOKABLE QStringList LoadFrmResStrings(QObject *form, const QString &language, const QString &resDirectory,
                                              const QString &baseName, QObject *object);
};

class FrmResLoaderPlugin : public platform::SimpleComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvComponentPlugin_iid FILE "QAVFrmRes.json")
    Q_INTERFACES(qv::platform::ComponentPlugin)
public:
    FrmResLoaderPlugin() { add<FrmResLoader>(QStringLiteral("QAVFrmRes.FrmResLoader")); }
};

} // namespace qv::suite

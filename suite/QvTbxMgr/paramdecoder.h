// The suite's decoder of hand-over login parameters.
#pragma once

#include "platform/com/componentplugin.h"

namespace qv::suite {

class ParamDecoder : public QObject
{
    Q_OBJECT
public:
    // The plain parameter list ("Username=...;AcctID=...;Passwd=...;") of an encoded block.
    Q_INVOKABLE QString GetPlainParamList(const QString &block, qint32 encoding);
};

class ParamDecoderPlugin : public platform::SimpleComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvComponentPlugin_iid FILE "QvTbxMgr.json")
    Q_INTERFACES(qv::platform::ComponentPlugin)
public:
    ParamDecoderPlugin() { add<ParamDecoder>(QStringLiteral("QvTbxMgr.ParamDecoder")); }
};

} // namespace qv::suite

// The suite's report-list service, "QAVRptSrvDv.SrvRptRetrieve": the standard reports of the
// account set's function list, and the owner's reports that the home page lists. Both record sets
// have the columns FFuncName, FDetailFuncID, FClassName, FSubFuncID, FClassParam, FFuncType.
#pragma once

#include "platform/com/componentplugin.h"

namespace qv::suite {

class SrvRptRetrieve : public QObject
{
    Q_OBJECT
public:
    // The function list's reports, in the list's order. The caller takes the record set over.
    Q_INVOKABLE QObject *GetRptRS(const QString &props);
    // The catalogue's reports flagged '1' (t_Rpt_Content_Zolt), by report id; each opens with the
    // demo report component and its report id as class parameter. ComError when the catalogue is
    // missing.
    Q_INVOKABLE QObject *GetRptRS_Zolt(const QString &props);
};

class SrvRptRetrievePlugin : public platform::SimpleComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvComponentPlugin_iid FILE "QAVRptSrvDv.json")
    Q_INTERFACES(qv::platform::ComponentPlugin)
public:
    SrvRptRetrievePlugin() { add<SrvRptRetrieve>(QStringLiteral("QAVRptSrvDv.SrvRptRetrieve")); }
};

} // namespace qv::suite

#include "suite/QAVDemoFunc/demofunctions.h"

#include "platform/com/comerror.h"
#include "platform/com/comptr.h"
#include "platform/com/dictionary.h"
#include "platform/com/dispatch.h"
#include "suite/QAVDemoFunc/demosession.h"
#include "suite/QAVDemoFunc/demoview.h"

#include <QDate>
#include <QHash>

namespace qv::suite {

using namespace qv::platform;
using Internal::DemoLaunch;

namespace {

const QString kFunctionsSource = QStringLiteral("QAVDemoFunc");
const QString kViewProgId = QStringLiteral("QAVDemoFunc.View");

std::optional<DemoLaunch> &pendingLaunch()
{
    static std::optional<DemoLaunch> launch;
    return launch;
}

// Keeps a launch pending for the length of one ShowForm request; requests may nest.
class PendingLaunchScope
{
public:
    explicit PendingLaunchScope(const DemoLaunch &launch) : m_previous(pendingLaunch())
    {
        pendingLaunch() = launch;
    }
    ~PendingLaunchScope() { pendingLaunch() = m_previous; }
    PendingLaunchScope(const PendingLaunchScope &) = delete;
    PendingLaunchScope &operator=(const PendingLaunchScope &) = delete;

private:
    std::optional<DemoLaunch> m_previous;
};

QHash<QString, int> &initCounts()
{
    static QHash<QString, int> counts;
    return counts;
}

QString textItem(Dictionary *params, const char *key)
{
    const QVariant value = params->item(QString::fromLatin1(key));
    return value.isValid() && !value.isNull() ? value.toString().trimmed() : QString();
}

} // namespace

std::optional<DemoLaunch> Internal::takePendingLaunch()
{
    std::optional<DemoLaunch> launch = pendingLaunch();
    pendingLaunch().reset();   // one view per request
    return launch;
}

DemoFunction::DemoFunction(Internal::DemoKind kind, const QString &subSystem) : m_kind(kind), m_subSystem(subSystem) {}

QString DemoFunction::PeriodCaption()
{
    const QDate today = QDate::currentDate();
    return QStringLiteral("%1年第%2期").arg(today.year()).arg(today.month());
}

void DemoFunction::InitSubSystem()
{
    ++initCounts()[m_subSystem];
}

int DemoFunction::initCount() const
{
    return initCounts().value(m_subSystem);
}

void DemoFunction::RunFunction(Dictionary *params, QObject *mainService)
{
    if (!params)
        raiseError(err::InvalidCall, kFunctionsSource, QStringLiteral("没有启动参数"));
    if (!mainService)
        raiseError(err::InvalidCall, kFunctionsSource, QStringLiteral("没有控制台的服务对象"));
    DemoLaunch launch;
    launch.kind = m_kind;
    launch.funcId = textItem(params, "FUNCID");
    launch.funcName = textItem(params, "FFuncName");
    launch.otherParam = textItem(params, "OTHERPARAM");
    launch.subSystem = textItem(params, "FSubSystemID");

    const QString systemName = launch.subSystem.isEmpty() ? m_subSystem : launch.subSystem;
    const QString formId = kFunctionsSource + QLatin1Char('.')
        + (launch.funcId.isEmpty() ? QString::fromLatin1(metaObject()->className()).section(QLatin1String("::"), -1)
                                   : launch.funcId);
    PendingLaunchScope pending(launch);
    dispatch::call(mainService, QStringLiteral("ShowForm"),
                   {systemName, kViewProgId, formId, false, launch.funcName});
}

void DemoFunction::loadAPPfunc(QVariant &dict)
{
    auto *params = qobject_cast<Dictionary *>(variantObject(dict));
    if (!params)
        raiseError(err::TypeMismatch, kFunctionsSource, QStringLiteral("启动参数必须是字典"));
    RunFunction(params, Internal::sessionMainService());
}

class DemoFuncPlugin : public SimpleComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvComponentPlugin_iid FILE "QAVDemoFunc.json")
    Q_INTERFACES(qv::platform::ComponentPlugin)
public:
    DemoFuncPlugin()
    {
        add<BillFunction>(QStringLiteral("QAVDemoFunc.Bill"));
        add<BookFunction>(QStringLiteral("QAVDemoFunc.Book"));
        add<ReportFunction>(QStringLiteral("QAVDemoFunc.Report"));
        add<BaseDataFunction>(QStringLiteral("QAVDemoFunc.BaseData"));
        add<DemoView>(kViewProgId);
    }
};

} // namespace qv::suite

#include "demofunctions.moc"

#include "moc_demofunctions.cpp"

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

// Hands one launch to the view that the console hosts for it. The window calls its listener once
// the view is in it and before the view's Show, with the window's control container (its
// SubAppObject, whose Object is the view) and its form proxy; the view so takes over the launch of
// its own window and of no other.
class LaunchListener : public QObject, public IEventListener
{
    Q_OBJECT
    Q_INTERFACES(qv::platform::IEventListener)
public:
    LaunchListener(const DemoLaunch &launch, QObject *parent) : QObject(parent), m_launch(launch) {}

    bool OnControlAdded(QObject *container, QObject *) override
    {
        auto *view = qobject_cast<DemoView *>(variantObject(dispatch::get(container, QStringLiteral("Object"))));
        if (!view)
            return false;   // not the view this launch asked for: the window closes unshown
        view->handOverLaunch(m_launch);
        setParent(view);    // the window keeps its listener as long as it hosts the view
        return true;
    }
    bool OnShown() override { return true; }

private:
    DemoLaunch m_launch;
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
    // Without a window for the launch the listener goes with this component.
    auto *listener = new LaunchListener(launch, this);
    dispatch::call(mainService, QStringLiteral("ShowForm"),
                   {systemName, kViewProgId, formId, false, launch.funcName, true, objectVariant(listener)});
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

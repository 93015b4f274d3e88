// The demo suite's function components: documents (QAVDemoFunc.Bill), journals (.Book), reports
// (.Report) and master data (.BaseData). Each is launched by the console through its console
// interface and opens its window by asking the console's service to host the view
// "QAVDemoFunc.View", to which it hands the launch through the window's listener handshake.
#pragma once

#include "platform/com/componentplugin.h"
#include "platform/com/suiteinterfaces.h"
#include "suite/QAVDemoFunc/demoqueries.h"

#include <QVariant>

namespace qv::suite {

class DemoFunction : public QObject, public platform::IBizConsole
{
    Q_OBJECT
    Q_INTERFACES(qv::platform::IBizConsole)
    // Set by a caller that launches the function itself (the home page's report links).
    Q_PROPERTY(bool UsedInZoltRpt READ usedInZoltRpt WRITE setUsedInZoltRpt)
    // How often InitSubSystem ran for this component's subsystem in this process.
    Q_PROPERTY(int InitCount READ initCount)
    Q_PROPERTY(QString SubSystem READ SubSystemName)

public:
    // The subsystem every function of this class belongs to.
    QString SubSystemName() override { return m_subSystem; }
    // The current accounting period, "2024年第6期".
    QString PeriodCaption() override;
    // Asks the service to host the view for the launch: ShowForm(subsystem, "QAVDemoFunc.View",
    // "QAVDemoFunc." + FUNCID, False, FFuncName, True, listener), the listener handing the launch
    // to the view in the new window. ComError 5 without a launch dictionary or service.
    void RunFunction(platform::Dictionary *params, QObject *mainService) override;
    void InitSubSystem() override;

    // A launch handed over directly: the dictionary by reference; the window is opened through
    // the console's service published in the session.
    Q_INVOKABLE void loadAPPfunc(QVariant &dict);

    bool usedInZoltRpt() const { return m_usedInZoltRpt; }
    void setUsedInZoltRpt(bool used) { m_usedInZoltRpt = used; }
    int initCount() const;

protected:
    DemoFunction(Internal::DemoKind kind, const QString &subSystem);

private:
    Internal::DemoKind m_kind;
    QString m_subSystem;
    bool m_usedInZoltRpt = false;
};

class BillFunction : public DemoFunction
{
    Q_OBJECT
public:
    BillFunction() : DemoFunction(Internal::DemoKind::Bill, QStringLiteral("xs")) {}
};

class BookFunction : public DemoFunction
{
    Q_OBJECT
public:
    BookFunction() : DemoFunction(Internal::DemoKind::Book, QStringLiteral("cc")) {}
};

class ReportFunction : public DemoFunction
{
    Q_OBJECT
public:
    ReportFunction() : DemoFunction(Internal::DemoKind::Report, QStringLiteral("hs")) {}
};

class BaseDataFunction : public DemoFunction
{
    Q_OBJECT
public:
    BaseDataFunction() : DemoFunction(Internal::DemoKind::BaseData, QStringLiteral("base")) {}
};

} // namespace qv::suite

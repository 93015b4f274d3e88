// The window content of the demo functions ("QAVDemoFunc.View"), hosted by the console in a child
// window: a grid of the launch's data with its own toolbar. It reports caption, record count and
// toolbar through the window's form proxy and answers the window's messages.
#pragma once

#include "suite/QAVDemoFunc/demoqueries.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace qv::platform {
class CommandBar;
class SpreadGrid;
}

namespace qv::suite {

class DemoView : public QWidget
{
    Q_OBJECT
    // When set, the view keeps its window open when asked ("QueryUnload").
    Q_PROPERTY(bool CancelClose READ cancelClose WRITE setCancelClose)
    // The latest window messages received, in order.
    Q_PROPERTY(QStringList Messages READ messages)
    Q_PROPERTY(int RecordCount READ recordCount)
    // How often the data was loaded (Show, then every Refresh).
    Q_PROPERTY(int LoadCount READ loadCount)

public:
    explicit DemoView(QWidget *parent = nullptr);
    ~DemoView() override;

    // The launch this view is to show, handed over by the function that asked the console for its
    // window, before the window calls Show.
    void handOverLaunch(const Internal::DemoLaunch &launch) { m_handedLaunch = launch; }
    // Takes over the launch handed to this view, loads its data and reports caption, status text
    // and toolbar to the form proxy. A second argument that holds the login property string names
    // the account set; otherwise the session's is used. False when no launch was handed to the
    // view (each launch shows once); ComError for a launch whose data cannot be read.
    Q_INVOKABLE bool Show(QObject *thisForm, const QVariant &arg = QVariant());
    Q_INVOKABLE void NotifyMessage(const QString &msg);
    Q_INVOKABLE void NotifyMessage(const QString &msg, QVariant &cancel, QVariant &mode);
    // Loads the data again and reports the new record count.
    Q_INVOKABLE void Refresh();

    bool cancelClose() const { return m_cancelClose; }
    void setCancelClose(bool cancel) { m_cancelClose = cancel; }
    QStringList messages() const { return m_messages; }
    int recordCount() const { return m_recordCount; }
    int loadCount() const { return m_loadCount; }
    platform::CommandBar *toolBar() const { return m_bar; }
    platform::SpreadGrid *grid() const { return m_grid; }

public Q_SLOTS:
    // The form proxy's tool-click event: a click on one of this view's tools, in the window's own
    // toolbar or merged into the main window's menu.
    void onToolBarClick(QObject *tool, bool *bUse);

private:
    void rememberMessage(const QString &msg);
    void buildToolBar();
    void connectProxy();
    void load();
    void reportStatus();
    void handleOwnToolClick(QObject *tool);

    QPointer<QObject> m_thisForm;
    platform::CommandBar *m_bar = nullptr;
    platform::SpreadGrid *m_grid = nullptr;
    std::optional<Internal::DemoLaunch> m_handedLaunch;
    std::optional<Internal::DemoLaunch> m_launch;
    QString m_connectionString;
    bool m_cancelClose = false;
    static constexpr int kMaxMessages = 50;
    QStringList m_messages;
    int m_recordCount = 0;
    int m_loadCount = 0;
};

} // namespace qv::suite

/*
 * Builds the demo functions' child-window content: a command bar whose menu band is meant for the
 * main window and whose toolbar stays here, above a read-only grid. Show takes the launch handed
 * over beforehand, finds the account set's connection string, fills the grid, and reports caption,
 * toolbar and record count to the form proxy. It then hooks the proxy's tool-click signal. Refresh
 * reloads with the same launch and connection string. Clicks on this window's own tools go through
 * the proxy when it offers FireToolBarClick, otherwise straight to onToolBarClick, which acts only
 * on refresh. Window messages are kept in a bounded list and can veto QueryUnload.
 */
#include "suite/QAVDemoFunc/demoview.h"

#include "platform/com/comerror.h"
#include "platform/com/comptr.h"
#include "platform/com/dispatch.h"
#include "platform/data/connection.h"
#include "platform/ui/band.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/messagepresenter.h"
#include "platform/ui/spreadgrid.h"
#include "platform/ui/tool.h"
#include "suite/QAVDemoFunc/demosession.h"

#include <QHeaderView>
#include <QLocale>
#include <QMetaMethod>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace qv::suite {

using namespace qv::platform;
using namespace qv::suite::Internal;

namespace {

// Source name of the ComErrors this view raises.
const QString kViewSource = QStringLiteral("QAVDemoFunc.View");
// Tool names shared by the menu tools and the toolbar tools; clicks are told apart by these names,
// not by the numeric ids.
const QString kCloseTool = QStringLiteral("close");
const QString kRefreshTool = QStringLiteral("refresh");

// Only integer and floating-point variants count as numbers; a string holding digits does not.
bool isNumber(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// Invalid and null values show as empty text. Floating-point values get two decimals with the
// Chinese locale's grouping, e.g. 1234.5 becomes "1,234.50"; everything else uses the variant's
// own string conversion.
QString cellText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float)
        return QLocale(QLocale::Chinese, QLocale::China).toString(value.toDouble(), 'f', 2);
    return value.toString();
}

Tool *addTool(Band *band, const QString &name, int id, const QString &caption)
{
    Tool *tool = band->addTool(name, id);
    tool->setCaption(caption);
    return tool;
}

} // namespace

DemoView::DemoView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("QAVDemoFuncView"));
    m_bar = new CommandBar(this);
    buildToolBar();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QToolBar *toolBar = m_bar->createToolBarWidget(this);
    toolBar->setObjectName(QStringLiteral("tbStandard"));
    layout->addWidget(toolBar);
    m_grid = new SpreadGrid(this);
    m_grid->setObjectName(QStringLiteral("grdData"));
    m_grid->setOperationMode(SpreadGrid::OpReadOnly);
    layout->addWidget(m_grid);
    // Clicks on the view's own tools go through handleOwnToolClick, so they reach the proxy when
    // there is one.
    connect(m_bar, &CommandBar::toolClicked, this, [this](Tool *tool) { handleOwnToolClick(tool); });
}

DemoView::~DemoView() = default;

// The toolbar the window merges: a "查看" menu for the main window's menu bar (band type 1, its
// menu a popup band of the same name) and a plain toolbar that stays in this window.
void DemoView::buildToolBar()
{
    Band *menuBar = m_bar->addBand(QStringLiteral("MenuBar"), Band::MenuBar, QStringLiteral("菜单"));
    addTool(menuBar, QStringLiteral("mnuView"), 5001, QStringLiteral("查看(&V)"))->setSubBand(QStringLiteral("mnuView"));

    Band *viewMenu = m_bar->addBand(QStringLiteral("mnuView"), Band::Popup, QStringLiteral("查看"));
    addTool(viewMenu, kRefreshTool, 5011, QStringLiteral("刷新(&R)"))->setShortcut(QKeySequence(Qt::Key_F5));
    addTool(viewMenu, kCloseTool, 5012, QStringLiteral("关闭(&C)"))->setBeginGroup(true);

    Band *standard = m_bar->addBand(QStringLiteral("Standard"), Band::Toolbar, QStringLiteral("标准"));
    addTool(standard, kRefreshTool, 5021, QStringLiteral("刷新"));
    addTool(standard, kCloseTool, 5022, QStringLiteral("关闭"));
    m_bar->RecalcLayout();
}

bool DemoView::Show(QObject *thisForm, const QVariant &arg)
{
    if (!thisForm)
        raiseError(err::InvalidCall, kViewSource, QStringLiteral("没有窗体对象"));
    // The launch is taken before anything can fail. If this Show then fails, no launch is left for
    // a second attempt, and a second Show after a success returns false.
    std::optional<DemoLaunch> launch = std::exchange(m_handedLaunch, std::nullopt);
    if (!launch)
        return false;   // no launch for this view: nothing to show
    // A string argument counts as a property string only when it holds "{". Any other argument,
    // including none, falls back to the session's property string.
    const QString props = arg.metaType().id() == QMetaType::QString && arg.toString().contains(QLatin1Char('{'))
        ? arg.toString()
        : sessionPropsString();
    m_connectionString = accountConnectionString(props);
    // Stored before load, so Refresh has a launch to reload even when this first load throws.
    m_launch = launch;
    m_thisForm = thisForm;
    load();

    // An empty function name falls back to the title of the launch's query.
    const QString caption = m_launch->funcName.isEmpty() ? demoQuery(*m_launch).title : m_launch->funcName;
    dispatch::set(thisForm, QStringLiteral("Caption"), caption);
    dispatch::set(thisForm, QStringLiteral("ToolBar"), objectVariant(m_bar));
    reportStatus();
    connectProxy();
    return true;
}

void DemoView::connectProxy()
{
    const QMetaObject *meta = m_thisForm->metaObject();
    const int signal = meta->indexOfSignal("ToolBarClick(QObject*,bool*)");
    if (signal < 0)
        return;   // a proxy without tool clicks: the view's own toolbar still works
    const int slot = metaObject()->indexOfSlot("onToolBarClick(QObject*,bool*)");
    // UniqueConnection keeps a repeated Show from connecting the signal twice, which would run
    // each click twice.
    QObject::connect(m_thisForm, meta->method(signal), this, metaObject()->method(slot), Qt::UniqueConnection);
}

void DemoView::load()
{
    // A connection is opened for each load with the stored string and closed once the table is
    // read. If reading throws, the grid and both counters stay as they were.
    const DemoQuery query = demoQuery(*m_launch);
    Connection connection;
    connection.open(m_connectionString);
    const DemoTable table = readDemoTable(connection, query);
    connection.close();
    const QStringList &headers = table.headers;
    const QList<QVariantList> &rows = table.rows;

    m_grid->setUpdatesEnabled(false);
    m_grid->setMaxRows(0);
    m_grid->setMaxCols(int(headers.size()));
    m_grid->setMaxRows(int(rows.size()));
    // Row 0 holds the headers and columns start at 1, so the value at (r, c) lands in cell (c + 1,
    // r + 1). Each row must hold at least as many values as there are headers.
    for (int c = 0; c < headers.size(); ++c)
        m_grid->SetText(c + 1, 0, headers.at(c));
    QList<bool> numeric(headers.size(), false);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < headers.size(); ++c) {
            const QVariant &value = rows.at(r).at(c);
            // A column becomes numeric once any of its cells is a number; null cells leave it as
            // it was.
            numeric[c] = numeric[c] || isNumber(value);
            m_grid->SetText(c + 1, r + 1, cellText(value));
        }
    }
    for (int c = 0; c < headers.size(); ++c) {
        if (!numeric.at(c) || rows.isEmpty())
            continue;
        // Numeric columns get horizontal alignment type 1 through target column c + 1 and target
        // row -1.
        m_grid->setTargetCol(c + 1);
        m_grid->setTargetRow(-1);
        m_grid->setTypeHAlign(1);
    }
    // One line per record, each column as wide as its longest text (within reason).
    m_grid->setWordWrap(false);
    // Row height is the font height plus 8, e.g. 16 + 8 = 24.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    m_grid->resizeColumnsToContents();
    // Column widths are capped at 40 average characters, and the cap is never under 120. With
    // characters 7 pixels wide the cap is 280, so a column needing 300 gets 280 and one needing 50
    // gets 62.
    const int widest = std::max(120, m_grid->fontMetrics().averageCharWidth() * 40);
    for (int c = 0; c < m_grid->columnCount(); ++c)
        m_grid->setColumnWidth(c, std::min(m_grid->columnWidth(c) + 12, widest));
    m_grid->setUpdatesEnabled(true);
    // The counters change only after a complete load, so LoadCount is 1 after the first Show and
    // rises by one with each Refresh that succeeds.
    m_recordCount = int(rows.size());
    ++m_loadCount;
}

void DemoView::reportStatus()
{
    // m_thisForm is a QPointer, so a form destroyed in the meantime gets no status text.
    if (m_thisForm)
        dispatch::set(m_thisForm, QStringLiteral("StatusString"), QStringLiteral("共 %1 条记录").arg(m_recordCount));
}

void DemoView::Refresh()
{
    // Until Show has taken a launch there is nothing to reload.
    if (!m_launch)
        return;
    load();
    reportStatus();
}

void DemoView::rememberMessage(const QString &msg)
{
    // The window sends a message on every activation: only the latest are kept.
    if (m_messages.size() >= kMaxMessages)
        m_messages.removeFirst();
    m_messages << msg;
}

void DemoView::NotifyMessage(const QString &msg)
{
    rememberMessage(msg);
}

void DemoView::NotifyMessage(const QString &msg, QVariant &cancel, QVariant &)
{
    rememberMessage(msg);
    // "QueryUnload" is matched case-insensitively. cancel is set only while CancelClose is on;
    // otherwise it is left as the caller passed it, and the third argument is not used.
    if (msg.compare(QLatin1String("QueryUnload"), Qt::CaseInsensitive) == 0 && m_cancelClose)
        cancel = true;
}

void DemoView::handleOwnToolClick(QObject *tool)
{
    // Through the proxy, so that the window sees the click too (it closes on "close").
    try {
        // When the proxy offers FireToolBarClick, the click is handed to it and not handled here.
        if (m_thisForm && dispatch::hasMember(m_thisForm, QStringLiteral("FireToolBarClick"))) {
            dispatch::call(m_thisForm, QStringLiteral("FireToolBarClick"), {objectVariant(tool)});
            return;
        }
    } catch (const ComError &e) {
        MessagePresenter::current()->show(e.description(), QStringLiteral("宁伽提示"), MessagePresenter::Icon::Critical,
                                          MessagePresenter::Buttons::OK);
        return;
    }
    // Without such a proxy the click is handled directly, and the handled flag is not read
    // afterwards.
    bool use = false;
    onToolBarClick(tool, &use);
}

void DemoView::onToolBarClick(QObject *tool, bool *bUse)
{
    if (!tool)
        return;
    // Tools are matched by their "Name" property, case-insensitively, so the menu's and the
    // toolbar's refresh tools act alike.
    const QString name = tool->property("Name").toString();
    if (name.compare(kRefreshTool, Qt::CaseInsensitive) != 0)
        return;   // "close" is the window's
    // The flag is set only for refresh, the one tool this view takes.
    if (bUse)
        *bUse = true;
    // A failed reload is shown with the "刷新失败：" prefix rather than thrown out of the click event.
    try {
        Refresh();
    } catch (const ComError &e) {
        MessagePresenter::current()->show(QStringLiteral("刷新失败：") + e.description(), QStringLiteral("宁伽提示"),
                                          MessagePresenter::Icon::Critical, MessagePresenter::Buttons::OK);
    }
}

} // namespace qv::suite

#include "moc_demoview.cpp"

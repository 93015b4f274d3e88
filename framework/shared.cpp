/*
 * Console-wide helpers: the application path, prompt boxes, component creation through the
 * registry, a nesting count for the busy cursor, the standard grid look, two account checks, and
 * web and window commands. BeginWaitCursor and EndWaitCursor share one counter. openUrl goes
 * through an opener that setUrlOpener can replace. Web addresses come from the suite's INI file,
 * with built-in fallbacks. The window-closing commands act on this process's top-level windows and
 * then signal the suite's other programs over the D-Bus session bus.
 */
#include "framework/shared.h"

#include "framework/cachewrapper.h"
#include "framework/connections.h"
#include "framework/session.h"
#include "framework/foundation.h"
#include "framework/language.h"
#include "platform/com/componentregistry.h"
#include "platform/com/dispatch.h"
#include "platform/data/connection.h"
#include "platform/data/dataerror.h"
#include "platform/data/recordset.h"
#include "platform/settings/configroot.h"
#include "platform/settings/privateprofile.h"
#include "platform/ui/busycursor.h"
#include "platform/ui/messagepresenter.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>
#include <QWidget>

namespace qv::framework {

using namespace qv::platform;

namespace {

// Matched as substrings of window titles: CloseHelpWindows uses the first when asked for all help
// windows and the second otherwise.
const QString kFamilyHelpTitle = QStringLiteral("QAV锐阁版联机帮助");
const QString kEditionHelpTitle = QStringLiteral("宁伽QAV锐阁版联机帮助_曜岚报表");

// Nesting depth of BeginWaitCursor calls; the cursor changes only when the depth moves between 0
// and 1.
int gWaitCursorCount = 0;
// When set, openUrl hands every non-empty address to it instead of to the desktop services.
UrlOpener gUrlOpener;

// Addresses are settings of the installation: section "Web" of the suite's INI file.
QString webAddress(const QString &key, const QString &fallback)
{
    const QString ini = suiteSystemDir() + QStringLiteral("/QAVCOM/QAVBaseScheme.ini");
    // The fallback is passed to the profile reader as the default for a missing key.
    return readPrivateProfileString(ini, QStringLiteral("Web"), key, fallback);
}

// Asks the suite's other programs on the session bus to close their windows of that title.
void broadcastCloseWindows(const QString &titlePart, bool exact)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus nothing is sent. The signal gets no reply, so the caller never learns
    // whether any window closed.
    if (!bus.isConnected())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/com/quorvel/QAVSuite"),
                                                     QStringLiteral("com.quorvel.QAVSuite.Windows"),
                                                     QStringLiteral("CloseWindows"));
    signal << titlePart << exact;
    bus.send(signal);
}

} // namespace

QString GetAppPath()
{
    // QV_APP_DIR overrides the executable's directory. cleanPath drops a trailing slash, so one is
    // added back: "/a/b/" becomes "/a/b" and then "/a/b/".
    QString dir = qEnvironmentVariable("QV_APP_DIR");
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath();
    dir = QDir::cleanPath(dir);
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString PromptTitle()
{
    return QStringLiteral("宁伽提示");
}

void ShowMsg(const QString &text, bool bInfo)
{
    // bInfo false shows the critical icon; the title is always PromptTitle's.
    MessagePresenter::current()->show(text, PromptTitle(),
                                      bInfo ? MessagePresenter::Icon::Information : MessagePresenter::Icon::Critical,
                                      MessagePresenter::Buttons::OK);
}

void ShowInfo(const QString &text)
{
    ShowMsg(text, true);
}

ComPtr CreateObjectEx(const QString &progId, bool bRaise)
{
    // Only ComError is caught. With bRaise it is thrown again with the ProgID added to its
    // description; otherwise the result is an empty ComPtr. Other exceptions pass through.
    try {
        return ComponentRegistry::instance().create(progId);
    } catch (const ComError &e) {
        if (bRaise)
            throw e.withAddedDescription(progId);
        return {};
    }
}

std::shared_ptr<CacheWrapper> NewCache(int level)
{
    // The deleter calls deleteLater, so the wrapper is destroyed by the event loop of its thread
    // after the last owner lets go, not at once.
    auto wrapper = std::shared_ptr<CacheWrapper>(new CacheWrapper, [](CacheWrapper *w) { w->deleteLater(); });
    wrapper->setCallLevel(level);
    return wrapper;
}

void BeginWaitCursor() noexcept
{
    // Calls must pair: an EndWaitCursor without a Begin takes the count to -1. The next Begin then
    // only brings it back to 0 and does not show the busy cursor.
    ++gWaitCursorCount;
    if (gWaitCursorCount == 1)
        setBusyCursor(true);
}

void EndWaitCursor() noexcept
{
    --gWaitCursorCount;
    if (gWaitCursorCount == 0)
        setBusyCursor(false);
}

int waitCursorDepth()
{
    return gWaitCursorCount;
}

void InitGridStyle(QObject *grid)
{
    // Each colour is packed with the first term in the low byte, the second times 256 in the next
    // byte and the third times 65536 above: 234 + 235*256 + 255*65536 = 16772074.
    const QList<QPair<const char *, QVariant>> look{
        {"AllowColMove", false},
        {"Appearance", 1},
        {"EditEnterAction", 5},
        {"EditModeReplace", true},
        {"ButtonDrawMode", 1},
        {"OperationMode", 3},
        {"SelBackColor", 234 + 235 * 256 + 255 * 65536},
        {"SelForeColor", 33 + 123 * 256 + 233 * 65536},
        {"ShadowColor", 174 + 198 * 256 + 250 * 65536},
        {"GridColor", 162 + 162 * 256 + 162 * 65536},
        {"ShadowDark", 162 + 162 * 256 + 162 * 65536},
        {"UserResize", 1},
    };
    for (const auto &[name, value] : look)
        dispatch::set(grid, QString::fromLatin1(name), value);
    dispatch::call(grid, QStringLiteral("SetRowHeight"), {0, 22});
    dispatch::call(grid, QStringLiteral("SetText"), {0, 0, QStringLiteral("序号")});
}

bool IsPastStartPeriod()
{
    static const QStringList queries{
        QStringLiteral("Select FValue from t_SystemProfile WHERE FCateGory='IC' AND FKey='StartYear'"),
        QStringLiteral("Select FValue from t_SystemProfile WHERE FCateGory='IC' AND FKey='StartPeriod'"),
        QStringLiteral("Select FValue from t_SystemProfile WHERE FCateGory='IC' AND FKey='CurrentYear'"),
        QStringLiteral("Select FValue from t_SystemProfile WHERE FCateGory='IC' AND FKey='CurrentPeriod'"),
        QStringLiteral("Select FValue from t_SystemProfile WHERE FCateGory='ARAP' AND FKey='Closed'"),
    };
    try {
        // Every failure, including a missing account connection or a query with no row, is caught
        // below: the user sees an error box and the answer is false.
        if (!gConnAcct)
            raiseError(err::ObjectNotSet, QStringLiteral("QvMain"), QStringLiteral("账套连接没有打开"));
        QList<qint32> values;
        for (const QString &sql : queries) {
            RecordsetPtr rs = gConnAcct->execute(sql);
            if (!rs || rs->isEof())
                raiseError(dataerr::NoCurrentRecord, QStringLiteral("QvMain"), QStringLiteral("没有记录"));
            // A null value counts as 0.
            values << dispatch::convertArgument(NzValue(rs->value(0), 0), QMetaType::fromType<qint32>()).toInt();
        }
        // Values follow the query order. Example: start year equal to current year, start period
        // 1, current period 3 and Closed 0 gives true; Closed 1 gives false.
        const bool moved = values.at(2) != values.at(0) || values.at(3) != values.at(1);
        return moved && values.at(4) != 1;
    } catch (...) {
        ShowMsg(Translate(QStringLiteral("系统在获取系统启用期间时发生错误！")), false);
        return false;
    }
}

bool IsArApInitialized()
{
    try {
        ComPtr system = gObjectFactory().create(QStringLiteral("QAVMSystem.System"));
        // Any exception gives false, the same answer the component gives when AR/AP is not
        // initialised.
        return dispatch::convertArgument(dispatch::call(system.get(), QStringLiteral("ArApInitialized"), {GetPropsString()}),
                                         QMetaType::fromType<bool>())
            .toBool();
    } catch (...) {
        return false;
    }
}

void setUrlOpener(UrlOpener opener)
{
    // An empty opener makes openUrl fall back to the desktop services.
    gUrlOpener = std::move(opener);
}

bool openUrl(const QString &url)
{
    // An empty address is refused before any opener runs.
    if (url.isEmpty())
        return false;
    if (gUrlOpener)
        return gUrlOpener(url);
    return QDesktopServices::openUrl(QUrl(url));
}

QString portalHomeAddress()
{
    return webAddress(QStringLiteral("PortalHome"), QStringLiteral("https://www.quorvel.com/qav/"));
}

QString portalLoginAddress()
{
    return webAddress(QStringLiteral("PortalLogin"), QStringLiteral("https://www.quorvel.com/qavpro/login.do"));
}

QString onlineServiceAddress()
{
    return webAddress(QStringLiteral("OnlineService"), QStringLiteral("https://service.quorvel.com/"));
}

void OpenWebSite(int index)
{
    // Index 0 lets a failure propagate, index 1 swallows it, and any other index does nothing. The
    // result of openUrl is ignored either way.
    if (index == 0) {
        openUrl(portalHomeAddress());
    } else if (index == 1) {
        try {
            openUrl(onlineServiceAddress());
        } catch (...) {
            // failures to open the service site are ignored
        }
    }
}

bool CloseHelpWindows(bool bAll)
{
    const QString part = bAll ? kFamilyHelpTitle : kEditionHelpTitle;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        const QString title = window->windowTitle();
        // Events are processed after each window, so pending close handling runs before the next
        // title is looked at.
        if (!title.isEmpty() && title.contains(part))
            window->close();
        QCoreApplication::processEvents();
    }
    // Other programs match the same part as a substring. The answer is always true, whether or not
    // anything closed.
    broadcastCloseWindows(part, false);
    QCoreApplication::processEvents();
    return true;
}

void CloseOfflineSyncWindow()
{
    // One pass over the console's own windows, then the suite's other programs are asked; a window
    // that refuses to close is left open rather than retried without end.
    const QString title = Translate(QStringLiteral("离线数据自动同步参数设置"));
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->windowTitle() == title)
            window->close();
    }
    // Passing true asks the other programs for the same whole-title match used in the loop above.
    broadcastCloseWindows(title, true);
}

} // namespace qv::framework

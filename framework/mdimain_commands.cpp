// The main window's commands: the dispatch of its menu tools, the favourites, the help, and the
// Window menu with its list of open windows.
#include "framework/mdimain.h"

#include "framework/foundation.h"
#include "framework/frmsub.h"
#include "framework/homepagehost.h"
#include "framework/language.h"
#include "framework/mainservice.h"
#include "framework/propsstring.h"
#include "framework/session.h"
#include "framework/shared.h"
#include "framework/startup.h"
#include "framework/connections.h"
#include "platform/com/comerror.h"
#include "platform/com/dispatch.h"
#include "platform/data/recordset.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/formsregistry.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QUrl>
#include <algorithm>

namespace qv::framework {

using namespace qv::platform;

namespace {

// Favourites bands by the kind stored with each favourite (1 documents, 2 journals, 3 reports).
const QStringList kFavouriteBands{QStringLiteral("mnBillDetail"), QStringLiteral("mnBookDetail"),
                                  QStringLiteral("mnReportDetail")};

bool startsWithIgnoringCase(const QString &name, const QString &prefix)
{
    return name.left(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

bool isFavouriteName(const QString &name)
{
    return startsWithIgnoringCase(name, QStringLiteral("mnuSet")) || startsWithIgnoringCase(name, QStringLiteral("mnBillDetail"))
        || startsWithIgnoringCase(name, QStringLiteral("mnBookDetail"))
        || startsWithIgnoringCase(name, QStringLiteral("mnReportDetail"));
}

// The help file of the console, in the program directory.
QString helpFilePath()
{
    return GetAppPath() + QStringLiteral("QAVZOLTRPT.chm");
}

// Cascades the child windows as multiple-document frames do: in their stacking order with the
// active window last, each one title bar lower and further right than the one before and in front
// of it, sized for its work within the work area (the home page, which fills it, as large as its
// place allows). Every title bar stays in sight; a window that would be cut to less than half the
// work area starts again at the corner.
void cascadeChildWindows(QMdiArea *area)
{
    QList<QMdiSubWindow *> windows;
    for (QObject *child : area->viewport()->children()) { // from the bottom of the stack up
        auto *window = qobject_cast<QMdiSubWindow *>(child);
        if (window && window->isVisible() && !window->isMinimized())
            windows << window;
    }
    if (QMdiSubWindow *active = area->activeSubWindow(); windows.removeOne(active))
        windows << active;
    if (windows.isEmpty())
        return;
    const QSize work = area->viewport()->size();
    const int step = std::max(1, windows.first()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr,
                                                                        windows.first()));
    int offset = 0;
    for (QMdiSubWindow *window : windows) {
        if (window->isMaximized())
            window->showNormal();
        const QSize wanted = window->sizeHint().boundedTo(work);
        QSize size = wanted.boundedTo(work - QSize(offset, offset));
        if (size != wanted && (size.width() < work.width() / 2 || size.height() < work.height() / 2)) {
            offset = 0;
            size = wanted;
        }
        window->setGeometry(QRect(QPoint(offset, offset), size));
        window->raise();
        offset += step;
    }
}

// The visible child windows that are not minimised, in the area's order.
QList<QMdiSubWindow *> normalWindows(QMdiArea *area)
{
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *w : area->subWindowList()) {
        if (w->isVisible() && !w->isMinimized())
            windows << w;
    }
    return windows;
}

} // namespace

// 0 cascade, 1 tile horizontally (one above the other), 2 tile vertically (side by side),
// 3 line up the icons of minimised windows along the bottom.
void MDIMain::arrangeWindows(int arrangement)
{
    if (arrangement == 0) {
        cascadeChildWindows(m_mdiArea);
        return;
    }
    const QRect area = m_mdiArea->viewport()->rect();
    if (arrangement == 1 || arrangement == 2) {
        const QList<QMdiSubWindow *> windows = normalWindows(m_mdiArea);
        const int n = int(windows.size());
        for (int i = 0; i < n; ++i) {
            QMdiSubWindow *w = windows.at(i);
            if (w->isMaximized())
                w->showNormal();
            if (arrangement == 1) {
                const int h = area.height() / n;
                w->setGeometry(0, i * h, area.width(), i == n - 1 ? area.height() - i * h : h);
            } else {
                const int wd = area.width() / n;
                w->setGeometry(i * wd, 0, i == n - 1 ? area.width() - i * wd : wd, area.height());
            }
        }
        return;
    }
    if (arrangement == 3) {
        int x = 0;
        for (QMdiSubWindow *w : m_mdiArea->subWindowList()) {
            if (!w->isMinimized())
                continue;
            w->move(x, area.height() - w->height());
            x += w->width();
        }
    }
}

void MDIMain::Bar_Click(Tool *tool)
{
    if (!tool)
        return;
    const QString name = tool->name();
    try {
        if (name == QLatin1String("KillTaskByUserID")) {
            if (m_homePage)
                m_homePage->SetReport();
        } else if (name == QLatin1String("Quit")) {
            close();
        } else if (name == QLatin1String("ChangeSystem")) {
            RefreshEnvironment(true);
        } else if (name == QLatin1String("miHContents")) {
            TipHelp();
        } else if (name == QLatin1String("Accumulation")) {
            // nothing
        } else if (name == QLatin1String("RefreshA")) {
            ShowRefreshDialog();
        } else if (name == QLatin1String("About")) {
            ShowAbout();
        } else if (name == QLatin1String("ShowCaption")) {
            tool->setChecked(!tool->checked());
            if (frmSub *hosted = activeHostedWindow())
                SetToolbarCaptionMode(hosted->thisForm()->toolBar(), tool->checked() ? -1 : 0);
        } else if (name == QLatin1String("MDIChild")) {
            activateWindowEntry(tool->tag());
        } else if (name == QLatin1String("Arrange")) {
            arrangeWindows(tool->tag());
        } else if (name == QLatin1String("QavLink")) {
            OpenWebSite(0);
        } else if (name == QLatin1String("Qav_OnLine")) {
            OpenWebSite(1);
        } else if (name == QLatin1String("MainStyle")) {
            // nothing
        } else if (name == QLatin1String("mnuDataTransfer")) {
            if (m_homePage)
                m_homePage->imgImport_Click();
        } else if (name == QLatin1String("Import")) {
            ImportReports();
        } else if (isFavouriteName(name)) {
            LaunchFavourite(tool->parameterText(), tool->tag());
        } else if (name == QLatin1String("mnSetDetail")) {
            ShowFavouritesEditor();
        } else if (m_dctToolIDs && name != QLatin1String("MDIChild")
                   && m_dctToolIDs->value(QString::number(tool->id()), QString()).toString() != name) {
            ForwardToolClick(tool);
        }
    } catch (...) {
        // a command that fails ends silently; what it changed before stays changed
    }
}

void MDIMain::LaunchFavourite(const QString &parameterText, qint32 innerId)
{
    {
        ComPtr connection = CreateObjectEx(QStringLiteral("QAVConnection.AppConnection"), true);
        dispatch::call(connection.get(), QStringLiteral("Execute3"),
                       {QStringLiteral("update t_UserMenuStore set FClickCount = FClickCount+1 where FInnerID=")
                        + QString::number(innerId)});
    }
    // A launch text without its six fields launches nothing; the click above stays counted.
    const QStringList fields = parameterText.split(QLatin1Char(';'));
    if (fields.size() < 6)
        raiseError(err::InvalidCall, QStringLiteral("QvMain.MDIMain"), QStringLiteral("收藏夹参数不完整"));
    DictionaryPtr dict = newDictionary();
    dict->setItem(QStringLiteral("FUNCID"), fields.at(0));
    dict->setItem(QStringLiteral("FClassName"), fields.at(1));
    dict->setItem(QStringLiteral("FSubSystemID"), fields.at(2));
    dict->setItem(QStringLiteral("OTHERPARAM"), fields.at(3));
    dict->setItem(QStringLiteral("FFuncName"), fields.at(4));
    dict->setItem(QStringLiteral("FFuncType"), dispatch::convertArgument(fields.at(5), QMetaType::fromType<bool>()));
    const QString className = fields.at(1);
    if (className.left(5).toLower() != QLatin1String("other")) {
        if (m_homePage)
            m_homePage->setDoFuncFinished(false);
        GetMainService()->DoCallFunc(className, dict.get());
    }
    if (m_homePage)
        m_homePage->setDoFuncFinished(true);
}

void MDIMain::ShowFavouritesEditor()
{
    const QString props = GetPropsString();
    DictionaryPtr dict = newDictionary();
    dict->setItem(QStringLiteral("CnnStr"), GetPropValue(props, QStringLiteral("ConnectString"), QStringLiteral("};")).mid(1));
    dict->setItem(QStringLiteral("UserID"), GetPropValue(props, QStringLiteral("UserID"), QStringLiteral(";")));
    dict->setItem(QStringLiteral("AcctName"), GetAcctName());
    // The file named after the account set's database, in the program directory. The catalogue is
    // read from the connection string alone, wherever its item stands in it.
    const QString connectString = ParsePropsString(props, 0);
    const QString catalog = GetPropValue(connectString, QStringLiteral("Initial Catalog"), QStringLiteral(";"));
    dict->setItem(QStringLiteral("AcctID"), QDir(GetAppPath()).filePath(catalog + QStringLiteral(".dat")));

    QVariant result;
    {
        ComPtr store = CreateObjectEx(QStringLiteral("QAVMenuStore.MenuStore"), true);
        QVariantList args{objectVariant(dict.get())};
        result = dispatch::callByRef(store.get(), QStringLiteral("ShowSetting"), args);
    }
    ComPtr answer = adopt(variantObject(result));
    auto *answerDict = qobject_cast<Dictionary *>(answer.get());
    const bool changed = answerDict && dispatch::convertArgument(answerDict->value(QStringLiteral("isSetting"), false),
                                                                 QMetaType::fromType<bool>())
                                           .toBool();
    if (changed) {
        if (ActiveForm())
            RefreshEnvironment(true); // logs in again and reloads the favourites with everything else
        else
            loadFavourites();
    }
}

void MDIMain::ImportReports()
{
    ComPtr importer = CreateObjectEx(QStringLiteral("QavUJReportInOrOut.clsMain"), true);
    dispatch::set(importer.get(), QStringLiteral("Version"), 1);
    dispatch::call(importer.get(), QStringLiteral("Import"), {GetPropsString()});
}

void MDIMain::ShowAbout()
{
    ComPtr about = CreateObjectEx(QStringLiteral("QAVAboutLib.About"), true);
    dispatch::call(about.get(), QStringLiteral("Show"), {objectVariant(qApp)});
}

void MDIMain::ShowRefreshDialog()
{
    // The auto-refresh dialog belongs to the home page, which opens it.
    if (m_homePage)
        dispatch::call(m_homePage, QStringLiteral("ShowRefreshDialog"));
}

void MDIMain::ShowHelp()
{
    const QString path = helpFilePath();
    if (!QFileInfo(path).isFile())
        return;
    CloseHelpWindows(false);
    // The help is an HTML page; desktop viewers choose their program by the name, so the .html
    // copy beside it is opened when there is one.
    const QString html = GetAppPath() + QStringLiteral("QAVZOLTRPT.html");
    const QString shown = QFileInfo(html).isFile() ? html : path;
    if (!openUrl(QUrl::fromLocalFile(shown).toString()))
        raiseError(err::FileNotFound, QStringLiteral("QvMain.MDIMain"),
                   FormatText(QStringLiteral("无法打开帮助文件 %1：没有找到可以显示它的浏览器或查看程序。请检查系统是否装有网页浏览器。"),
                              {QDir::toNativeSeparators(shown)}));
}

// The menu command and a hosted window's F1 end silently on errors; help that cannot be shown is
// reported here, so that the user learns why nothing opened.
void MDIMain::TipHelp()
{
    try {
        ShowHelp();
    } catch (const ComError &e) {
        gErrHandler().reportError(e);
    }
}

void MDIMain::activateWindowEntry(int formIndex)
{
    QWidget *form = FormsRegistry::instance().form(formIndex);
    QMdiSubWindow *target = qobject_cast<frmSub *>(form);
    if (!target)
        target = m_homePage;
    if (!target)
        return;
    RestoreWindow(target);
    m_mdiArea->setActiveSubWindow(target);
    target->setFocus();
}

void MDIMain::BuildWindowList(Band *band)
{
    for (int i = band->count() - 1; i >= 0; --i) {
        if (band->tool(i)->name() == QLatin1String("MDIChild"))
            band->removeTool(i);
    }
    int n = 0;
    const QList<QWidget *> forms = FormsRegistry::instance().forms();
    QMdiSubWindow *active = ActiveForm();
    for (int i = 0; i < forms.size(); ++i) {
        QWidget *form = forms.at(i);
        auto *window = qobject_cast<QMdiSubWindow *>(form);
        if (form == this || !window || window->mdiArea() != m_mdiArea)
            continue;
        if (auto *hosted = qobject_cast<frmSub *>(window); hosted && !hosted->isLoaded())
            continue;
        Tool *tool = band->addTool(QStringLiteral("MDIChild"), 400 + n);
        if (n == 0)
            tool->setBeginGroup(true);
        ++n;
        tool->setTag(i);
        tool->setCaption(window->windowTitle().trimmed());
        if (window == active) {
            tool->setChecked(true);
            // A window without an icon of its own (it shows the program's) gets the check mark.
            if (!window->testAttribute(Qt::WA_SetWindowIcon)) {
                if (Tool *check = m_bar->poolTool(QStringLiteral("MenuCheck")))
                    tool->setPicture(Tool::maskedPicture(check->picture(), m_bar->backQColor()));
            }
        }
    }
}

void MDIMain::RefreshWindowMenu(Band *band)
{
    if (!band)
        return;
    if (frmSub *hosted = activeHostedWindow()) {
        try {
            hosted->thisForm()->FireBandEvent(band);
        } catch (...) {
            // the band event is the control's; its failure is not the frame's
        }
    }
    if (band->name() == QLatin1String("mnuWindow"))
        BuildWindowList(band);
}

void MDIMain::ForwardToolClick(Tool *tool)
{
    QMdiSubWindow *active = ActiveForm();
    if (!active)
        return;
    if (active == m_homePage) {
        m_homePage->Bar_Click(tool);
        return;
    }
    if (auto *hosted = qobject_cast<frmSub *>(active))
        hosted->thisForm()->FireToolBarClick(tool);
}

void MDIMain::loadFavourites()
{
    // Every favourites band starts empty and is filled with the user's favourites of its kind.
    // The favourites count as the frame's own tools: a merge keeps them.
    auto ownToolsOf = [this](const QString &bandName) {
        return qobject_cast<Dictionary *>(m_dctBandTools ? m_dctBandTools->object(bandName) : nullptr);
    };
    for (const QString &bandName : kFavouriteBands) {
        Band *band = m_bar->band(bandName);
        if (!band)
            continue;
        if (Dictionary *own = ownToolsOf(bandName)) {
            for (Tool *tool : band->tools())
                own->remove(tool->name());
        }
        band->removeAll();
    }
    try {
        const QString userId = GetPropValue(GetPropsString(), QStringLiteral("UserID"), QStringLiteral(";")).trimmed();
        bool numeric = false;
        const qint64 id = userId.toLongLong(&numeric);
        if (!numeric)
            return;
        RecordsetPtr rs = OpenRsBySQL(
            QStringLiteral("select FInnerID, FShowCaption, FDoFuncMnuParam, FDetailFuncType from t_UserMenuStore "
                           "where FUserID = %1 order by FDetailFuncType, ForderIndex")
                .arg(id));
        for (; !rs->isEof(); rs->moveNext()) {
            const int kind = rs->value(QStringLiteral("FDetailFuncType")).toInt();
            if (kind < 1 || kind > 3)
                continue;
            Band *band = m_bar->band(kFavouriteBands.at(kind - 1));
            if (!band)
                continue;
            const qint32 innerId = rs->value(QStringLiteral("FInnerID")).toInt();
            Tool *tool = band->addTool(kFavouriteBands.at(kind - 1) + QString::number(innerId), 0);
            tool->setCaption(NzValue(rs->value(QStringLiteral("FShowCaption"))).toString());
            tool->setParameterText(NzValue(rs->value(QStringLiteral("FDoFuncMnuParam"))).toString());
            tool->setTag(innerId);
            if (Dictionary *own = ownToolsOf(band->name()))
                own->setItem(tool->name(), tool->name());
        }
    } catch (const ComError &) {
        // favourites are a convenience: the menu stays empty when they cannot be read
    }
    m_bar->RecalcLayout();
}

} // namespace qv::framework

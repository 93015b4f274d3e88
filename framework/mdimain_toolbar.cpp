// The merge of the active child window's menus into the main window's bar: every merge starts from
// the bar as designed, then adds the child's menu bands and menu tools.
#include "framework/mdimain.h"

#include "framework/foundation.h"
#include "framework/frmsub.h"
#include "framework/homepagehost.h"
#include "framework/installinfo.h"
#include "framework/language.h"
#include "platform/com/comerror.h"
#include "platform/com/dispatch.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/updatespause.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QResizeEvent>

namespace qv::framework {

using namespace qv::platform;

namespace {

// Where a tool goes into the frame's band: after the leading tools coded 3 or 1 for a tool coded 3,
// else before the trailing tools coded 4 or 2.
int placementIndex(const Band *frameBand, const Tool *tool)
{
    // Example: for frame codes [3,1,0,0,4], a tool coded 3 gets index 2, right after the leading 3
    // and 1. Any other tool scans back past the trailing 4 and gets index 4, just before it. An
    // empty band gives 0 either way.
    const int n = frameBand->count();
    if (tool->positionCode() == 3) {
        for (int i = 0; i < n; ++i) {
            const int code = frameBand->tool(i)->positionCode();
            if (code != 3 && code != 1)
                return i;
        }
        return n;
    }
    for (int i = n - 1; i >= 0; --i) {
        const int code = frameBand->tool(i)->positionCode();
        if (code != 4 && code != 2)
            return i + 1;
    }
    return 0;
}

// The customisation dialog's texts as one semicolon-separated list. Each translated piece ends in
// a semicolon, so joining them keeps exactly one separator between entries.
QString customisationTexts()
{
    return Translate(QStringLiteral("自定义;工具栏;命令;工具栏(&A):;新建(&N);重命名(&R);删除(&D);重新设置(&S);类别(&C):;命令(D):;描述;"))
        + Translate(QStringLiteral("关闭(&E);新建工具栏;工具栏名称(&N):;确定(&O);取消(&C);重命名工具栏;是否真要删除“%s”工具栏？;"))
        + Translate(QStringLiteral("宁伽企业级财务软件;该工具栏名已经存在，请输入其他名称。;"));
}

} // namespace

// Records what the frame's bar holds now as its design: band name to a set of tool names, and tool
// id (as decimal text) to tool name. SetToolBar keeps only these and strips the rest, so this must
// run while the bar holds no merged bands or tools; otherwise they would count as designed from
// then on.
void MDIMain::IndexOwnTools()
{
    m_dctBandTools = newDictionary();
    m_dctToolIDs = newDictionary();
    for (Band *band : m_bar->bands()) {
        DictionaryPtr tools = newDictionary();
        for (Tool *tool : band->tools()) {
            tools->setItem(tool->name(), tool->name());
            m_dctToolIDs->setItem(QString::number(tool->id()), tool->name());
        }
        m_dctBandTools->setObjectItem(band->name(), ComPtr(tools));
    }
}

void MDIMain::NotifyActiveForm(frmSub *frm)
{
    // A null form strips the bar back to its design and empties the status text. The caption is
    // reset to the product title in both cases.
    if (!frm) {
        SetToolBar(nullptr);
        SetStatusString(QString());
    } else {
        SetStatusString(frm->thisForm()->statusString());
        SetToolBar(frm->thisForm()->toolBar());
    }
    setCaption(Translate(GetProductTitle()));
}

void MDIMain::SetToolBar(QObject *tb)
{
    // The frame draws nothing while its bar is stripped and merged (given back on failure too).
    UpdatesPause lock(this);
    // Strip back to the bar as designed.
    for (int b = m_bar->bandCount() - 1; b >= 0; --b) {
        Band *band = m_bar->band(b);
        // Indexes run from the end, so removing a band or tool never shifts one not yet visited.
        // Without an index from IndexOwnTools, every band counts as merged and is removed.
        auto *ownTools = qobject_cast<Dictionary *>(m_dctBandTools ? m_dctBandTools->object(band->name()) : nullptr);
        if (!ownTools) {
            m_bar->removeBand(b);
            continue;
        }
        for (int t = band->count() - 1; t >= 0; --t) {
            if (!ownTools->exists(band->tool(t)->name()))
                band->removeTool(t);
        }
    }
    if (tb) {
        auto *childBar = qobject_cast<CommandBar *>(tb);
        // This raises after the strip, so a child object that is not a bar leaves the frame
        // showing only its designed bar.
        if (!childBar)
            raiseError(err::TypeMismatch, QStringLiteral("QvMain.MDIMain"), QStringLiteral("子窗口的工具栏不是工具栏控件"));
        for (Band *childBand : childBar->bands()) {
            if (childBand->type() == Band::Toolbar)
                continue; // plain toolbars stay in the child's window
            // A band the frame lacks is rebuilt whole from the child's layout data for that band.
            // A band both share gets only the child's tools that the frame does not already
            // design.
            auto *ownTools = qobject_cast<Dictionary *>(m_dctBandTools->object(childBand->name()));
            if (!ownTools) {
                m_bar->addBandFromLayout(childBand->name(), childBar->layoutData(childBand->name()));
                continue;
            }
            Band *frameBand = m_bar->band(childBand->name());
            for (Tool *tool : childBand->tools()) {
                if (ownTools->exists(tool->name()))
                    continue;
                // The slot is chosen with the clone's own code; then every code but 3 is cleared
                // to 0, so the next clone treats it as a middle tool. Two child tools coded 4 land
                // one after the other before the frame's trailing tools, keeping the child's
                // order. Clones coded 3 keep that code and stack after the leading run in the same
                // way.
                Tool *copy = tool->clone();
                const int index = placementIndex(frameBand, copy);
                if (copy->positionCode() != 3)
                    copy->setPositionCode(0);
                frameBand->insertTool(index, copy);
            }
        }
        // The texts and a 9-point font in the translated face go to the child's own bar, not the
        // frame's.
        childBar->setLocaleString(customisationTexts());
        QFont font(Translate(QStringLiteral("宋体")));
        font.setPointSize(9);
        childBar->setFont(font);
    }
    // This runs while updates are still paused, so the caption change and the merge appear
    // together in one redraw.
    ApplyStoredCaptionMode();
    m_bar->RecalcLayout();
    lock.release(); // the merged bar redraws at once
}

void MDIMain::ApplyStoredCaptionMode()
{
    // Only a bar holding a View band (named mnuView or carrying the translated caption) reapplies
    // the stored mode, and only to the active hosted window's toolbar. The search stops at the
    // first such band, whether or not a window is hosted.
    for (Band *band : m_bar->bands()) {
        if (band->name() == QLatin1String("mnuView") || band->caption() == Translate(QStringLiteral("查看"))) {
            if (frmSub *hosted = activeHostedWindow()) {
                try {
                    SetToolbarCaptionMode(hosted->thisForm()->toolBar(), 2);
                } catch (...) {
                    // the caption mode is a preference: the merge stands without it
                }
            }
            return;
        }
    }
}

void MDIMain::SetToolbarCaptionMode(QObject *tb, int mode)
{
    SettingsObject &settings = gSysHelper().settings();
    // Mode 2 is a request, not a mode: it is replaced by the stored ViewFlag (default "1") and
    // nothing is written. Any other mode is saved as the new ViewFlag. Afterwards only zero versus
    // non-zero matters: zero turns captions off.
    if (mode == 2) {
        mode = dispatch::convertArgument(
                   settings.getSetting(QStringLiteral("WYN"), QStringLiteral("ToolBar"), QStringLiteral("ViewFlag"),
                                       QStringLiteral("1")),
                   QMetaType::fromType<int>())
                   .toInt();
    } else {
        settings.saveSetting(QStringLiteral("WYN"), QStringLiteral("ToolBar"), QStringLiteral("ViewFlag"),
                             QString::number(mode));
    }
    // The frame's pool tool ShowCaption mirrors the mode, when the pool holds one.
    if (Tool *showCaption = m_bar->poolTool(QStringLiteral("ShowCaption")))
        showCaption->setChecked(mode != 0);
    auto *childBar = qobject_cast<CommandBar *>(tb);
    if (childBar) {
        for (Band *band : childBar->bands()) {
            // Only the first toolbar-type band of the child's bar is restyled. Bands of other
            // types, the ones SetToolBar merges into the frame, are left alone.
            if (band->type() != Band::Toolbar)
                continue;
            band->setOptions((band->options() & ~0x40) | 0x200);
            for (Tool *tool : band->tools()) {
                if (tool->kind() == Tool::Button) {
                    // With captions on, buttons get position code 4 and layout code 3, and every
                    // tool gets display style 34; with captions off these become 0, 0 and 16.
                    tool->setPositionCode(mode != 0 ? 4 : 0);
                    tool->setLayoutCode(mode != 0 ? 3 : 0);
                }
                tool->setDisplayStyle(mode != 0 ? 34 : 16);
            }
            break;
        }
        childBar->RecalcLayout();
    }
    // A resize event whose old and new sizes are equal makes the active MDI child run its resize
    // handling again for the restyled toolbar, without its size changing.
    if (QMdiSubWindow *active = ActiveForm()) {
        QResizeEvent resize(active->size(), active->size());
        QCoreApplication::sendEvent(active, &resize);
    }
}

} // namespace qv::framework

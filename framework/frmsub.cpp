#include "framework/frmsub.h"

#include "framework/diaglog.h"
#include "framework/foundation.h"
#include "framework/installinfo.h"
#include "framework/language.h"
#include "framework/hostedwindowhost.h"
#include "framework/session.h"
#include "framework/shared.h"
#include "platform/com/comerror.h"
#include "platform/com/dispatch.h"
#include "platform/com/suiteinterfaces.h"
#include "platform/system/machineidentity.h"
#include "platform/ui/band.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/formsregistry.h"
#include "platform/ui/keycodes.h"
#include "platform/ui/messagepresenter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QVBoxLayout>

namespace qv::framework {

using namespace qv::platform;

namespace {

const QString kControlName = QStringLiteral("Control");

// Operation-log codes of the base-data windows, by caption (compared ignoring case).
QString operationLogCode(const QString &caption)
{
    static const QList<QPair<QString, QString>> codes{
        {QStringLiteral("科目"), QStringLiteral("K810008")},     {QStringLiteral("币别"), QStringLiteral("K810009")},
        {QStringLiteral("凭证字"), QStringLiteral("K820007")},   {QStringLiteral("计量单位"), QStringLiteral("K810007")},
        {QStringLiteral("结算方式"), QStringLiteral("K820008")}, {QStringLiteral("全部核算项目"), QStringLiteral("K820009")},
        {QStringLiteral("辅助资料"), QStringLiteral("K810011")},
    };
    for (const auto &[name, code] : codes) {
        if (caption.compare(name, Qt::CaseInsensitive) == 0)
            return code;
    }
    return QString();
}

bool isVoucherEditor(const QString &progId)
{
    return progId.compare(QLatin1String("VoucherEditLib.VoucherEdit"), Qt::CaseInsensitive) == 0
        || progId.compare(QLatin1String("VchCheck.VoucherEdit"), Qt::CaseInsensitive) == 0;
}

// An answer taken as Boolean: empty counts as False; one that is no Boolean ("abc") raises a type
// mismatch.
bool answerAsBoolean(const QVariant &answer)
{
    if (!answer.isValid() || answer.isNull())
        return false;
    return dispatch::convertArgument(answer, QMetaType::fromType<bool>()).toBool();
}

// The hosted window around a widget, not looking past a window of its own (a dialog that the
// control opened keeps its keys).
frmSub *hostingWindowOf(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *window = qobject_cast<frmSub *>(w))
            return window;
        if (w->isWindow())
            return nullptr;
    }
    return nullptr;
}

// Key preview: every key for a widget inside a hosted window reaches the window first.
class KeyPreviewFilter : public QObject
{
public:
    static void ensureInstalled()
    {
        static KeyPreviewFilter *filter = nullptr;
        if (!filter && qApp) {
            filter = new KeyPreviewFilter(qApp);
            qApp->installEventFilter(filter);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The F12 sent in place of keypad plus goes to the control untouched (a shortcut offer
        // meanwhile still starts a new press).
        if (m_synthesizing && event->type() != QEvent::ShortcutOverride)
            return false;
        // A key event that no widget took travels on to the parent: the window acts on it once,
        // when its first receiver gets it.
        if (!m_deliveries.isFirstDelivery(watched, event))
            return false;
        const QEvent::Type type = event->type();
        auto *widget = static_cast<QWidget *>(watched);
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        frmSub *window = hostingWindowOf(widget);
        if (!window)
            return false;
        const keys::KeyState state = keys::fromKeyEvent(keyEvent);
        int keyCode = state.keyCode;
        int shift = state.shift;
        if (type == QEvent::KeyRelease) {
            window->Form_KeyUp(keyCode, shift);
            return false;
        }
        const int originalCode = keyCode;
        window->Form_KeyDown(keyCode, shift);
        if (keyCode == 0)
            return true; // the control never sees the key
        if (keyCode != originalCode && keyCode == keys::VkF12) {
            m_synthesizing = true;
            QKeyEvent f12(QEvent::KeyPress, Qt::Key_F12, keyEvent->modifiers() & ~Qt::KeypadModifier);
            QCoreApplication::sendEvent(watched, &f12);
            m_synthesizing = false;
            return true;
        }
        return false;
    }

private:
    using QObject::QObject;
    keys::KeyDeliveries m_deliveries;
    bool m_synthesizing = false;
};

HostedWindowHost *gHost = nullptr;

} // namespace

HostedWindowHost *hostedWindowHost()
{
    return gHost;
}

void setHostedWindowHost(HostedWindowHost *host)
{
    gHost = host;
}

ControlContainer::ControlContainer(QWidget *control, QWidget *parent) : QWidget(parent), m_control(control)
{
    setObjectName(kControlName);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control);
}

frmSub::frmSub(QWidget *parent) : QMdiSubWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmSub"));
    FormsRegistry::instance().add(this);
    KeyPreviewFilter::ensureInstalled();
}

frmSub::~frmSub()
{
    if (!m_unloaded)
        Form_Unload();
}

QObject *frmSub::hostedObject() const
{
    return m_container ? m_container->object() : nullptr;
}

bool frmSub::isActiveChild() const
{
    HostedWindowHost *host = hostedWindowHost();
    return host && host->ActiveForm() == this;
}

void frmSub::Form_Load()
{
    m_thisForm = new ThisForm(this);
    connect(m_thisForm, &ThisForm::PropertyChanged, this, &frmSub::ThisForm_PropertyChanged);
    connect(m_thisForm, &ThisForm::ToolBarClick, this, &frmSub::ThisForm_ToolBarClick);
    LoadFormResources(this, nullptr);
    try {
        const EditionInfo edition = GetEditionInfo();
        if (edition.OEM && QAV_HangYeType() == 0)
            setWindowIcon(QIcon(edition.IconPath));
    } catch (...) {
        // no edition record: the window keeps its own icon
    }
    try {
        m_SubID = GetSubID();
    } catch (...) {
        // no session: the window has no subsystem of its own
    }
}

QString frmSub::GetLocalMachineName()
{
    try {
        return computerName().toUpper();
    } catch (...) {
        return QString();
    }
}

QString frmSub::getLocalIPAddress()
{
    try {
        return localIpAddress();
    } catch (...) {
        return QString();
    }
}

void frmSub::writeOperationLog(const QString &caption, int kind)
{
    const QString code = operationLogCode(caption);
    if (code.isEmpty())
        return;
    dispatch::call(m_logServer.get(), QStringLiteral("WriteLog"),
                   {GetPropsString(), code, kind, Translate(caption), GetLocalMachineName(), getLocalIPAddress()});
}

bool frmSub::LoadSubApp(const QString &sProgID, const QString &Caption, bool bRefresh, QObject *oEventListener)
{
    const int span = WriteLogStart(QStringLiteral("QvMainNew.frmSub.LoadSubApp"));
    QPointer<frmSub> self(this);
    // The control or the listener may close the window while they run.
    auto gone = [&] { return !self || m_unloaded; };
    auto refuse = [&] {
        if (!gone())
            forceClose();
        WriteLogEnd(span, 0);
        return false;
    };
    try {
        m_logServer = gObjectFactory().create(QStringLiteral("QAVWYSBase.LogServer"));
        writeOperationLog(Caption, 1);
        WaitCursor wait;
        m_subAppObjectName = sProgID;
        const QString caption = Caption.isEmpty() ? sProgID : Caption;
        setWindowTitle(caption);
        if (HostedWindowHost *host = hostedWindowHost())
            host->SetStatusString(Translate(QStringLiteral("正在装载 ")) + caption + QStringLiteral("..."));

        m_control = CreateObjectEx(sProgID, true);
        auto *controlWidget = qobject_cast<QWidget *>(m_control.get());
        if (!controlWidget)
            raiseError(err::TypeMismatch, sProgID, QStringLiteral("组件不是可以放在窗口中的控件"));
        m_container = new ControlContainer(controlWidget, this);
        m_container->hide();
        setWidget(m_container);

        bool noShow = false;
        if (oEventListener) {
            auto *listener = qobject_cast<IEventListener *>(oEventListener);
            if (!listener)
                raiseError(err::TypeMismatch, QStringLiteral("QvMain.frmSub"), QStringLiteral("事件监听器类型错误"));
            noShow = qobject_cast<INoShowListener *>(oEventListener) != nullptr;
            if (!listener->OnControlAdded(m_container, m_thisForm))
                return refuse();
            if (gone())
                return refuse();
            m_eventListenerObject = oEventListener;
            m_EventListener = listener;
        }
        m_bFirstShow = true;

        bool shown = true;
        if (!noShow) {
            QVariantList args{objectVariant(m_thisForm.data())};
            if (m_tag.compare(QLatin1String("REPORTDVK"), Qt::CaseInsensitive) == 0)
                args << GetPropsString();
            else if (!bRefresh)
                args << false;
            shown = answerAsBoolean(dispatch::call(controlWidget, QStringLiteral("Show"), args));
        }
        if (gone() || !shown)
            return refuse();

        bool keepOpen = true;
        if (m_EventListener) {
            try {
                keepOpen = m_EventListener->OnShown();
            } catch (...) {
                keepOpen = false; // a listener that fails while answering does not get a window
            }
        }
        if (gone() || !keepOpen)
            return refuse();

        if (windowTitle().compare(QStringLiteral("价格方案"), Qt::CaseInsensitive) == 0)
            setWindowTitle(QStringLiteral("销售价格资料"));
        writeOperationLog(caption, 3);
        m_loaded = true;
        show();
        WriteLogEnd(span, 0);
        return true;
    } catch (const std::exception &e) {
        gErrHandler().reportError(e);
    }
    if (!gone())
        forceClose();
    WriteLogEnd(span, 1);
    return false;
}

void frmSub::forceClose()
{
    m_forceClose = true;
    m_loaded = false;
    close();
}

void frmSub::Form_Activate()
{
    const int span = WriteLogStart(QStringLiteral("QvMainNew.frmSub.Form_Activate"));
    if (!isActiveChild() || !m_container) {
        WriteLogEnd(span, 0);
        return;
    }
    try {
        hostedWindowHost()->NotifyActiveForm(this);
    } catch (...) {
        // the window's handlers go on step by step, whatever fails
    }
    try {
        ChangeSubID(m_SubID);
    } catch (...) {
        // the window's handlers go on step by step, whatever fails
    }
    QObject *control = hostedObject();
    if (m_bFirstShow) {
        m_bFirstShow = false;
        if (!m_container->isVisible())
            m_container->show();
        try {
            dispatch::call(control, QStringLiteral("NotifyMessage"), {QStringLiteral("FirstShow")});
        } catch (...) {
            // a control that fails its message still shows
        }
    }
    if (!isMinimized()) {
        m_container->setFocus();
        if (auto *widget = qobject_cast<QWidget *>(control))
            widget->setFocus();
        try {
            dispatch::call(control, QStringLiteral("NotifyMessage"), {QStringLiteral("Activate")});
        } catch (...) {
            // a control that fails its message is still activated
        }
    }
    WriteLogEnd(span, 0);
}

void frmSub::Form_Deactivate()
{
    if (QObject *control = hostedObject()) {
        try {
            dispatch::call(control, QStringLiteral("NotifyMessage"), {QStringLiteral("Deactivate")});
        } catch (...) {
            // a control that fails its message is still deactivated
        }
    }
}

void frmSub::Form_QueryUnload(bool &cancel, int unloadMode)
{
    QObject *control = hostedObject();
    if (!control)
        return;
    try {
        QVariantList args{QStringLiteral("QueryUnload"), QVariant(cancel ? -1 : 0), unloadMode};
        dispatch::callByRef(control, QStringLiteral("NotifyMessage"), args);
        const QVariant answer = args.at(1);
        cancel = answer.isValid() && !answer.isNull() && answerAsBoolean(answer);
    } catch (...) {
        // a control that cannot answer does not keep its window
    }
}

void frmSub::Form_Resize()
{
    // The container is the window's widget: the window itself keeps it at its inner size.
}

void frmSub::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_loaded = false;
    hide();
    try {
        if (HostedWindowHost *host = hostedWindowHost())
            host->SetStatusString(QString());
    } catch (...) {
        // the window unloads whatever the status bar does
    }
    if (m_thisForm)
        m_thisForm->clearForUnload();
    m_EventListener = nullptr;
    m_eventListenerObject = nullptr;
    if (m_container) {
        QWidget *control = m_container->control();
        if (control)
            control->setParent(nullptr); // released through its shared owner, not by the window
        delete m_container.data();
    }
    m_control.reset();
    m_logServer.reset();
    m_subAppObjectName.clear();
    FormsRegistry::instance().remove(this);
}

bool frmSub::closeWithMode(UnloadMode mode)
{
    m_closeMode = mode;
    const bool closed = close();
    m_closeMode = UnloadByCloseBox;
    return closed;
}

void frmSub::closeEvent(QCloseEvent *event)
{
    if (!m_forceClose && !m_unloaded) {
        bool cancel = false;
        Form_QueryUnload(cancel, m_closeMode);
        if (cancel) {
            event->ignore();
            return;
        }
    }
    Form_Unload();
    QMdiSubWindow::closeEvent(event);
    event->accept();
}

void frmSub::resizeEvent(QResizeEvent *event)
{
    QMdiSubWindow::resizeEvent(event);
    Form_Resize();
}

// A window's size for its work: three quarters of the work area, as a frame opens its child
// windows, or its control's own size when larger, within the work area. The work area sizes the
// window by it when it is added (its size shown normal, or restored after opening maximised), and
// the Window menu's cascade gives it again.
QSize frmSub::sizeHint() const
{
    const QSize own = QMdiSubWindow::sizeHint();
    const QMdiArea *area = mdiArea();
    if (!area)
        return own;
    const QSize work = area->viewport()->size();
    return (work * 3 / 4).expandedTo(own).boundedTo(work);
}

void frmSub::renameMenuBands(QObject *toolBar)
{
    auto *bar = qobject_cast<CommandBar *>(toolBar);
    if (!bar)
        return;
    for (Band *band : bar->bands()) {
        if (band->type() == Band::MenuBar) {
            band->setName(QStringLiteral("Menu"));
            band->setOptions(0); // the band's own docking options do not apply inside the frame's bar
        }
    }
    bar->RecalcLayout();
}

void frmSub::ThisForm_PropertyChanged(const QString &propName)
{
    try {
        if (propName.compare(QLatin1String("Caption"), Qt::CaseInsensitive) == 0) {
            setWindowTitle(m_thisForm->caption());
        } else if (propName.compare(QLatin1String("Icon"), Qt::CaseInsensitive) == 0) {
            if (!m_thisForm->icon().isNull())
                setWindowIcon(m_thisForm->icon());
        } else if (propName.compare(QLatin1String("StatusString"), Qt::CaseInsensitive) == 0) {
            if (isActiveChild())
                hostedWindowHost()->SetStatusString(m_thisForm->statusString());
        } else if (propName.compare(QLatin1String("ToolBar"), Qt::CaseInsensitive) == 0) {
            QObject *toolBar = m_thisForm->toolBar();
            if (toolBar)
                renameMenuBands(toolBar);
            if (isActiveChild())
                hostedWindowHost()->SetToolBar(toolBar);
        } else {
            MessagePresenter::current()->show(QStringLiteral("Unknown PropName : ") + propName,
                                              QStringLiteral("宁伽提示"), MessagePresenter::Icon::Critical,
                                              MessagePresenter::Buttons::OK);
        }
    } catch (...) {
        // the window's handlers never raise
    }
}

void frmSub::ThisForm_ToolBarClick(QObject *tool, bool *)
{
    try {
        const QString name = dispatch::get(tool, QStringLiteral("Name")).toString();
        if (name.compare(QLatin1String("close"), Qt::CaseInsensitive) == 0)
            closeWithMode(UnloadByCode); // through the close request: the control may still keep the window
    } catch (...) {
        // a tool without a name is the control's
    }
}

void frmSub::Form_KeyDown(int &keyCode, int &shift)
{
    if (keyCode == keys::VkF1) {
        try {
            if (HostedWindowHost *host = hostedWindowHost())
                host->TipHelp();
        } catch (...) {
            // help that cannot open still keeps F1 from the control
        }
        keyCode = 0;
        shift = 0;
        return;
    }
    if (isVoucherEditor(m_subAppObjectName) && keyCode == keys::VkAdd)
        keyCode = keys::VkF12;
    HostedWindowHost *host = hostedWindowHost();
    if (!host)
        return;
    try {
        int code = keyCode;
        int state = shift;
        if (host->processMenuKeyDown(code, state)) {
            keyCode = 0;
            shift = 0;
        }
    } catch (...) {
        // a shortcut processing that fails swallows the key as a handled one would
        keyCode = 0;
        shift = 0;
    }
}

void frmSub::Form_KeyUp(int &keyCode, int &shift)
{
    if (shift != keys::AltBit && keyCode != keys::VkF10)
        return;
    HostedWindowHost *host = hostedWindowHost();
    if (!host)
        return;
    try {
        host->processMenuKeyUp(keyCode, shift);
    } catch (...) {
        // the menu bar's answer is not used, nor its failure
    }
}

qint32 keyCodeToShortcutNumber(int keyCode, int shift)
{
    const bool ctrl = shift & keys::CtrlBit;
    const bool shiftKey = shift & keys::ShiftBit;
    if (keyCode >= keys::VkA && keyCode <= keys::VkZ)
        return shift == keys::CtrlBit ? keyCode - keys::VkA + 1 : 0;
    if (keyCode >= keys::VkF1 && keyCode <= keys::VkF10)
        return keyCode - keys::VkF1 + 27 + (ctrl ? 12 : 0) + (shiftKey ? 24 : 0);
    if (keyCode == keys::VkF11 || keyCode == keys::VkF12) // 81 to 88, apart from every other number
        return 81 + (keyCode - keys::VkF11) + (ctrl ? 2 : 0) + (shiftKey ? 4 : 0);
    if (keyCode == keys::VkInsert && shift == keys::CtrlBit)
        return 75;
    if (keyCode == keys::VkInsert && shift == keys::ShiftBit)
        return 76;
    if (keyCode == keys::VkDelete && shift == 0)
        return 77;
    if (keyCode == keys::VkDelete && shift == keys::ShiftBit)
        return 78;
    if (keyCode == keys::VkBack && shift == keys::AltBit)
        return 79;
    return 0;
}

qint32 frmSub::KeyCodeToShotKey(qint16 KeyCode, qint16 Shift)
{
    return keyCodeToShortcutNumber(KeyCode, Shift);
}

} // namespace qv::framework

#include "moc_frmsub.cpp"

// Launching from the home page: a link's element key goes to the automation service with its
// element row; a report's launch tag makes the page create the report component itself. Also the
// report settings and report import buttons.
#include "homepage/dlgdataflow.h"

#include "framework/mainservice.h"
#include "framework/mdimain.h"
#include "framework/session.h"
#include "framework/shared.h"
#include "homepage/elementkeys.h"
#include "homepage/frmreportset.h"
#include "platform/ui/picturestore.h"
#include "platform/com/comerror.h"
#include "platform/com/componentregistry.h"
#include "platform/com/dispatch.h"
#include "platform/data/recordset.h"
#include "platform/ui/messagepresenter.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>

namespace qv::homepage {

using namespace qv::framework;
using namespace qv::platform;

namespace {

// How an element launch orders its hourglass and its one yield to the message loop.
enum class YieldOrder { HourglassFirst, YieldFirst };

// Asks the main window for a new login and a rebuilt page once the running handler has returned:
// the refresh closes this page, which must not happen under its own handler.
void queueEnvironmentRefresh()
{
    // Nothing is queued without an existing main window.
    if (MDIMain *main = MDIMain::existing()) {
        QPointer<MDIMain> target(main);
        QMetaObject::invokeMethod(
            main,
            [target] {
                // The guarded pointer turns the queued call into nothing when the main window is
                // destroyed before the message loop reaches it.
                if (target)
                    target->RefreshEnvironment(true);
            },
            Qt::QueuedConnection);
    }
}

// Converts tag text to a bool with the dispatch layer's own argument conversion, the same one used
// for the import's HasChanged result.
bool toBoolean(const QString &text)
{
    return dispatch::convertArgument(text, QMetaType::fromType<bool>()).toBool();
}

} // namespace

// The launch of the element row the recordset stands on; the page may be gone when it returns
// (false then).
static bool launchElementRow(dlgDataFlow *page, Recordset *elements, QLabel *label, bool noFilterKey, YieldOrder order)
{
    // The busy scope covers the yield and the service call, both of which let other events run.
    HomePage::BusyScope busy(page);
    QPointer<dlgDataFlow> alive(page);
    DictionaryPtr dict = RecordToDictionary(elements);
    // The element row's own field names are copied under the keys the main service reads; a
    // missing field gives an empty string.
    dict->setItem(QStringLiteral("FUNCID"), dict->value(QStringLiteral("FDetailFuncID"), QString()));
    dict->setItem(QStringLiteral("OTHERPARAM"), dict->value(QStringLiteral("FClassParam"), QString()));
    dict->setItem(QStringLiteral("FSubSystemID"), dict->value(QStringLiteral("FSubFuncID"), QString()));
    // Only the report panel's links pass true here.
    if (noFilterKey)
        dict->setItem(QStringLiteral("FNoFilter"), false);
    QPointer<QLabel> pointerOf(label);
    // HourglassFirst sets the cursor on the label before the yield, while it is surely alive;
    // YieldFirst waits until after the yield and goes through the guarded pointer, because the
    // yield may have destroyed the label.
    if (order == YieldOrder::HourglassFirst)
        label->setCursor(Qt::WaitCursor);
    // The page can be closed during this yield, and then nothing is launched.
    QCoreApplication::processEvents();
    if (!alive)
        return false;
    if (order == YieldOrder::YieldFirst && pointerOf)
        pointerOf->setCursor(Qt::WaitCursor);
    // The row's FClassName selects what the main service calls, and the whole dictionary goes with
    // it.
    GetMainService()->DoCallFunc(dict->value(QStringLiteral("FClassName"), QString()).toString(), dict.get());
    // The called function can close the page; false then, and the cursor is left untouched.
    if (!alive)
        return false;
    if (pointerOf)
        pointerOf->setCursor(platform::loadResCursor(QStringLiteral("Hand")));
    return true;
}

void dlgDataFlow::lblSub_Click(int index)
{
    BusyScope busy(this); // a launch yields, a message box too
    // value() gives null for an index outside the list, so a bad index does nothing.
    QLabel *label = lblSub.value(index);
    if (!label)
        return;
    QPointer<QLabel> guard(label);
    try {
        const QString tag = tagOf(label);
        if (tag.trimmed().isEmpty())
            return;
        // A tag that parses as an element key launches that row of the report elements; any other
        // non-blank tag is a function spec for LaunchFunction.
        if (const auto key = parseElementKey(tag)) {
            if (!mReportElements || !moveToElement(mReportElements.get(), *key))
                return;
            launchElementRow(this, mReportElements.get(), label, true, YieldOrder::HourglassFirst);
            return;
        }
        LaunchFunction(tag.trimmed(), label);
    } catch (...) {
        if (guard)
            guard->setCursor(platform::loadResCursor(QStringLiteral("Hand")));
        throw;
    }
}

void dlgDataFlow::lblLeft_Click(int index)
{
    BusyScope busy(this); // a launch yields, a message box too
    if (index < 0 || index >= int(lblLeft.size()))
        return;
    QLabel *label = lblLeft[index];
    QPointer<QLabel> guard(label);
    try {
        const auto key = parseElementKey(tagOf(label));
        // Left links launch only through element keys; a tag that does not parse, a missing
        // recordset or an unknown key launches nothing.
        if (!mDataElements || !key || !moveToElement(mDataElements.get(), *key))
            return;
        launchElementRow(this, mDataElements.get(), label, false, YieldOrder::YieldFirst);
    } catch (...) {
        if (guard)
            guard->setCursor(platform::loadResCursor(QStringLiteral("Hand")));
        throw;
    }
}

void dlgDataFlow::lblBottom_Click(int index)
{
    BusyScope busy(this); // a launch yields, a message box too
    if (index < 0 || index >= int(lblBottom.size()))
        return;
    QLabel *label = lblBottom[index];
    QPointer<QLabel> guard(label);
    try {
        const QString tag = tagOf(label);
        if (tag.isEmpty()) {
            ShowInfo(QStringLiteral("所登录账套中不存在") + label->text() + QStringLiteral("或者用户没有权限！"));
            return;
        }
        // The third statement link uses its tag only for the emptiness check above: it launches
        // the single matching ElementPosition row from the local connection, and zero or several
        // matching rows launch nothing.
        if (index == 2) {
            if (!gConnLocal)
                return;
            auto cashFlow = std::make_shared<Recordset>();
            cashFlow->open(QStringLiteral("Select * from ElementPosition where FAppType=0 and FQAVSubID=3 and "
                                          "FQAVIndex=5 "),
                           gConnLocal.get());
            if (cashFlow->recordCount() != 1)
                return;
            cashFlow->moveFirst();
            launchElementRow(this, cashFlow.get(), label, false, YieldOrder::HourglassFirst);
            return;
        }
        LaunchFunction(tag, label);
    } catch (...) {
        if (guard)
            guard->setCursor(platform::loadResCursor(QStringLiteral("Hand")));
        throw;
    }
}

void dlgDataFlow::LaunchFunction(const QString &tag, QWidget *label)
{
    // Field layout: 0 function id, 1 component class, 3 parameter, 4 function name, 5 function
    // type; field 2 is not read. For example "101;Lib.Cls;;p;Name;1" gives FUNCID "101",
    // ClassObject and FClassName "Lib.Cls", and OTHERPARAM and FClassParam "p".
    const QStringList fields = tag.split(QLatin1Char(';'));
    if (fields.size() < 6)
        raiseError(err::SubscriptOutOfRange, QStringLiteral("dlgDataFlow"), QStringLiteral("下标越界"));
    DictionaryPtr dict = newDictionary();
    dict->setItem(QStringLiteral("ClassObject"), fields.at(1));
    dict->setItem(QStringLiteral("LoginType"), QStringLiteral("-Straight"));
    dict->setItem(QStringLiteral("FUNCID"), fields.at(0));
    dict->setItem(QStringLiteral("OTHERPARAM"), fields.at(3));
    dict->setItem(QStringLiteral("FFuncName"), fields.at(4));
    dict->setItem(QStringLiteral("FClassParam"), fields.at(3));
    dict->setItem(QStringLiteral("FClassName"), fields.at(1));
    dict->setItem(QStringLiteral("AcctID"), GetAcctID());
    dict->setItem(QStringLiteral("UserName"), GetUserName());
    dict->setItem(QStringLiteral("FFuncType"), toBoolean(fields.at(5)));
    QPointer<QWidget> pointerOf(label);
    if (pointerOf)
        pointerOf->setCursor(Qt::WaitCursor);
    {
        // The component is created from field 1 and marked UsedInZoltRpt before loadAPPfunc gets
        // the dictionary. If the create or the call throws, the wait cursor stays for the caller's
        // handler to reset.
        ComPtr component = ComponentRegistry::instance().create(fields.at(1));
        dispatch::set(component.get(), QStringLiteral("UsedInZoltRpt"), true);
        QVariantList args{objectVariant(dict.get())};
        HomePage::BusyScope busy(this);
        dispatch::callByRef(component.get(), QStringLiteral("loadAPPfunc"), args);
    }
    if (pointerOf)
        pointerOf->setCursor(platform::loadResCursor(QStringLiteral("Hand")));
}

void dlgDataFlow::imgSet_Click()
{
    // A mouse grab still held by the image button is released first, or it would keep mouse input
    // away from the modal dialog.
    if (mButtonCaptured) {
        if (QWidget *grabber = QWidget::mouseGrabber())
            grabber->releaseMouse();
        mButtonCaptured = false;
    }
    SetReport();
}

void dlgDataFlow::SetReport()
{
    bool saved = false;
    {
        HomePage::BusyScope busy(this);
        frmReportSet dialog(this);
        dialog.exec();
        saved = dialog.HasSaved();
    }
    if (saved)
        queueEnvironmentRefresh();
}

void dlgDataFlow::imgImport_Click()
{
    if (mButtonCaptured) {
        if (QWidget *grabber = QWidget::mouseGrabber())
            grabber->releaseMouse();
        mButtonCaptured = false;
    }
    bool changed = false;
    {
        HomePage::BusyScope busy(this);
        ComPtr importer = ComponentRegistry::instance().create(QStringLiteral("QavUJReportInOrOut.clsMain"));
        // Version is set before Import runs; HasChanged is read afterwards, and only a change
        // queues the page's rebuild.
        dispatch::set(importer.get(), QStringLiteral("Version"), 3);
        dispatch::call(importer.get(), QStringLiteral("Import"), {GetPropsString(), GetAppPath()});
        changed = dispatch::convertArgument(dispatch::get(importer.get(), QStringLiteral("HasChanged")),
                                            QMetaType::fromType<bool>())
                      .toBool();
    }
    if (changed)
        queueEnvironmentRefresh();
}

} // namespace qv::homepage

#include "framework/automationbus.h"

#include "framework/loginhelper.h"
#include "framework/mainservice.h"
#include "framework/session.h"
#include "platform/bus/busnames.h"
#include "platform/com/comerror.h"
#include "platform/com/dictionary.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>

namespace qv::framework {

using namespace qv::platform;

namespace {

template<typename Fn>
auto guarded(QDBusContext *context, Fn &&fn) -> decltype(fn())
{
    try {
        return fn();
    } catch (const ComError &e) {
        context->sendErrorReply(kBusErrorName,
                                QStringLiteral("%1|%2|%3").arg(QString::number(e.number()), e.source(), e.description()));
    } catch (const std::exception &e) {
        context->sendErrorReply(kBusErrorName, QStringLiteral("5|QvMain|%1").arg(QString::fromLocal8Bit(e.what())));
    }
    return decltype(fn())();
}

} // namespace

QVariantMap demarshalMap(const QVariantMap &map)
{
    QVariantMap result;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        QVariant value = it.value();
        if (value.canConvert<QDBusArgument>()) {
            const QDBusArgument argument = value.value<QDBusArgument>();
            value = argument.currentType() == QDBusArgument::MapType
                ? QVariant(demarshalMap(qdbus_cast<QVariantMap>(argument)))
                : QVariant();
        } else if (value.canConvert<QDBusVariant>() && value.metaType() == QMetaType::fromType<QDBusVariant>()) {
            value = value.value<QDBusVariant>().variant();
        }
        result.insert(it.key(), value);
    }
    return result;
}

void MainServiceBus::EnterQVApp(const QVariantMap &dictLoginInfo)
{
    guarded(this, [&] {
        DictionaryPtr dict = dictLoginInfo.isEmpty() ? DictionaryPtr() : Dictionary::fromVariantMap(demarshalMap(dictLoginInfo));
        GetMainService()->EnterQVApp(dict.get());
        return 0;
    });
}

void MainServiceBus::DoCallFunc(const QString &sProgID, const QVariantMap &dct)
{
    guarded(this, [&] {
        DictionaryPtr dict = Dictionary::fromVariantMap(demarshalMap(dct));
        GetMainService()->DoCallFunc(sProgID, dict.get());
        return 0;
    });
}

bool MainServiceBus::ExistsSubControl(const QString &FormName, bool bActivateForm)
{
    return guarded(this, [&] { return GetMainService()->ExistsSubControl(FormName, bActivateForm) != nullptr; });
}

void MainServiceBus::Refresh(bool bReLogin)
{
    guarded(this, [&] {
        GetMainService()->Refresh(bReLogin);
        return 0;
    });
}

bool ClsMainBus::LoginQavInternet(int Index)
{
    return guarded(this, [&] {
        clsMain portal;
        return portal.LoginQavInternet(qint16(Index));
    });
}

bool exportAutomationObjects()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    static MainServiceBus mainService;
    static ClsMainBus portal;
    bus.registerObject(platform::bus::kMainServicePath, &mainService, QDBusConnection::ExportScriptableSlots);
    bus.registerObject(platform::bus::kClsMainPath, &portal, QDBusConnection::ExportScriptableSlots);
    bus.registerObject(platform::bus::kLoginHelperPath, GetLoginHelper(), QDBusConnection::ExportScriptableSlots);
    return true;
}

} // namespace qv::framework

#include "moc_automationbus.cpp"

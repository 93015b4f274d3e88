#include "framework/automationbus.h"

#include "framework/loginhelper.h"
#include "framework/mainservice.h"
#include "framework/session.h"
#include "platform/bus/busnames.h"
#include "platform/bus/sessionbus.h"
#include "platform/com/comerror.h"
#include "platform/com/dictionary.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>

namespace qv::framework {

using namespace qv::platform;

namespace {

const QString kServiceSource = QStringLiteral("QVMain.QVMainService");

// what: the fault, with %1 for the argument's size and %2 for the limit.
[[noreturn]] void refuse(const QString &source, const QString &argument, const QString &what, qsizetype size,
                         qsizetype limit)
{
    raiseError(err::InvalidCall, source,
               QStringLiteral("参数 %1 ").arg(argument) + what.arg(QString::number(size), QString::number(limit)));
}

// Counts the entries of a map and its nested maps and lists into entries, refusing too long a text
// or too many entries on the way.
void checkBusValue(const QString &source, const QString &argument, const QVariant &value, qsizetype &entries);

void checkBusEntries(const QString &source, const QString &argument, qsizetype &entries, qsizetype more)
{
    entries += more;
    if (entries > kMaxBusEntries)
        refuse(source, argument, QStringLiteral("的项目过多：%1 项，最多 %2 项"), entries, kMaxBusEntries);
}

void checkBusMap(const QString &source, const QString &argument, const QVariantMap &map, qsizetype &entries)
{
    checkBusEntries(source, argument, entries, map.size());
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        requireBusText(source, argument, it.key());
        checkBusValue(source, argument, it.value(), entries);
    }
}

void checkBusValue(const QString &source, const QString &argument, const QVariant &value, qsizetype &entries)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        requireBusText(source, argument, value.toString());
        break;
    case QMetaType::QByteArray:
        if (const qsizetype size = value.toByteArray().size(); size > kMaxBusText)
            refuse(source, argument, QStringLiteral("的数据过长：%1 字节，最多 %2 字节"), size, kMaxBusText);
        break;
    case QMetaType::QStringList: {
        const QStringList items = value.toStringList();
        checkBusEntries(source, argument, entries, items.size());
        for (const QString &item : items)
            requireBusText(source, argument, item);
        break;
    }
    case QMetaType::QVariantMap:
        checkBusMap(source, argument, value.toMap(), entries);
        break;
    default:
        break;
    }
}

} // namespace

void requireBusText(const QString &source, const QString &argument, const QString &text)
{
    if (text.size() > kMaxBusText)
        refuse(source, argument, QStringLiteral("的文本过长：%1 个字符，最多 %2 个"), text.size(), kMaxBusText);
}

void requireBusMap(const QString &source, const QString &argument, const QVariantMap &map)
{
    qsizetype entries = 0;
    checkBusMap(source, argument, map, entries);
}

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
    replyErrorsToBus(this, [&] {
        const QVariantMap login = demarshalMap(dictLoginInfo);
        requireBusMap(kServiceSource, QStringLiteral("dictLoginInfo"), login);
        DictionaryPtr dict = login.isEmpty() ? DictionaryPtr() : Dictionary::fromVariantMap(login);
        GetMainService()->EnterQVApp(dict.get());
        return 0;
    });
}

void MainServiceBus::DoCallFunc(const QString &sProgID, const QVariantMap &dct)
{
    replyErrorsToBus(this, [&] {
        requireBusText(kServiceSource, QStringLiteral("sProgID"), sProgID);
        const QVariantMap launch = demarshalMap(dct);
        requireBusMap(kServiceSource, QStringLiteral("dct"), launch);
        DictionaryPtr dict = Dictionary::fromVariantMap(launch);
        GetMainService()->DoCallFunc(sProgID, dict.get());
        return 0;
    });
}

bool MainServiceBus::ExistsSubControl(const QString &FormName, bool bActivateForm)
{
    return replyErrorsToBus(this, [&] {
        requireBusText(kServiceSource, QStringLiteral("FormName"), FormName);
        return GetMainService()->ExistsSubControl(FormName, bActivateForm) != nullptr;
    });
}

void MainServiceBus::Refresh(bool bReLogin)
{
    replyErrorsToBus(this, [&] {
        GetMainService()->Refresh(bReLogin);
        return 0;
    });
}

bool ClsMainBus::LoginQavInternet(int Index)
{
    return replyErrorsToBus(this, [&] {
        clsMain portal;
        return portal.LoginQavInternet(qint16(Index));
    });
}

bool exportAutomationObjects()
{
    QDBusConnection bus = platform::bus::servingSessionBus();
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

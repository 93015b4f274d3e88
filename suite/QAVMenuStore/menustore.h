// The suite's favourites store: the editor in which a user picks the suite functions of the
// console's favourites menus (documents, journals, reports), kept per user in t_UserMenuStore.
#pragma once

#include "platform/com/componentplugin.h"

#include <QVariant>

namespace qv::suite {

class MenuStore : public QObject
{
    Q_OBJECT
public:
    // Shows the favourites editor modally. dict (by reference): CnnStr (the account set's connection
    // string), UserID (a number), AcctName, AcctID. Returns a new dictionary (the caller takes it
    // over) whose "isSetting" is True when the user saved a change. ComError for a missing
    // dictionary, a UserID that is no number, or an account set that cannot be read.
    Q_INVOKABLE QObject *ShowSetting(QVariant &dict);
};

class MenuStorePlugin : public platform::SimpleComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvComponentPlugin_iid FILE "QAVMenuStore.json")
    Q_INTERFACES(qv::platform::ComponentPlugin)
public:
    MenuStorePlugin() { add<MenuStore>(QStringLiteral("QAVMenuStore.MenuStore")); }
};

} // namespace qv::suite

/*
 * Unpacks the console's parameter dictionary, opens the account set's connection, runs the
 * favourites editor modally on it and reports in a new dictionary whether a change was saved.
 */
#include "suite/QAVMenuStore/menustore.h"

#include "platform/com/comerror.h"
#include "platform/com/comptr.h"
#include "platform/com/dictionary.h"
#include "platform/data/connection.h"
#include "suite/QAVMenuStore/favouritesdialog.h"

#include <QApplication>

namespace qv::suite {

using namespace qv::platform;

namespace {

const QString kSource = QStringLiteral("QAVMenuStore.MenuStore");

} // namespace

QObject *MenuStore::ShowSetting(QVariant &dict)
{
    // The argument must hold a Dictionary object; any other variant, including an empty one,
    // raises a type mismatch.
    auto *params = qobject_cast<Dictionary *>(variantObject(dict));
    if (!params)
        raiseError(err::TypeMismatch, kSource, QStringLiteral("收藏夹参数必须是字典"));
    const QString connectionString = params->value(QStringLiteral("CnnStr"), QString()).toString().trimmed();
    if (connectionString.isEmpty())
        raiseError(err::InvalidCall, kSource, QStringLiteral("收藏夹参数中没有账套的连接"));
    const QString userText = params->value(QStringLiteral("UserID"), QString()).toString().trimmed();
    bool ok = false;
    // A UserID such as " 12 " is trimmed and read as 12; an empty or non-numeric text is refused.
    const qint64 userId = userText.toLongLong(&ok);
    if (!ok)
        raiseError(err::TypeMismatch, kSource, QStringLiteral("用户ID必须是数字：\"%1\"").arg(userText));
    const QString acctName = params->value(QStringLiteral("AcctName"), QString()).toString();

    // The connection lives only for this call and is closed once the dialog returns, whether OK or
    // Cancel ended it.
    Connection connection;
    connection.open(connectionString);
    // activeWindow may be null, and then the dialog has no parent.
    FavouritesDialog dialog(connection, userId, acctName, QApplication::activeWindow());
    dialog.exec();
    connection.close();

    // A new dictionary that the caller takes over.
    auto *result = new Dictionary;
    result->setItem(QStringLiteral("isSetting"), dialog.saved());
    return result;
}

} // namespace qv::suite

#include "moc_menustore.cpp"

// Shared fixture of the stand-in tests: a small demo account set in a temporary directory, the
// login property string that names it, the session's shared properties, and driving a modal
// dialog from inside its own event loop.
#pragma once

#include "platform/com/componentregistry.h"
#include "platform/com/comptr.h"
#include "platform/com/dispatch.h"
#include "suite/common/acctcatalog.h"
#include "suite/demo/demobuilder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include "tests/support/testdatabase.h"

#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

namespace standins {

// A small demo account set at dir/demo.db.
inline QString buildAccountSet(const QString &dir)
{
    qv::suite::DemoOptions options;
    options.today = QDate(2024, 6, 28);
    options.documentLines = 400;
    const QString path = dir + QStringLiteral("/demo.db");
    qv::suite::DemoBuilder(options).buildAccountSet(path);
    return path;
}

// The same small demo account set on each engine, built on first use, and a fresh copy of it for
// every test (a file copy, or a server database made from it as a template).
class AccountSetCopies
{
public:
    std::unique_ptr<qv::test::TestDatabase> freshCopy(const QString &engine)
    {
        auto &pristine = m_pristine[engine];
        if (!pristine) {
            pristine = std::make_unique<qv::test::TestDatabase>(engine);
            if (pristine->isAvailable()) {
                qv::suite::DemoOptions options;
                options.today = QDate(2024, 6, 28);
                options.documentLines = 400;
                if (pristine->isPostgres())
                    qv::suite::DemoBuilder(options).buildServerAccountSet(pristine->connectionString());
                else
                    qv::suite::DemoBuilder(options).buildAccountSet(pristine->filePath(QStringLiteral("test.db")));
            }
        }
        return std::make_unique<qv::test::TestDatabase>(engine, pristine.get());
    }

private:
    std::map<QString, std::unique_ptr<qv::test::TestDatabase>> m_pristine;
};

inline QString connectionStringFor(const QString &dbPath)
{
    return qv::suite::AcctCatalog::sqliteConnectionString(dbPath, QStringLiteral("demo"));
}

// The login property string as the login components write it, for an account set on any engine.
inline QString propsStringWith(const QString &connectionString, int userId = 1)
{
    return QStringLiteral("ConnectString={%1};UserName=admin;UserID=%2;AcctType=0;SetupType=0;SubID=super;UUID=x;")
        .arg(connectionString)
        .arg(userId);
}

// The same for a SQLite account set.
inline QString propsStringFor(const QString &dbPath, int userId = 1)
{
    return propsStringWith(connectionStringFor(dbPath), userId);
}

// Publishes a property of this process's session in the shared-property store.
inline void publishSession(const QString &name, const QVariant &value)
{
    qv::platform::ComPtr store =
        qv::platform::ComponentRegistry::instance().create(QStringLiteral("QAVPropsMgr.ShareProps"));
    QVariantList args{qint32(QCoreApplication::applicationPid()), name, value};
    qv::platform::dispatch::callByRef(store.get(), QStringLiteral("addproperty"), args);
}

// Runs `drive` on the first modal dialog of type T that opens, from inside its event loop. The
// dialog is rejected afterwards when `drive` left it open, so a failed check never hangs a test.
template<typename T>
void onModal(std::function<void(T *)> drive)
{
    auto *timer = new QTimer;
    const QDeadlineTimer deadline(10000);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, drive, deadline] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialog) {
            if (deadline.hasExpired())
                timer->deleteLater();
            return;
        }
        timer->stop();
        timer->deleteLater();
        drive(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    timer->start(10);
}

} // namespace standins

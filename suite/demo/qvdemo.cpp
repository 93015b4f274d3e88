// qvdemo: writes the demo installation into a directory: the account set demo.db, the local data
// file QAV_Zolt.dat and the suite directory suite/ with its install files and account catalogue.
//
//   qvdemo --out DIR [--scale N] [--today YYYY-MM-DD] [--force] [--pg CONNECTION-STRING]
//
// Files that exist are kept unless --force is given; the catalogue always ends up listing the demo
// account set, with every other entry left as it was. With --pg the account set goes into that
// (new, empty) PostgreSQL database instead of demo.db, and the catalogue lists it there.

#include "platform/com/comerror.h"
#include "platform/data/connectionstring.h"
#include "suite/demo/demobuilder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

using qv::suite::DemoBuilder;
using qv::suite::DemoOptions;

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

int usageError(const QString &text)
{
    err() << "qvdemo: " << text << "\n" << "Try qvdemo --help.\n";
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qvdemo"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes the demo account set (demo.db), the local data file (QAV_Zolt.dat) and the suite "
        "directory (suite/QAVCOM/QAVBaseScheme.ini, suite/QAVCOM/AcctCatalog.json) into DIR."));
    parser.addHelpOption();
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Directory to write into."),
                                       QStringLiteral("DIR"));
    const QCommandLineOption scaleOption(QStringLiteral("scale"),
                                         QStringLiteral("Document lines of the account set (default %1).")
                                             .arg(DemoOptions().documentLines),
                                         QStringLiteral("N"));
    const QCommandLineOption todayOption(QStringLiteral("today"),
                                         QStringLiteral("Last business day, YYYY-MM-DD (default: the current date)."),
                                         QStringLiteral("YYYY-MM-DD"));
    const QCommandLineOption forceOption(QStringLiteral("force"), QStringLiteral("Rewrite files that exist."));
    const QCommandLineOption pgOption(
        QStringLiteral("pg"),
        QStringLiteral("Build the account set in this empty PostgreSQL database instead of demo.db, e.g. "
                       "\"Provider=PostgreSQL;Host=/var/run/postgresql;Database=qvdemo;User ID=me\"."),
        QStringLiteral("CONNECTION-STRING"));
    parser.addOptions({outOption, scaleOption, todayOption, forceOption, pgOption});
    if (!parser.parse(app.arguments()))
        return usageError(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        out() << parser.helpText();
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first()));
    if (!parser.isSet(outOption) || parser.value(outOption).trimmed().isEmpty())
        return usageError(QStringLiteral("--out DIR is required"));

    DemoOptions options;
    if (parser.isSet(scaleOption)) {
        bool ok = false;
        options.documentLines = parser.value(scaleOption).toLongLong(&ok);
        if (!ok || options.documentLines < 1 || options.documentLines > DemoBuilder::kMaxDocumentLines)
            return usageError(QStringLiteral("--scale must be a whole number from 1 to %1")
                                  .arg(DemoBuilder::kMaxDocumentLines));
    }
    if (parser.isSet(todayOption)) {
        options.today = QDate::fromString(parser.value(todayOption), Qt::ISODate);
        if (!options.today.isValid())
            return usageError(QStringLiteral("--today must be a date YYYY-MM-DD"));
    }
    const bool force = parser.isSet(forceOption);

    const QDir dir(QDir::cleanPath(QFileInfo(parser.value(outOption)).absoluteFilePath()));
    const QString dbPath = dir.filePath(QStringLiteral("demo.db"));
    const QString localPath = dir.filePath(QStringLiteral("QAV_Zolt.dat"));
    const QString suiteDir = dir.filePath(QStringLiteral("suite"));
    const QString iniPath = QDir(suiteDir).filePath(QStringLiteral("QAVCOM/QAVBaseScheme.ini"));

    try {
        const DemoBuilder builder(options);
        const QString server = parser.value(pgOption).trimmed();
        auto report = [&](const QString &where, const qv::suite::AccountSetSummary &summary) {
            out() << "wrote " << where << ": " << summary.documentLines << " document lines ("
                  << summary.purchaseOrders << " purchase orders, " << summary.saleOrders << " sale orders, "
                  << summary.stockBills << " stock bills, " << summary.saleInvoices + summary.purchaseInvoices
                  << " invoices, " << summary.receipts << " receipts, " << summary.payments << " payments), "
                  << builder.startDate().toString(Qt::ISODate) << " to " << builder.today().toString(Qt::ISODate)
                  << "\n";
            QStringList users;
            for (const auto &user : DemoBuilder::demoUsers())
                users << user.name;
            out() << "  users: " << users.join(QStringLiteral(", "))
                  << " (demo passwords: see suite/demo/README.md)\n";
        };
        if (!server.isEmpty()) {
            report(qv::platform::withoutPassword(server), builder.buildServerAccountSet(server));
            if (qv::platform::parseConnectionString(server).password.isEmpty() == false)
                out() << "  the catalogue keeps the connection without its password: put the password in ~/.pgpass\n";
        } else if (force || !QFileInfo::exists(dbPath)) {
            report(dbPath, builder.buildAccountSet(dbPath));
        } else {
            out() << "kept " << dbPath << " (exists; --force rebuilds it)\n";
        }
        if (force || !QFileInfo::exists(localPath)) {
            builder.buildLocalData(localPath);
            out() << "wrote " << localPath << "\n";
        } else {
            out() << "kept " << localPath << "\n";
        }
        if (force || !QFileInfo::exists(iniPath)) {
            builder.writeBaseScheme(suiteDir);
            out() << "wrote " << iniPath << "\n";
        } else {
            out() << "kept " << iniPath << "\n";
        }
        const bool changed = server.isEmpty() ? DemoBuilder::registerAccountSet(suiteDir, dbPath)
                                              : DemoBuilder::registerServerAccountSet(suiteDir, server);
        out() << (changed ? "registered" : "already registered") << " account set "
              << (server.isEmpty() ? DemoBuilder::kDemoAcctID : DemoBuilder::kServerDemoAcctID) << " "
              << (server.isEmpty() ? DemoBuilder::demoAcctName() : DemoBuilder::serverDemoAcctName()) << " in "
              << QDir(suiteDir).filePath(QStringLiteral("QAVCOM/AcctCatalog.json")) << "\n";
    } catch (const qv::platform::ComError &e) {
        out().flush();
        err() << "qvdemo: " << e.description() << "\n";
        return 1;
    }
    return 0;
}

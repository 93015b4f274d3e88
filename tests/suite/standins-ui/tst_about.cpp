// The about box and the console's help file beside the executable.
#include "standinsfixture.h"
#include "testmain.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace qv::platform;

class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    void aboutBoxShowsTitleAndVersion_data();
    void aboutBoxShowsTitleAndVersion();
    void helpFileIsCopiedBesideTheProgram();
};

void TestAbout::aboutBoxShowsTitleAndVersion_data()
{
    QTest::addColumn<bool>("passApplication");
    QTest::addColumn<QString>("version");
    QTest::newRow("the application's version") << true << "版本 2.5.1";
    QTest::newRow("no application object") << false << "版本 1.0";
}

void TestAbout::aboutBoxShowsTitleAndVersion()
{
    QFETCH(bool, passApplication);
    QFETCH(QString, version);
    QCoreApplication::setApplicationVersion(QStringLiteral("2.5.1"));
    QString title, versionText, description, windowTitle;
    bool driven = false;
    // The handler must be armed before Show. Show runs the dialog modally and returns only after
    // cmdOK has closed it; driven proves the dialog opened at all.
    standins::onModal<QDialog>([&](QDialog *dialog) {
        driven = true;
        windowTitle = dialog->windowTitle();
        title = dialog->findChild<QLabel *>(QStringLiteral("lblTitle"))->text();
        versionText = dialog->findChild<QLabel *>(QStringLiteral("lblVersion"))->text();
        description = dialog->findChild<QLabel *>(QStringLiteral("lblDescription"))->text();
        dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    });
    ComPtr about = ComponentRegistry::instance().create(QStringLiteral("QAVAboutLib.About"));
    // The second row passes a null object through objectVariant.
    dispatch::call(about.get(), QStringLiteral("Show"), {objectVariant(passApplication ? qApp : nullptr)});
    QVERIFY(driven);
    QCOMPARE(title, QStringLiteral("宁伽QAV锐阁版曜岚报表"));
    QVERIFY(windowTitle.contains(title));
    QCOMPARE(versionText, version);
    QVERIFY(!description.isEmpty());
    // Once Show has returned, no modal dialog may remain open.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestAbout::helpFileIsCopiedBesideTheProgram()
{
    // QV_HELP_SOURCE and QV_BIN_DIR are preprocessor macros. The copy must equal the source byte
    // for byte and, despite its extension, be a UTF-8 HTML page with the four named sections.
    QFile source(QStringLiteral(QV_HELP_SOURCE));
    QFile copy(QStringLiteral(QV_BIN_DIR "/QAVZOLTRPT.chm"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    QVERIFY2(copy.open(QIODevice::ReadOnly), qPrintable(copy.fileName()));
    const QByteArray page = copy.readAll();
    QCOMPARE(page, source.readAll());
    const QString text = QString::fromUtf8(page);
    QVERIFY(text.startsWith(QLatin1String("<!DOCTYPE html>")));
    QVERIFY(text.contains(QLatin1String("<meta charset=\"utf-8\">")));
    for (const QString &section : {QStringLiteral("id=\"overview\""), QStringLiteral("id=\"menus\""),
                                   QStringLiteral("id=\"favourites\""), QStringLiteral("id=\"relogin\"")})
        QVERIFY2(text.contains(section), qPrintable(section));
}

QV_TEST_MAIN(TestAbout)
#include "tst_about.moc"

/*
 * Checks the framework's basic helpers. These are SysHelper::format placeholder substitution, the
 * error handler's reports and yes/no questions, case-insensitive settings and registry access, and
 * class-name lookup in both object factories. Messages are caught by a MessageRecorder, which can
 * also queue the answer the next question receives. Settings and registry writes stay inside a
 * ConfigScope.
 */
#include "framework/foundation.h"
#include "testsupport.h"
#include "testmain.h"

#include <QTest>

using namespace qv::framework;
using namespace qv::platform;

class TestFoundation : public QObject
{
    Q_OBJECT
private slots:
    void format_data()
    {
        QTest::addColumn<QString>("templ");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("expected");
        QTest::newRow("in order") << "%1年第%2期" << QStringList{"2026", "12"} << "2026年第12期";
        // A single pass: the inserted "%2" is not scanned again, so it stays as text.
        QTest::newRow("one pass") << "%1-%2" << QStringList{"%2", "b"} << "%2-b";
        // Two digits are read when that many values exist: %10 gives the tenth value "j" and %11
        // the eleventh "k".
        QTest::newRow("ten and beyond") << "%10|%11|%1" << QStringList{"a", "2", "3", "4", "5", "6", "7", "8", "9", "j", "k"}
                                        << "j|k|a";
        // With one value, "%12" falls back to "%1" followed by the literal "2", giving "a2".
        QTest::newRow("more digits than values") << "%12" << QStringList{"a"} << "a2";
        // A placeholder with no matching value is left unchanged.
        QTest::newRow("no value") << "%3 left" << QStringList{"a"} << "%3 left";
        QTest::newRow("percent alone") << "100%" << QStringList{"a"} << "100%";
        QTest::newRow("full-width digits are text") << QStringLiteral("%１") << QStringList{"a"} << QStringLiteral("%１");
        // A number too large for 32 bits is not a placeholder and stays as text.
        QTest::newRow("a long number is text") << "%4294967297" << QStringList{"a"} << "%4294967297";
    }
    void format()
    {
        QFETCH(QString, templ);
        QFETCH(QStringList, values);
        QFETCH(QString, expected);
        QCOMPARE(SysHelper::format(templ, values), expected);
    }

    void errorReporterAndQuestion()
    {
        qv::test::MessageRecorder messages;
        gErrHandler().reportError(ComError(429, "Src", "描述"));
        QVERIFY(messages.last().text.contains("429"));
        QVERIFY(messages.last().text.contains("Src"));
        QVERIFY(messages.last().text.contains("描述"));
        QCOMPARE(messages.last().icon, MessagePresenter::Icon::Critical);
        // The queued No is the reply to the next question, so askYesNo returns false and the
        // message carries Yes/No buttons.
        messages.enqueueAnswer(MessagePresenter::No);
        QVERIFY(!gErrHandler().askYesNo("退出？"));
        QCOMPARE(messages.last().buttons, MessagePresenter::Buttons::YesNo);
        messages.enqueueAnswer(MessagePresenter::Yes);
        QVERIFY(gErrHandler().askYesNo("退出？"));
        // An empty path and the root directory both count as not existing, since neither is a
        // file.
        QVERIFY(!gErrHandler().fileExists(QString()));
        QVERIFY(!gErrHandler().fileExists("/"));
    }

    void settingsAndRegistry()
    {
        qv::test::ConfigScope config;
        SettingsObject &settings = gSysHelper().settings();
        QCOMPARE(settings.getSetting("QAV", "QAVZOLT", "REFRESH", "0").toString(), QStringLiteral("0"));
        settings.saveSetting("QAV", "QAVZOLT", "REFRESH", 5);
        // Application, section and key are matched regardless of letter case.
        QCOMPARE(settings.getSetting("qav", "qavzolt", "refresh").toString(), QStringLiteral("5"));
        QString text;
        QVERIFY(!settings.readRegistryValue("HKEY_CURRENT_USER\\SoftWare\\X", "v", text));
        settings.writeRegistryValue("HKEY_CURRENT_USER\\SoftWare\\X", "v", "1");
        // Key path and value name are also matched regardless of case.
        QVERIFY(settings.readRegistryValue("HKEY_CURRENT_USER\\software\\x", "V", text));
        QCOMPARE(text, QStringLiteral("1"));
    }

    void objectFactories()
    {
        QVERIFY(gObjectFactory().create("PLX.Dictionary"));
        // The creator matches the class name regardless of case.
        QVERIFY(gObjectCreator().create("plx.dictionary", QString(), true));
        // An unknown class name throws ComError rather than returning null.
        QVERIFY_THROWS_EXCEPTION(ComError, gObjectFactory().create("No.Such"));
    }
};

QV_TEST_MAIN(TestFoundation)
#include "tst_foundation.moc"

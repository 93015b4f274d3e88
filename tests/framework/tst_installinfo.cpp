/*
 * Tests the install-info readers against a suite ini file written for each test. init gives each
 * test a fresh ConfigScope and clears the cached install info. Each test then writes the ini
 * through writeIni and calls the readers, which read the file and cache what they find. Tests that
 * rewrite the file for a second reading call Internal::resetInstallInfo in between. The exception
 * is the broken-value case, which shows its own re-read.
 */
#include "framework/installinfo.h"
#include "testsupport.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace qv::framework;

class TestInstallInfo : public QObject
{
    Q_OBJECT
    std::unique_ptr<qv::test::ConfigScope> m_config;

    // Creates the common directory first, because QFile::open doesn't create directories, and
    // truncates so each call replaces the whole file. A failing QVERIFY returns from this helper
    // only, so the calling test goes on after recording the failure.
    void writeIni(const QByteArray &text)
    {
        QDir().mkpath(GetComDirectory());
        QFile file(suiteIniPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

private slots:
    void init()
    {
        m_config = std::make_unique<qv::test::ConfigScope>();
        // Clears the cached values so the file this test writes is the one read, not what the
        // previous test left cached.
        Internal::resetInstallInfo();
    }
    void cleanup() { m_config.reset(); }

    void noIniFile()
    {
        qv::test::MessageRecorder messages;
        QCOMPARE(GetProductTitle(), QStringLiteral("宁伽QAV锐阁版曜岚报表"));
        QCOMPARE(QAV_GetAppType(), 0);
        const EditionInfo info = GetEditionInfo();
        QCOMPARE(info.AppName, GetEditionName(0));
        QVERIFY(!info.OEM);
        QCOMPARE(QAV_HangYeType(), 0);
        QCOMPARE(messages.count(), 0);
    }

    void productTitle_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("title");
        // Section and key names match in any case, a leading number counts as the id, and a
        // non-numeric id or an id with no name gives the default title.
        QTest::newRow("industry name trimmed") << QByteArray("[industry]\nindustryID=3\nindustryName=  五金行业版  \n")
                                               << QStringLiteral("五金行业版");
        QTest::newRow("id not a number") << QByteArray("[industry]\nindustryID=x3\nindustryName=五金\n")
                                         << QStringLiteral("宁伽QAV锐阁版曜岚报表");
        QTest::newRow("id without a name") << QByteArray("[industry]\nindustryID=3\n") << QStringLiteral("宁伽QAV锐阁版曜岚报表");
        QTest::newRow("number at the start") << QByteArray("[INDUSTRY]\nIndustryID=12abc\nindustryName=食品\n")
                                             << QStringLiteral("食品");
    }
    void productTitle()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, title);
        writeIni(ini);
        qv::test::MessageRecorder messages;
        QCOMPARE(GetProductTitle(), title);
        QCOMPARE(messages.count(), 0);
    }

    void applicationTypes()
    {
        writeIni("[Version]\nAppType=7\n");
        QCOMPARE(QAV_GetAppType(), 7);
        QCOMPARE(GetEditionInfo().AppName, QStringLiteral("Version Unknown"));
        // AppType 7 is now cached, so the cache is cleared before the second file is written.
        Internal::resetInstallInfo();
        writeIni("[Version]\nAppType=1\nOEM=1\nAppName=某某报表\n");
        QCOMPARE(QAV_GetAppType(), 1);
        const EditionInfo info = GetEditionInfo();
        QVERIFY(info.OEM);
        QCOMPARE(info.AppName, QStringLiteral("某某报表"));
        QCOMPARE(info.IconPath, GetComDirectory() + "bmp/QAV.ico");
    }

    void brokenAppTypeIsReportedOnce()
    {
        writeIni("[Version]\nAppType=abc\n");
        qv::test::MessageRecorder messages;
        QCOMPARE(QAV_GetAppType(), 0);
        QCOMPARE(QAV_GetAppType(), 0);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().title, QStringLiteral("错误"));
        // The broken value answers 0 and raises one error box only, though the call is made twice.
        // The value is not kept, as the rewritten file below is read on the next call.
        QVERIFY(messages.last().text.startsWith(QStringLiteral("位于：QAV_GetAppType\r\n明细：")));
        // Mended in the file: read again on the next call.
        writeIni("[Version]\nAppType=2\n");
        QCOMPARE(QAV_GetAppType(), 2);
    }

    void longValuesAreCut()
    {
        writeIni("[industry]\nindustryID=1\nindustryName=" + QByteArray(300, 'x') + "\n");
        // 300 characters are written and 254 come back, so the value read is capped at that
        // length.
        QCOMPARE(GetProductTitle().size(), 254);
    }
};

QV_TEST_MAIN(TestInstallInfo)
#include "tst_installinfo.moc"

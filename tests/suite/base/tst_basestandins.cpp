// The suite's service stand-ins the console relies on: diagnostic log, client cache, resource
// strings, and the hand-over parameter encodings.
#include "platform/com/comerror.h"
#include "platform/com/componentregistry.h"
#include "platform/com/dictionary.h"
#include "platform/com/dispatch.h"
#include "platform/settings/configroot.h"
#include "suite/QvTbxMgr/tbxcodec.h"
#include "expecterror.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qv::platform;

class TestBaseStandIns : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    static ComPtr make(const char *progId) { return ComponentRegistry::instance().create(QString::fromLatin1(progId)); }

private slots:
    void initTestCase() { setConfigRoot(m_dir.filePath("config")); }

    void logWritesSpansWhileEnabled()
    {
        const QString path = m_dir.filePath("log.txt");
        qputenv("QAV_LOG_FILE", path.toUtf8());
        qputenv("QAV_LOG_ENABLED", "0");
        ComPtr log = make("QAVLogMsg.Log");
        QVERIFY(!dispatch::get(log.get(), "IsEnabled").toBool());
        qputenv("QAV_LOG_ENABLED", "1");
        QVERIFY(dispatch::get(log.get(), "IsEnabled").toBool());
        const int h = dispatch::call(log.get(), "LogStart", {"QvMainNew.frmSub.LoadSubApp"}).toInt();
        QVERIFY(h > 0);
        dispatch::call(log.get(), "LogInfo", {h, "ConnectString={Provider=PostgreSQL;Password=geheim};UserName=x;"});
        dispatch::call(log.get(), "LogEnd", {h, 1});
        dispatch::call(log.get(), "LogEnd", {0, 0});   // a span begun while logging was off
        dispatch::call(log.get(), "LogEnd", {999, 0}); // a handle this log never gave out
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.contains("status=1\tQvMainNew.frmSub.LoadSubApp"));
        QVERIFY(text.contains("ms\t"));
        QVERIFY(text.contains("#0\t(unknown span)"));
        QVERIFY(!text.contains("geheim"));
        QVERIFY(!text.contains("PostgreSQL"));
        qunsetenv("QAV_LOG_FILE");
        qunsetenv("QAV_LOG_ENABLED");
    }

    void cacheKeepsVersionsAndObjects()
    {
        ComPtr cache = make("ClientCacheService.CacheFacade");
        dispatch::call(cache.get(), "Add", {"1_Cat", "k", "v1", "1.0"});
        QCOMPARE(dispatch::call(cache.get(), "GetItem", {"1_cat", "K", "d", "1.0"}).toString(), QStringLiteral("v1"));
        QCOMPARE(dispatch::call(cache.get(), "GetItem", {"1_Cat", "k", "d", "2.0"}).toString(), QStringLiteral("d"));
        Dictionary object;
        dispatch::call(cache.get(), "Add", {"1_Cat", "o", QVariant::fromValue<QObject *>(&object), ""});
        ComPtr other = make("ClientCacheService.CacheFacade"); // one store per process
        QCOMPARE(variantObject(dispatch::call(other.get(), "GetItem", {"1_Cat", "o", QVariant(), ""})), &object);
        dispatch::call(other.get(), "Remove", {"1_Cat", "o"});
        QVERIFY(!dispatch::call(cache.get(), "GetItem", {"1_Cat", "o", QVariant(), ""}).isValid());
    }

    void resourceStrings()
    {
        ComPtr loader = make("N5ResLoader.Loader");
        dispatch::set(loader.get(), "LanguageID", "en");
        QCOMPARE(dispatch::call(loader.get(), "LoadString", {"就绪"}).toString(), QStringLiteral("Ready"));
        QVERIFY_THROWS_EXCEPTION(ComError, dispatch::call(loader.get(), "LoadString", {"没有这条"}));
        QCOMPARE(dispatch::call(loader.get(), "LoadString2", {"查看(&V)"}).toString(), QStringLiteral("View(&V)"));
        dispatch::set(loader.get(), "LanguageID", "cht");
        QCOMPARE(dispatch::call(loader.get(), "LoadString", {"就绪"}).toString(), QStringLiteral("就緒"));
    }

    void handOverEncodings()
    {
        const QString list = QStringLiteral("Username=管理员;AcctID=1;Passwd=秘密;");
        const QString sealed = qv::suite::encodeTbxParams(list, 1);
        QVERIFY(!sealed.contains(';') && !sealed.contains('='));
        QCOMPARE(qv::suite::decodeTbxParams(sealed, 1), list);
        QCOMPARE(qv::suite::decodeTbxParams(qv::suite::encodeTbxParams(list, 0), 0), list);
        // Only this user's key opens a sealed block; a changed byte does not open.
        QString tampered = sealed;
        tampered[10] = tampered[10] == 'A' ? 'B' : 'A';
        QVERIFY_THROWS_EXCEPTION(ComError, qv::suite::decodeTbxParams(tampered, 1));
        QVERIFY_THROWS_EXCEPTION(ComError, qv::suite::decodeTbxParams(sealed, 7));
        QVERIFY_THROWS_EXCEPTION(ComError, qv::suite::decodeTbxParams("not*base64", 0));
        const QFileInfo key(configRoot() + "/keys/tbxparams.key");
        QVERIFY(key.exists());
        QCOMPARE(key.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        setConfigRoot(m_dir.filePath("another-user"));
        QVERIFY_THROWS_EXCEPTION(ComError, qv::suite::decodeTbxParams(sealed, 1));
        setConfigRoot(m_dir.filePath("config"));
    }

    // A new key file is readable by its owner only from the moment it is made: under umask 0 it
    // ends 0600, and no change of its mode (or of any file's in the folder, one renamed into place
    // included) is seen after its creation, so it never existed with a wider mode.
    void newKeyFileIsOwnerOnlyFromItsCreation()
    {
        setConfigRoot(m_dir.filePath("new-user"));
        const QString keys = configRoot() + "/keys";
        QVERIFY(QDir().mkpath(keys));
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        QVERIFY(::inotify_add_watch(watch, QFile::encodeName(keys).constData(), IN_CREATE | IN_MOVED_TO | IN_ATTRIB)
                >= 0);
        const mode_t oldMask = ::umask(0);
        const QByteArray key = qv::suite::tbxUserKey();
        ::umask(oldMask);
        // The kernel queued the events as the calls happened: all are there to read now.
        bool created = false;
        QStringList changed;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t length; (length = ::read(watch, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                const QString name = event->len ? QFile::decodeName(event->name) : QString();
                if ((event->mask & (IN_CREATE | IN_MOVED_TO)) && name == QLatin1String("tbxparams.key"))
                    created = true;
                if ((event->mask & IN_ATTRIB) && !name.isEmpty()) // the folder's own change does not count
                    changed << name;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        ::close(watch);
        QCOMPARE(key.size(), 32);
        QVERIFY(created);
        QVERIFY2(changed.isEmpty(), qPrintable("mode changed after creation: " + changed.join(", ")));
        struct stat info;
        QCOMPARE(::stat(QFile::encodeName(keys + "/tbxparams.key").constData(), &info), 0);
        QCOMPARE(info.st_mode & 07777, mode_t(0600));
        setConfigRoot(m_dir.filePath("config"));
    }

    // Like ssh with a private key: a key file that others can reach is not used, and stays as it is.
    void keyFileThatOthersCanReachIsRefused_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("used");
        QTest::newRow("0600") << 0600 << true;
        QTest::newRow("0400") << 0400 << true;
        QTest::newRow("0644") << 0644 << false;
        QTest::newRow("0640") << 0640 << false;
        QTest::newRow("0604") << 0604 << false;
        QTest::newRow("0620 (group may replace it)") << 0620 << false;
    }
    void keyFileThatOthersCanReachIsRefused()
    {
        QFETCH(int, mode);
        QFETCH(bool, used);
        const QString sealed = qv::suite::encodeTbxParams(QStringLiteral("Username=a;AcctID=2;"), 1);
        const QString path = configRoot() + "/keys/tbxparams.key";
        QFile key(path);
        QVERIFY(key.open(QIODevice::ReadOnly));
        const QByteArray bytes = key.readAll();
        key.close();
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
        if (used) {
            QCOMPARE(qv::suite::decodeTbxParams(sealed, 1), QStringLiteral("Username=a;AcctID=2;"));
        } else {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("chmod 600")));
            const ComError refused = qv::test::expectError([&] { qv::suite::decodeTbxParams(sealed, 1); });
            QCOMPARE(refused.number(), 5);
            QVERIFY2(refused.description().contains(path) && refused.description().contains(QStringLiteral("chmod 600")),
                     qPrintable(refused.description()));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("chmod 600")));
            QVERIFY_THROWS_EXCEPTION(ComError, qv::suite::encodeTbxParams(QStringLiteral("Username=a;"), 1));
        }
        QVERIFY(key.open(QIODevice::ReadOnly));
        QCOMPARE(key.readAll(), bytes);
        key.close();
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    }

    void decoderComponent()
    {
        ComPtr decoder = make("QvTbxMgr.ParamDecoder");
        const QString block = qv::suite::encodeTbxParams("Username=a;AcctID=2;", 1);
        QCOMPARE(dispatch::call(decoder.get(), "GetPlainParamList", {block, 1}).toString(),
                 QStringLiteral("Username=a;AcctID=2;"));
    }
};

QV_TEST_GUILESS_MAIN(TestBaseStandIns)
#include "tst_basestandins.moc"

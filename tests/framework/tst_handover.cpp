/*
 * Checks the login handover from a launcher. It covers EncryptString's fixed output, the
 * workstation key, ReadTbxLoginParams and the login record it writes, and GetMiddleTierServer's
 * choice of server. ReadTbxLoginParams reads TBXParams and AlgID from the command line and passes
 * the block to the object made for "QvTbxMgr.ParamDecoder". It then reads Username, AcctID and
 * Passwd from the decoded list and writes the record under loginRecordKey. Before every test, init
 * gives a fresh configuration, fresh component registrations and machine name "pc-01" with session
 * 2. It also clears gParamLoginUsed, because ReadTbxLoginParams refuses once that flag is set.
 */
#include "framework/foundation.h"
#include "framework/globals.h"
#include "framework/handover.h"
#include "testsupport.h"

#include "platform/settings/registry.h"
#include "platform/system/machineidentity.h"
#include "testmain.h"

#include <QTest>
#include <QTemporaryFile>

using namespace qv::framework;
using namespace qv::platform;

namespace {

// gDecoded is what the decoder returns; gDecoderArgs keeps the block and encoding it was called
// with, for comparison.
QString gDecoded;
QVariantList gDecoderArgs;

class FakeDecoder : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE QString GetPlainParamList(const QString &block, qint32 encoding)
    {
        gDecoderArgs = {block, encoding};
        return gDecoded;
    }
};

class FakeAccounts : public QObject
{
    Q_OBJECT
public:
    // Only account id "3" has a name; any other id yields an empty string.
    Q_INVOKABLE QString GetAccountName(const QString &id) { return id == "3" ? QStringLiteral("曜岚商贸") : QString(); }
};

// Reads one value of an account's login record under HKEY_CURRENT_USER; an absent value leaves the
// text empty.
QString recordValue(const QString &acct, const QString &name)
{
    QString text;
    readValue("HKEY_CURRENT_USER\\" + loginRecordKey(acct), name, &text);
    return text;
}

} // namespace

class TestHandover : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_config = std::make_unique<qv::test::ConfigScope>();
        m_fakes = std::make_unique<qv::test::FakeComponents>();
        m_fakes->add("QvTbxMgr.ParamDecoder", [] { return new FakeDecoder; });
        m_fakes->add("QAVSvrmgr.clsAct", [] { return new FakeAccounts; });
        // With the third field false the workstation key is the bare upper-cased name;
        // workstationKey sets it true to add the session number.
        setMachineIdentityOverride({QStringLiteral("pc-01"), 2, false, QStringLiteral("10.0.0.5")});
        gParamLoginUsed = false;
        gDecoded.clear();
        gDecoderArgs.clear();
    }
    void cleanup()
    {
        clearMachineIdentityOverride();
        m_fakes.reset();
        m_config.reset();
    }

    void encryptString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The expected strings pin the exact output for empty text, plain letters, a double-byte
        // character, a code below 16 and an even length.
        QTest::newRow("empty") << "" << "";
        QTest::newRow("abc") << "abc" << "323636333136";
        QTest::newRow("double-byte") << QStringLiteral("中a") << "303644313644";
        QTest::newRow("one character below 16") << QString(QChar(9)) << "39";
        QTest::newRow("even length") << "ab" << "31363632";
    }
    void encryptString()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(EncryptString(text), expected);
    }

    // A character outside the basic plane leaves nothing behind for the next text.
    // Half of a pair outside the basic plane has no code of its own: it is "?" (3F), and nothing
    // of it is carried over into the next character or the next call.
    void encryptStringKeepsNoState()
    {
        // One character outside the basic plane, held as a surrogate pair; left(1) is its high
        // half alone.
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        // Repeating the same calls in a second round shows that no earlier call changes a later
        // result.
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(EncryptString(emoji.left(1)), QStringLiteral("4633"));
            QCOMPARE(EncryptString("abc"), QStringLiteral("323636333136"));
            QCOMPARE(EncryptString(emoji + "abc"), QStringLiteral("31363633463333463236"));
        }
    }

    void workstationKey()
    {
        // The name is upper-cased; the override at 738 adds the session as "[2]", while
        // GetComputerNameUpper stays the bare name.
        QCOMPARE(GetWorkstationKey(), QStringLiteral("PC-01"));
        setMachineIdentityOverride({QStringLiteral("pc-01"), 2, true, {}});
        QCOMPARE(GetWorkstationKey(), QStringLiteral("PC-01[2]"));
        QCOMPARE(GetComputerNameUpper(), QStringLiteral("PC-01"));
    }

    void commandLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("decoded");
        QTest::addColumn<int>("encoding");
        // Key order is free and surrounding quotes are stripped. AlgID is read as a number and
        // rounded, so " 1.4 " gives 1, and it becomes 0 when not a number or beyond 32 bits. A
        // missing or empty block, a missing AlgID or lower-case keys make the call return false.
        QTest::newRow("both keys") << "TBXParams=BLOCK;AlgID=1" << true << 1;
        QTest::newRow("any order, other words") << "-x AlgID=1;TBXParams=BLOCK;" << true << 1;
        QTest::newRow("wrapped in quotes") << "\"TBXParams=BLOCK;AlgID=1\"" << true << 1;
        QTest::newRow("encoding not a number") << "TBXParams=BLOCK;AlgID=x" << true << 0;
        QTest::newRow("encoding beyond 32 bits") << "TBXParams=BLOCK;AlgID=1e300" << true << 0;
        QTest::newRow("encoding nan") << "TBXParams=BLOCK;AlgID=nan" << true << 0;
        QTest::newRow("encoding rounded") << "TBXParams=BLOCK;AlgID= 1.4 " << true << 1;
        QTest::newRow("encoding past 32 bits") << "TBXParams=BLOCK;AlgID=4294967297" << true << 0;
        QTest::newRow("no block") << "AlgID=1" << false << 0;
        QTest::newRow("empty block") << "TBXParams=;AlgID=1" << false << 0;
        QTest::newRow("no encoding") << "TBXParams=BLOCK" << false << 0;
        QTest::newRow("keys are case-sensitive") << "tbxparams=BLOCK;AlgID=1" << false << 0;
    }
    void commandLines()
    {
        QFETCH(QString, line);
        QFETCH(bool, decoded);
        QFETCH(int, encoding);
        // The decoded list names account 3, which every successful row must return in acct.
        gDecoded = "Username=管理员;AcctID=3;Passwd=abc;";
        setCommandLine(line);
        qint32 acct = -1;
        QCOMPARE(ReadTbxLoginParams(acct), decoded);
        if (decoded) {
            // The decoder receives exactly the block text and the parsed encoding.
            QCOMPARE(gDecoderArgs, (QVariantList{"BLOCK", encoding}));
            QCOMPARE(acct, 3);
        }
    }

    void recordIsWrittenWithTheScrambledPassword()
    {
        gDecoded = "Username=管理员;AcctID=3;Passwd=abc;";
        setCommandLine("TBXParams=B;AlgID=1");
        qint32 acct = 0;
        QVERIFY(ReadTbxLoginParams(acct));
        // The record key embeds the upper-cased workstation name and the account id, ending in a
        // backslash.
        QCOMPARE(loginRecordKey("3"), QStringLiteral("SoftWare\\Quorvel\\QVReg\\PC-01\\3\\"));
        QCOMPARE(recordValue("3", "UserName"), QStringLiteral("管理员"));
        // The password is stored as EncryptString("abc"), the same value as the "abc" row of
        // encryptString.
        QCOMPARE(recordValue("3", "Password"), QStringLiteral("323636333136"));
        // The account name comes from the accounts object created under "QAVSvrmgr.clsAct" for id
        // "3".
        QCOMPARE(recordValue("3", "cAcctName"), QStringLiteral("曜岚商贸"));
        QCOMPARE(recordValue("3", "cWorkStation"), QStringLiteral("PC-01"));
        QCOMPARE(recordValue("3", "LogStatus"), QStringLiteral("2"));
        QCOMPARE(recordValue("3", "SubID"), QStringLiteral("super"));
        // The registry hive file has no group or other permission bits set.
        QCOMPARE(QFileInfo(registryHiveFile("HKCU")).permissions() & 0077, QFileDevice::Permissions());
    }

    void decodedListsThatDoNotLogIn_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("acct");
        // Without Username or AcctID the result is false. With both present but an account that is
        // not a 32-bit integer, the result is true and the id is 0.
        QTest::newRow("no user") << "AcctID=3;" << false << 0;
        QTest::newRow("no account") << "Username=a;" << false << 0;
        QTest::newRow("account not a number") << "Username=a;AcctID=x;" << true << 0;
        QTest::newRow("account beyond 32 bits") << "Username=a;AcctID=-3e9;" << true << 0;
        QTest::newRow("account infinite") << "Username=a;AcctID=inf;" << true << 0;
        QTest::newRow("account past 32 bits") << "Username=a;AcctID=4294967297;" << true << 0;
    }
    void decodedListsThatDoNotLogIn()
    {
        QFETCH(QString, list);
        QFETCH(bool, result);
        QFETCH(int, acct);
        gDecoded = list;
        setCommandLine("TBXParams=B;AlgID=1");
        qint32 id = -1;
        QCOMPARE(ReadTbxLoginParams(id), result);
        if (result)
            QCOMPARE(id, acct);
    }

    void missingDecoderIsReported()
    {
        qv::test::MessageRecorder messages;
        // When the decoder cannot be created, ReadTbxLoginParams returns false and reports exactly
        // one message.
        m_fakes->fail("QvTbxMgr.ParamDecoder");
        setCommandLine("TBXParams=B;AlgID=1");
        qint32 id = 0;
        QVERIFY(!ReadTbxLoginParams(id));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, QStringLiteral("ParamDecoder组件没有注册!"));
    }

    void usedOnlyOncePerStart()
    {
        // With the once-per-start flag already set, the call returns false even for a valid
        // command line.
        gParamLoginUsed = true;
        setCommandLine("TBXParams=B;AlgID=1");
        qint32 id = 0;
        QVERIFY(!ReadTbxLoginParams(id));
    }

    void middleTierServer()
    {
        SettingsObject &s = gSysHelper().settings();
        // No class id: the login record's MServer, else this computer.
        QCOMPARE(GetMiddleTierServer("QAVSvrmgr.clsAct"), QStringLiteral("PC-01"));
        // MServer in the workstation's root record is used once no class registration names a
        // server.
        s.writeRegistryValue("HKEY_CURRENT_USER\\SoftWare\\Quorvel\\QVReg\\PC-01\\", "MServer", "appserver");
        QCOMPARE(GetMiddleTierServer("QAVSvrmgr.clsAct"), QStringLiteral("appserver"));
        // A class registered with a remote server name.
        s.writeRegistryValue("HKEY_CLASSES_ROOT\\QAVSvrmgr.clsAct\\Clsid", "", "{CLS}");
        QCOMPARE(GetMiddleTierServer("QAVSvrmgr.clsAct"), QStringLiteral("PC-01")); // no RemoteServerName
        s.writeRegistryValue("HKEY_CLASSES_ROOT\\AppID\\{CLS}", "RemoteServerName", "remote1");
        // A remote server name is returned upper-cased.
        QCOMPARE(GetMiddleTierServer("QAVSvrmgr.clsAct"), QStringLiteral("REMOTE1"));
        // An empty remote name falls back to the record's MServer.
        s.writeRegistryValue("HKEY_CLASSES_ROOT\\AppID\\{CLS}", "RemoteServerName", "");
        QCOMPARE(GetMiddleTierServer("QAVSvrmgr.clsAct"), QStringLiteral("appserver"));
        // Restores the remote name so the next case shows a local server taking precedence over
        // it.
        s.writeRegistryValue("HKEY_CLASSES_ROOT\\AppID\\{CLS}", "RemoteServerName", "remote1");
        // A local server that exists wins.
        QTemporaryFile exe;
        QVERIFY(exe.open());
        // LocalServer32 points at a file that exists, so this computer's name is returned despite
        // the remote name.
        s.writeRegistryValue("HKEY_CLASSES_ROOT\\CLSID\\{CLS}\\LocalServer32", "", exe.fileName());
        QCOMPARE(GetMiddleTierServer("QAVSvrmgr.clsAct"), QStringLiteral("PC-01"));
    }

private:
    std::unique_ptr<qv::test::ConfigScope> m_config;
    std::unique_ptr<qv::test::FakeComponents> m_fakes;
};

QV_TEST_MAIN(TestHandover)
#include "tst_handover.moc"

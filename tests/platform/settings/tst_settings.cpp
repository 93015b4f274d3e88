/*
 * Exercises the per-user settings store, the emulated registry, the private-profile reader and the
 * config-root and system-directory lookups through their public functions. Each test runs against
 * a fresh temporary directory: init sets its "config" subfolder as the config root, so settings
 * land under <root>/settings and registry hives under <root>/registry. Cleanup drops that root and
 * gives the settings folder back its write bits before the directory is deleted. Failures are
 * observed as ComError numbers and descriptions, caught directly or through the errorNumber and
 * expectError helpers. Each data-driven test pairs a _data slot that fills rows with a slot that
 * fetches their columns.
 */
#include "platform/com/comerror.h"
#include "platform/settings/configroot.h"
#include "platform/settings/privateprofile.h"
#include "platform/settings/registry.h"
#include "platform/settings/settingsstore.h"
#include "expecterror.h"
#include "testfiles.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace qv::platform;
using qv::test::errorNumber;
using qv::test::expectError;

using qv::test::writeFile;
using qv::test::readFile;

namespace {

// Bytes of a literal, NULs included.
template <size_t N>
QByteArray bytesOf(const char (&literal)[N])
{
    // N is the array size, including the NUL the compiler appends, so N - 1 keeps every written
    // byte, embedded NULs too. Building from a plain char pointer would stop at the first NUL. For
    // bytesOf("a\x00b"), N is 4 and 3 bytes are kept.
    return QByteArray(literal, N - 1);
}

} // namespace

// QTest calls init before and cleanup after every test slot, and runs each data-driven slot once
// per row of its _data slot.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // per-user settings store
    void settingRoundTrip_data();
    void settingRoundTrip();
    void settingNamesIgnoreCaseAndKeepFirstSpelling();
    void missingSettingGivesDefault();
    void unwritableSettingRaises();
    void badSettingNameRaises_data();
    void badSettingNameRaises();

    // emulated registry
    void registryValueRoundTripIgnoresCase();
    void registryValuesWrittenTogether();
    void registryHiveNames_data();
    void registryHiveNames();
    void registryDefaultValueOfKey();
    void registryFilesArePrivate();
    void registryBadPathRaises_data();
    void registryBadPathRaises();
    void registryUnwritableRaises();
    void damagedHiveIsReportedNotOverwritten();
    void brokenHiveSaysWhatToCheck_data();
    void brokenHiveSaysWhatToCheck();

    // private-profile reader
    void privateProfile_data();
    void privateProfile();
    void privateProfileGb18030File();
    void privateProfileMissingFile();

    // locations
    void suiteSystemDirFromEnvironment_data();
    void suiteSystemDirFromEnvironment();
    void configRootFromEnvironment();

private:
    // Held by pointer so that cleanup can delete the temporary tree after every test, and the next
    // init can create a new one.
    std::unique_ptr<QTemporaryDir> m_dir;
    // <temporary dir>/config. It is not created here: the tests below expect the store and
    // registry to create it on their first write.
    QString m_root;
};

void TestSettings::init()
{
    // A new temporary directory per test (and per data row) keeps settings and hives written by
    // one test out of the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_root = m_dir->path() + QStringLiteral("/config");
    // Points the settings store and registry at this test's folder instead of the user's real
    // configuration.
    setConfigRoot(m_root);
}

void TestSettings::cleanup()
{
    // An empty root drops the explicit override, so configRoot falls back to the environment or
    // the default, as configRootFromEnvironment relies on.
    setConfigRoot(QString());
    // Give the temporary folder back its write bits so that it can be removed.
    if (m_dir)
        QFile::setPermissions(m_root + QStringLiteral("/settings"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Deletes the temporary tree; this must come after the permissions are restored above, or the
    // settings folder could not be removed.
    m_dir.reset();
}

// ---- settings store -------------------------------------------------------------------------

void TestSettings::settingRoundTrip_data()
{
    // Each row is a value that an INI writer could mangle: non-ASCII text, separators, section and
    // comment syntax, surrounding blanks, quoting, a QSettings-style variant prefix, line breaks,
    // and nothing at all.
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << QStringLiteral("1");
    QTest::newRow("chinese") << QStringLiteral("宁伽QAV锐阁版曜岚报表");
    QTest::newRow("commas") << QStringLiteral("a, b,c");
    QTest::newRow("ini syntax") << QStringLiteral("[x];y=z #w");
    QTest::newRow("outer blanks") << QStringLiteral("  padded  ");
    QTest::newRow("quotes and backslashes") << QStringLiteral("\"C:\\QAV\\\" 'x'");
    QTest::newRow("variant marker") << QStringLiteral("@Variant(abc)");
    QTest::newRow("line breaks") << QStringLiteral("one\r\ntwo\n");
    // A null QString. The round trip must give back an empty value rather than the "default"
    // fallback, since QString compares null and empty as equal.
    QTest::newRow("empty") << QString();
}

void TestSettings::settingRoundTrip()
{
    QFETCH(QString, value);
    // The fallback "default" differs from every row's value, so a write that did not happen shows
    // up as a mismatch.
    saveSetting(QStringLiteral("QAV"), QStringLiteral("QAVZOLT"), QStringLiteral("REFRESH"), value);
    QCOMPARE(getSetting(QStringLiteral("QAV"), QStringLiteral("QAVZOLT"), QStringLiteral("REFRESH"),
                        QStringLiteral("default")),
             value);
    // Each application gets its own INI file, named after it, under <root>/settings.
    QVERIFY(QFileInfo(m_root + QStringLiteral("/settings/QAV.ini")).isFile());
}

void TestSettings::settingNamesIgnoreCaseAndKeepFirstSpelling()
{
    // The first write fixes the spelling WYN / ToolBar / ViewFlag.
    saveSetting(QStringLiteral("WYN"), QStringLiteral("ToolBar"), QStringLiteral("ViewFlag"), QStringLiteral("1"));
    // Another casing of all three names still finds the value.
    QCOMPARE(getSetting(QStringLiteral("wyn"), QStringLiteral("TOOLBAR"), QStringLiteral("viewflag")),
             QStringLiteral("1"));

    // A second write in yet other casings must update the same entry, not add a second file,
    // section or key.
    saveSetting(QStringLiteral("wyn"), QStringLiteral("toolbar"), QStringLiteral("VIEWFLAG"), QStringLiteral("-1"));
    QCOMPARE(getSetting(QStringLiteral("WYN"), QStringLiteral("ToolBar"), QStringLiteral("ViewFlag")),
             QStringLiteral("-1"));

    // One file, one section, one key, in the spelling first written.
    const QStringList files = QDir(m_root + QStringLiteral("/settings")).entryList(QDir::Files);
    // Only one file exists, and it is named with the first spelling, not with the case of the
    // latest call.
    QCOMPARE(files, QStringList{QStringLiteral("WYN.ini")});
    const QByteArray text = readFile(m_root + QStringLiteral("/settings/WYN.ini"));
    QCOMPARE(text.count("[ToolBar]"), 1);
    QCOMPARE(text.count("ViewFlag="), 1);
    // The later spellings must not appear anywhere in the file text.
    QVERIFY(!text.contains("VIEWFLAG") && !text.contains("[toolbar]"));

    // Other sections and applications stay apart.
    saveSetting(QStringLiteral("WYN"), QStringLiteral("QAVLogin"), QStringLiteral("ViewFlag"), QStringLiteral("x"));
    // The same key saved in another section must not override the ToolBar value.
    QCOMPARE(getSetting(QStringLiteral("WYN"), QStringLiteral("ToolBar"), QStringLiteral("ViewFlag")),
             QStringLiteral("-1"));
    // Application QAV has its own file, so WYN's sections are invisible there and the fallback
    // comes back.
    QCOMPARE(getSetting(QStringLiteral("QAV"), QStringLiteral("ToolBar"), QStringLiteral("ViewFlag"),
                        QStringLiteral("none")),
             QStringLiteral("none"));
}

void TestSettings::missingSettingGivesDefault()
{
    // Nothing has been saved yet, so the given fallback is returned.
    QCOMPARE(getSetting(QStringLiteral("WYN"), QStringLiteral("QAVLogin"), QStringLiteral("RegVoke"),
                        QStringLiteral("d")),
             QStringLiteral("d"));
    saveSetting(QStringLiteral("WYN"), QStringLiteral("QAVLogin"), QStringLiteral("RegVoke"), QStringLiteral("1"));
    // Saving in QAVLogin does not make the key visible from another section of the same
    // application.
    QCOMPARE(getSetting(QStringLiteral("WYN"), QStringLiteral("Other"), QStringLiteral("RegVoke"),
                        QStringLiteral("d")),
             QStringLiteral("d"));
    // Without a fallback argument, a missing key reads as an empty string.
    QCOMPARE(getSetting(QStringLiteral("WYN"), QStringLiteral("QAVLogin"), QStringLiteral("Other")), QString());
}

void TestSettings::unwritableSettingRaises()
{
    // A root below a regular file can never be created, whoever runs the test.
    writeFile(m_dir->path() + QStringLiteral("/plainfile"), "x");
    // mkpath cannot create a folder below plainfile because it is a regular file. Unlike a
    // permission check, this holds even when the test runs as root.
    setConfigRoot(m_dir->path() + QStringLiteral("/plainfile/config"));
    try {
        saveSetting(QStringLiteral("WYN"), QStringLiteral("QAVLogin"), QStringLiteral("RegVoke"), QStringLiteral("1"));
        // Reached only if saveSetting returned normally.
        QFAIL("saving below a regular file did not raise");
    } catch (const ComError &e) {
        // The failure is reported as ComError number 75, and its description names the INI file
        // the store tried to write.
        QCOMPARE(e.number(), 75);
        QVERIFY2(e.description().contains(QStringLiteral("plainfile/config/settings/WYN.ini")),
                 qPrintable(e.description()));
    }

    // A settings folder that cannot be written: a regular file in its place (which stops root too).
    setConfigRoot(m_root);
    // This first, successful save creates <root>/settings/WYN.ini with RegVoke=1.
    saveSetting(QStringLiteral("WYN"), QStringLiteral("QAVLogin"), QStringLiteral("RegVoke"), QStringLiteral("1"));
    const QString folder = m_root + QStringLiteral("/settings");
    // The real folder is moved aside so that it can be put back after the failing saves.
    QVERIFY(QDir().rename(folder, folder + QStringLiteral(".kept")));
    // A regular file at the folder's path blocks both rewriting an existing key and adding a new
    // section.
    writeFile(folder, "x");
    QCOMPARE(errorNumber([] {
                 saveSetting(QStringLiteral("WYN"), QStringLiteral("QAVLogin"), QStringLiteral("RegVoke"),
                             QStringLiteral("2"));
             }),
             75);
    // A write into a section that does not exist yet fails in the same way as changing an existing
    // key.
    QCOMPARE(errorNumber([] {
                 saveSetting(QStringLiteral("WYN"), QStringLiteral("ToolBar"), QStringLiteral("ViewFlag"),
                             QStringLiteral("1"));
             }),
             75);
    QVERIFY(QFile::remove(folder));
    // The folder holding the first save returns. RegVoke must then still read as 1, not the 2
    // whose save failed.
    QVERIFY(QDir().rename(folder + QStringLiteral(".kept"), folder));
    // What could not be saved is not read back as if it had been.
    QCOMPARE(getSetting(QStringLiteral("WYN"), QStringLiteral("QAVLogin"), QStringLiteral("RegVoke")),
             QStringLiteral("1"));
    // The ToolBar section never reached disk, so its fallback is returned.
    QCOMPARE(getSetting(QStringLiteral("WYN"), QStringLiteral("ToolBar"), QStringLiteral("ViewFlag"),
                        QStringLiteral("none")),
             QStringLiteral("none"));
}

void TestSettings::badSettingNameRaises_data()
{
    // Each row has one bad part: an empty application or section, an application that is .. or
    // climbs out through ../, a section containing a slash, or a key containing a backslash.
    QTest::addColumn<QString>("app");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::newRow("empty app") << QString() << QStringLiteral("s") << QStringLiteral("k");
    QTest::newRow("app leaves the folder") << QStringLiteral("../evil") << QStringLiteral("s") << QStringLiteral("k");
    QTest::newRow("app is dot-dot") << QStringLiteral("..") << QStringLiteral("s") << QStringLiteral("k");
    QTest::newRow("empty section") << QStringLiteral("WYN") << QString() << QStringLiteral("k");
    QTest::newRow("nested section") << QStringLiteral("WYN") << QStringLiteral("a/b") << QStringLiteral("k");
    QTest::newRow("key with backslash") << QStringLiteral("WYN") << QStringLiteral("s") << QStringLiteral("a\\b");
}

void TestSettings::badSettingNameRaises()
{
    QFETCH(QString, app);
    QFETCH(QString, section);
    QFETCH(QString, key);
    // Saving and reading reject the same names, both with error 5.
    QCOMPARE(errorNumber([&] { saveSetting(app, section, key, QStringLiteral("v")); }), 5);
    QCOMPARE(errorNumber([&] { getSetting(app, section, key); }), 5);
    // The rejected ../evil row leaves no evil.ini behind in the temporary directory.
    QVERIFY(!QFileInfo::exists(m_dir->path() + QStringLiteral("/evil.ini")));
}

// ---- registry -------------------------------------------------------------------------------

void TestSettings::registryValueRoundTripIgnoresCase()
{
    // Mixed-case key path with the long hive name and a trailing backslash. This spelling is the
    // one expected to be stored.
    const QString key = QStringLiteral("HKEY_CURRENT_USER\\SoftWare\\Quorvel\\QVReg\\PC1\\3\\");
    writeValue(key, QStringLiteral("UserName"), QStringLiteral("张三"));
    writeValue(key, QStringLiteral("cAcctName"), QStringLiteral("演示账套"));

    QString text;
    // The hive, each key component and the value name all match regardless of case, and the
    // trailing backslash is optional.
    QVERIFY(readValue(QStringLiteral("hkey_current_user\\SOFTWARE\\quorvel\\qvreg\\pc1\\3"),
                      QStringLiteral("USERNAME"), &text));
    QCOMPARE(text, QStringLiteral("张三"));

    // Rewriting in another spelling replaces the value and keeps the first spelling.
    writeValue(QStringLiteral("HKCU\\SOFTWARE\\QUORVEL\\QVREG\\PC1\\3"), QStringLiteral("username"),
               QStringLiteral("李四"));
    // Reading with the original spelling sees the replaced text, so both writes reached one entry.
    QVERIFY(readValue(key, QStringLiteral("UserName"), &text));
    QCOMPARE(text, QStringLiteral("李四"));
    // registryHiveFile maps a hive name to the file that stores that hive.
    const QByteArray file = readFile(registryHiveFile(QStringLiteral("HKCU")));
    // In the hive's JSON text each backslash is escaped, so the stored path appears with doubled
    // backslashes. It is followed directly by a closing quote, which shows that the trailing
    // backslash of the first write was not kept.
    QVERIFY(file.contains("SoftWare\\\\Quorvel\\\\QVReg\\\\PC1\\\\3\""));
    QVERIFY(file.contains("\"UserName\""));
    // Neither the later key spelling nor the later value-name spelling was stored.
    QVERIFY(!file.contains("SOFTWARE") && !file.contains("\"username\""));
    QVERIFY(file.contains("李四"));    // texts are stored as UTF-8

    // Absent values, keys and other hives report False and leave the text alone.
    text = QStringLiteral("unchanged");
    // A value name that is missing from an existing key.
    QVERIFY(!readValue(key, QStringLiteral("Password"), &text));
    // A key path that only extends an existing one.
    QVERIFY(!readValue(key + QStringLiteral("Sub"), QStringLiteral("UserName"), &text));
    // The same path in another hive, which has its own file.
    QVERIFY(!readValue(QStringLiteral("HKEY_LOCAL_MACHINE\\SoftWare\\Quorvel\\QVReg\\PC1\\3"),
                       QStringLiteral("UserName"), &text));
    // A false return leaves the output string untouched, so a caller may preset a fallback in it.
    QCOMPARE(text, QStringLiteral("unchanged"));
}

void TestSettings::registryValuesWrittenTogether()
{
    // Short hive name with a trailing backslash. The first writeValue fixes the spelling UserName.
    const QString key = QStringLiteral("HKCU\\SoftWare\\Quorvel\\QVReg\\PC1\\3\\");
    writeValue(key, QStringLiteral("UserName"), QStringLiteral("张三"));
    writeValue(key, QStringLiteral("MServer"), QStringLiteral("s1"));
    // New values are added, an existing one (in another spelling) is replaced, a name given twice
    // keeps its last text, and the values not named stay.
    writeValues(key, {{QStringLiteral("username"), QStringLiteral("李四")},
                      {QStringLiteral("LogStatus"), QStringLiteral("1")},
                      {QStringLiteral("LOGSTATUS"), QStringLiteral("2")}});
    // Expected after writeValues: UserName keeps its spelling and takes the new text, MServer is
    // untouched, and LogStatus takes the spelling of its first mention and the text of its last.
    const QList<QPair<QString, QString>> expected{{QStringLiteral("UserName"), QStringLiteral("李四")},
                                                  {QStringLiteral("MServer"), QStringLiteral("s1")},
                                                  {QStringLiteral("LogStatus"), QStringLiteral("2")}};
    for (const auto &[name, want] : expected) {
        QString text;
        // The value name doubles as the failure message, so a missing entry can be identified.
        QVERIFY2(readValue(key, name, &text), qPrintable(name));
        QCOMPARE(text, want);
    }
    // The second spelling LOGSTATUS was not stored as a separate name.
    QVERIFY(!readFile(registryHiveFile(QStringLiteral("HKCU"))).contains("LOGSTATUS"));
    // An unknown hive prefix fails the whole batch with error 5.
    QCOMPARE(errorNumber([] { writeValues(QStringLiteral("HKXX\\A"), {{QStringLiteral("v"), QStringLiteral("t")}}); }),
             5);
}

void TestSettings::registryHiveNames_data()
{
    // Each row writes through one spelling of a hive and reads through another: the long against
    // the short name, and differing case.
    QTest::addColumn<QString>("writtenAs");
    QTest::addColumn<QString>("readAs");
    QTest::newRow("HKLM long and short") << QStringLiteral("HKEY_LOCAL_MACHINE") << QStringLiteral("HKLM");
    QTest::newRow("HKCU short and long") << QStringLiteral("hkcu") << QStringLiteral("HKEY_CURRENT_USER");
    QTest::newRow("HKCR any case") << QStringLiteral("HKEY_CLASSES_ROOT") << QStringLiteral("hkey_classes_root");
}

void TestSettings::registryHiveNames()
{
    QFETCH(QString, writtenAs);
    QFETCH(QString, readAs);
    // The key path under the hive is the same for write and read; only the hive spelling differs.
    writeValue(writtenAs + QStringLiteral("\\SOFTWARE\\Quorvel\\WYN\\QVESC"), QStringLiteral("Setup"),
               QStringLiteral("0"));
    QString text;
    QVERIFY(readValue(readAs + QStringLiteral("\\SOFTWARE\\Quorvel\\WYN\\QVESC"), QStringLiteral("Setup"), &text));
    QCOMPARE(text, QStringLiteral("0"));
    // Every hive, HKEY_LOCAL_MACHINE included, is a file of this user under the config root.
    QVERIFY(registryHiveFile(readAs).startsWith(m_root + QStringLiteral("/registry/")));
    // Only one .json hive file exists after the row, so both spellings resolved to the same file.
    QCOMPARE(QDir(m_root + QStringLiteral("/registry")).entryList({QStringLiteral("*.json")}).size(), 1);
}

void TestSettings::registryDefaultValueOfKey()
{
    // A null value name addresses the key's default, unnamed value.
    writeValue(QStringLiteral("HKEY_CLASSES_ROOT\\QAVSvrmgr.clsAct\\Clsid"), QString(),
               QStringLiteral("{6B1C0D2E-0000-4000-8000-000000000001}"));
    // This key gets only a named value, for the check below that it has no default.
    writeValue(QStringLiteral("HKEY_CLASSES_ROOT\\AppID\\{6B1C0D2E-0000-4000-8000-000000000001}"),
               QStringLiteral("RemoteServerName"), QStringLiteral("appserver"));

    QString text;
    // Case and a trailing backslash are ignored for the default value too.
    QVERIFY(readValue(QStringLiteral("HKEY_CLASSES_ROOT\\qavsvrmgr.clsact\\CLSID\\"), QString(), &text));
    QCOMPARE(text, QStringLiteral("{6B1C0D2E-0000-4000-8000-000000000001}"));
    // A key with named values only has no default value.
    QVERIFY(!readValue(QStringLiteral("HKEY_CLASSES_ROOT\\AppID\\{6B1C0D2E-0000-4000-8000-000000000001}"),
                       QString(), &text));
    // A default value set to an empty text exists.
    writeValue(QStringLiteral("HKCR\\Empty"), QString(), QString());
    // An empty text stored as the default is distinct from having no default: readValue returns
    // true and yields an empty string.
    QVERIFY(readValue(QStringLiteral("HKCR\\Empty"), QString(), &text));
    QCOMPARE(text, QString());
}

void TestSettings::registryFilesArePrivate()
{
    const mode_t oldMask = ::umask(0);    // the modes must not depend on the caller's umask
    // Writes into three hives create three separate files, plus the registry folder that holds
    // them.
    writeValue(QStringLiteral("HKCU\\SoftWare\\Quorvel\\QVReg\\PC1"), QStringLiteral("MServer"), QStringLiteral("s"));
    writeValue(QStringLiteral("HKLM\\SOFTWARE\\Quorvel\\WYN\\QVESC"), QStringLiteral("Setup"), QStringLiteral("0"));
    writeValue(QStringLiteral("HKCR\\X\\Clsid"), QString(), QStringLiteral("{x}"));
    writeValue(QStringLiteral("HKCR\\X\\Clsid"), QString(), QStringLiteral("{y}"));    // rewrite keeps the mode
    ::umask(oldMask);

    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(m_root + QStringLiteral("/registry")).constData(), &st), 0);
    // Only the owner may list or enter the registry folder; all group and other bits must be
    // clear.
    QCOMPARE(st.st_mode & 0777, mode_t(0700));
    // Each hive file must be owner read-write only, including the HKCR file that was written
    // twice.
    for (const char *hive : {"HKCU", "HKLM", "HKCR"}) {
        const QString file = registryHiveFile(QLatin1String(hive));
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
    }
}

void TestSettings::registryBadPathRaises_data()
{
    // Rows have an empty or separator-only path, no hive, a hive outside the accepted set, or a
    // first component that merely starts with HKCU.
    QTest::addColumn<QString>("path");
    QTest::newRow("empty") << QString();
    QTest::newRow("only separators") << QStringLiteral("\\\\");
    QTest::newRow("no hive") << QStringLiteral("SoftWare\\Quorvel\\QVReg");
    QTest::newRow("unknown hive") << QStringLiteral("HKEY_USERS\\S-1-5\\Software");
    QTest::newRow("hive as prefix of a name") << QStringLiteral("HKCUX\\Software");
}

void TestSettings::registryBadPathRaises()
{
    QFETCH(QString, path);
    QString text;
    // Unlike a missing key, which reads as false, a bad path raises error 5.
    QCOMPARE(errorNumber([&] { readValue(path, QStringLiteral("v"), &text); }), 5);
    QCOMPARE(errorNumber([&] { writeValue(path, QStringLiteral("v"), QStringLiteral("t")); }), 5);
    // The path is checked before any registry folder is created.
    QVERIFY(!QFileInfo::exists(m_root + QStringLiteral("/registry")));
}

void TestSettings::registryUnwritableRaises()
{
    writeFile(m_dir->path() + QStringLiteral("/plainfile"), "x");
    // This root lies below a regular file, so the registry folder can never be created.
    setConfigRoot(m_dir->path() + QStringLiteral("/plainfile/config"));
    // Writing raises 75, the same number as for an unwritable settings file.
    QCOMPARE(errorNumber([] {
                 writeValue(QStringLiteral("HKLM\\SOFTWARE\\Quorvel\\WYN\\QVESC"), QStringLiteral("Setup"),
                            QStringLiteral("0"));
             }),
             75);
    // Reading from a root that cannot exist finds nothing.
    QString text;
    // A hive file that is simply absent reads as not found rather than raising, unlike a damaged
    // one.
    QVERIFY(!readValue(QStringLiteral("HKLM\\SOFTWARE\\Quorvel\\WYN\\QVESC"), QStringLiteral("Setup"), &text));
}

void TestSettings::damagedHiveIsReportedNotOverwritten()
{
    // Creates the HKCU hive file, so that its path can then be filled with broken text.
    writeValue(QStringLiteral("HKCU\\A"), QStringLiteral("v"), QStringLiteral("1"));
    const QString file = registryHiveFile(QStringLiteral("HKCU"));
    // JSON cut off inside a string, which cannot be parsed.
    const QByteArray damaged = "{\"keys\": [ {\"key\": \"A\", \"val";
    writeFile(file, damaged);

    QString text;
    // A hive that exists but cannot be parsed raises 75 on read instead of reading as empty.
    QCOMPARE(errorNumber([&] { readValue(QStringLiteral("HKCU\\A"), QStringLiteral("v"), &text); }), 75);
    // Writing to another key fails too, rather than starting a fresh hive that would replace the
    // file's content.
    QCOMPARE(errorNumber([] { writeValue(QStringLiteral("HKCU\\B"), QStringLiteral("v"), QStringLiteral("2")); }),
             75);
    // Byte-for-byte comparison: the failed write left the damaged file as it was.
    QCOMPARE(readFile(file), damaged);
}

// The user reads what is wrong with which file and what to check; what the parser or the system
// said goes to the diagnostic log.
void TestSettings::brokenHiveSaysWhatToCheck_data()
{
    // content is written to the hive file, except for two markers: <directory> puts a folder at
    // the hive path, and <socket> makes a file that cannot be opened.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("engineWords"); // empty: nothing for the log
    // engineWords is text expected in a Qt warning: the JSON parser's error string for the first
    // two rows and the system's error text for the unopenable file.
    QTest::newRow("unterminated string") << QByteArray("{\"keys\": [ {\"key\": \"A\", \"val") << "unterminated string";
    QTest::newRow("illegal value") << QByteArray("{\"keys\": [\n  nonsense\n]}") << "illegal value";
    // Valid JSON whose keys member does not have the shape the registry reads, so no parser
    // message is logged.
    QTest::newRow("not the registry's data") << QByteArray("{\"keys\": 1}") << "";
    QTest::newRow("directory") << QByteArray("<directory>") << "";
    QTest::newRow("unreadable") << QByteArray("<socket>") << "No such device or address";
}

void TestSettings::brokenHiveSaysWhatToCheck()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, engineWords);
    // Only the HKCU hive path is computed here. Each row then puts its own broken entry at that
    // path.
    const QString file = registryHiveFile(QStringLiteral("HKCU"));
    if (content == "<directory>")
        QVERIFY(QDir().mkpath(file));
    else if (content == "<socket>")
        qv::test::makeUnopenableFile(file);
    else
        writeFile(file, content);

    // The same checks apply to the errors from reading and from writing.
    const auto check = [&](const ComError &e) {
        QCOMPARE(e.number(), 75);
        const QString text = e.description();
        QVERIFY2(text.contains(file), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("：请")), qPrintable(text)); // what to check
        static const QRegularExpression english(QStringLiteral("[A-Za-z]{3,}"));
        // Once the file path is removed, no run of three or more Latin letters may remain. This
        // keeps English parser or system messages out of the text the user sees.
        QVERIFY2(!english.match(QString(text).remove(file)).hasMatch(), qPrintable(text)); // only the name is not Chinese
    };
    QString read;
    // ignoreMessage both silences the warning and requires it: the test fails if the expected log
    // line does not appear. escape makes the words match literally.
    if (!engineWords.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(engineWords)));
    // expectError runs the call and returns the ComError it is required to throw.
    check(expectError([&] { readValue(QStringLiteral("HKCU\\A"), QStringLiteral("v"), &read); }));
    if (QTest::currentTestFailed())
        return; // one report of the fault, not one per check
    // Each ignoreMessage covers a single message, so it is registered again for the write.
    if (!engineWords.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(engineWords)));
    check(expectError([] { writeValue(QStringLiteral("HKCU\\B"), QStringLiteral("v"), QStringLiteral("2")); }));
}

// ---- private-profile reader -----------------------------------------------------------------

void TestSettings::privateProfile_data()
{
    // Each row writes content to an INI file and looks up section and key, with <default> as the
    // fallback.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    const QString dflt = QStringLiteral("<default>");
    // CRLF line ends are accepted.
    QTest::newRow("plain") << QByteArray("[Version]\r\nAppType=2\r\n") << "Version" << "AppType" << "2";
    QTest::newRow("case of section and key")
        << QByteArray("[VERSION]\nappTYPE=11\n") << "version" << "AppType" << "11";
    // When a key is repeated within one section, the first occurrence is returned.
    QTest::newRow("first key wins") << QByteArray("[Version]\nAppType=1\nAppType=2\n") << "Version" << "AppType" << "1";
    QTest::newRow("first section wins")
        << QByteArray("[Version]\nAppType=1\n[industry]\nAppType=9\n[version]\nAppType=2\n") << "Version"
        << "AppType" << "1";
    // Sections of the same name are searched in file order, so a key missing from the first
    // Version block is found in a later one.
    QTest::newRow("repeated section is searched")
        << QByteArray("[Version]\nOEM=0\n[industry]\nDemo=1\n[Version]\nAppType=12\n") << "Version" << "AppType"
        << "12";
    QTest::newRow("key of another section") << QByteArray("[industry]\nAppType=1\n") << "Version" << "AppType" << dflt;
    // Keys that come before the first header belong to no section.
    QTest::newRow("key before any section") << QByteArray("AppType=1\n[Version]\n") << "Version" << "AppType" << dflt;
    // Spaces and tabs are stripped around the brackets, the section name, the key and the value.
    QTest::newRow("blanks trimmed")
        << QByteArray("  [ industry ]  \n\tindustryName =  \t商贸版  \n") << "industry" << "industryName"
        << QStringLiteral("商贸版");
    // One pair of matching quotes is removed, and the blanks inside it are kept.
    QTest::newRow("double quotes") << QByteArray("[V]\nAppName=\"  Quorvel 版 \"\n") << "V" << "AppName"
                                   << QStringLiteral("  Quorvel 版 ");
    QTest::newRow("single quotes") << QByteArray("[V]\nAppName='x y'\n") << "V" << "AppName" << "x y";
    // Only the outer pair is removed: the value ""x"" comes back as "x", quotes included.
    QTest::newRow("one pair only") << QByteArray("[V]\nAppName=\"\"x\"\"\n") << "V" << "AppName" << "\"x\"";
    // Quotes are removed only when the first and last characters are the same quote.
    QTest::newRow("unbalanced quote kept") << QByteArray("[V]\nAppName=\"x\n") << "V" << "AppName" << "\"x";
    QTest::newRow("mixed quotes kept") << QByteArray("[V]\nAppName=\"x'\n") << "V" << "AppName" << "\"x'";
    // The line is split at its first equals sign.
    QTest::newRow("equals in value") << QByteArray("[V]\nAppName=a=b\n") << "V" << "AppName" << "a=b";
    // An empty value is returned as empty, not replaced by the fallback.
    QTest::newRow("empty value is not missing") << QByteArray("[V]\nAppName=\n") << "V" << "AppName" << "";
    // Lines starting with ; or #, after any leading blanks, are comments. A ; later in a value
    // stays part of it.
    QTest::newRow("comments ignored")
        << QByteArray("; [V]\n[V]\n;AppType=9\n  # AppType=8\nAppType=3 ; not a comment\n") << "V" << "AppType"
        << "3 ; not a comment";
    // A value of 300 characters is cut to its first 254.
    QTest::newRow("cap at 254") << QByteArray("[V]\nAppName=" + QByteArray(300, 'a') + "\n") << "V" << "AppName"
                                << QString(254, QLatin1Char('a'));
    // The limit counts decoded characters, not bytes: 260 characters of three UTF-8 bytes each
    // (780 bytes) come back as 254 characters. This row also has no final line break.
    QTest::newRow("cap counts characters")
        << (QByteArray("[V]\nAppName=") + QString(260, QChar(0x4E2D)).toUtf8()) << "V" << "AppName"
        << QString(254, QChar(0x4E2D));
    // A leading UTF-8 byte-order mark is skipped, so the first header is still recognised.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[Version]\nAppType=1\n") << "Version" << "AppType"
                                     << "1";
    QTest::newRow("missing key") << QByteArray("[Version]\nAppType=1\n") << "Version" << "OEM" << dflt;
    QTest::newRow("empty file") << QByteArray() << "Version" << "AppType" << dflt;
    // Lines of invalid bytes, NULs and malformed brackets around the Version lines still leave
    // AppType readable as 5.
    QTest::newRow("garbled bytes")
        << bytesOf("\x80\xFF\xFE\x00\x01[\n]]]\n=\n\xC3\n[Version\nAppType=5\n\x00\x81\x30\n") << "Version"
        << "AppType" << "5";
    // Binary content with no sections gives the fallback rather than an error.
    QTest::newRow("binary junk") << bytesOf("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x02") << "Version"
                                 << "AppType" << dflt;
}

void TestSettings::privateProfile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    // Each row runs in a new temporary directory, so the file holds only this row's content.
    const QString file = m_dir->path() + QStringLiteral("/QAVBaseScheme.ini");
    writeFile(file, content);
    QCOMPARE(readPrivateProfileString(file, section, key, QStringLiteral("<default>")), expected);
}

void TestSettings::privateProfileGb18030File()
{
    // An installer on Chinese Windows writes the file in the ANSI code page.
    QStringEncoder gbk("GB18030");
    // Fails here when the Qt build cannot encode GB18030.
    QVERIFY(gbk.isValid());
    // CRLF lines with the value encoded as GB18030 bytes; nothing in the file declares its
    // encoding.
    const QByteArray content =
        "[industry]\r\nindustryID=3\r\nindustryName=" + QByteArray(gbk(QStringLiteral("服装鞋帽版"))) + "\r\n";
    QVERIFY(content.contains("\xB7\xFE"));    // really not UTF-8
    const QString file = m_dir->path() + QStringLiteral("/QAVBaseScheme.ini");
    writeFile(file, content);
    // The non-UTF-8 bytes must decode to the original text, and section and key still match
    // regardless of case.
    QCOMPARE(readPrivateProfileString(file, QStringLiteral("INDUSTRY"), QStringLiteral("industryname")),
             QStringLiteral("服装鞋帽版"));
    // ASCII values in the same file read back as they are.
    QCOMPARE(readPrivateProfileString(file, QStringLiteral("industry"), QStringLiteral("industryID")),
             QStringLiteral("3"));
}

void TestSettings::privateProfileMissingFile()
{
    const QString dflt = QStringLiteral("0");
    // A missing file, a directory path and an empty path all give the fallback rather than
    // raising.
    QCOMPARE(readPrivateProfileString(m_dir->path() + QStringLiteral("/none.ini"), QStringLiteral("industry"),
                                      QStringLiteral("industryID"), dflt),
             dflt);
    QCOMPARE(readPrivateProfileString(m_dir->path(), QStringLiteral("industry"), QStringLiteral("industryID"), dflt),
             dflt);
    QCOMPARE(readPrivateProfileString(QString(), QStringLiteral("industry"), QStringLiteral("industryID"), dflt),
             dflt);
}

// ---- locations ------------------------------------------------------------------------------

void TestSettings::suiteSystemDirFromEnvironment_data()
{
    // isSet separates an unset variable from one that is set to a blank value.
    QTest::addColumn<QByteArray>("env");
    QTest::addColumn<bool>("isSet");
    QTest::addColumn<QString>("expected");
    // The compiled-in install prefix plus share/qvmain/system. It is used when the variable is
    // unset or blank.
    const QString installed = QStringLiteral(QV_INSTALL_PREFIX_FOR_TEST "/share/qvmain/system");
    QTest::newRow("unset") << QByteArray() << false << installed;
    QTest::newRow("blank") << QByteArray("   ") << true << installed;
    // Surrounding blanks are trimmed and repeated trailing slashes are removed.
    QTest::newRow("trimmed, trailing slash dropped")
        << QByteArray("  /opt/qav/system//  ") << true << QStringLiteral("/opt/qav/system");
    // A non-ASCII path is passed through unchanged.
    QTest::newRow("as given") << QByteArray("/srv/系统") << true << QStringLiteral("/srv/系统");
}

void TestSettings::suiteSystemDirFromEnvironment()
{
    QFETCH(QByteArray, env);
    QFETCH(bool, isSet);
    QFETCH(QString, expected);
    // The caller's value is saved, so the test leaves the environment as it found it.
    const QByteArray saved = qgetenv("QAV_SYSTEM_DIR");
    const bool wasSet = qEnvironmentVariableIsSet("QAV_SYSTEM_DIR");
    if (isSet)
        qputenv("QAV_SYSTEM_DIR", env);
    else
        qunsetenv("QAV_SYSTEM_DIR");
    // Read while the test value is in effect. The variable is restored before QCOMPARE, because a
    // failed comparison returns early and would otherwise leave it changed.
    const QString dir = suiteSystemDir();
    if (wasSet)
        qputenv("QAV_SYSTEM_DIR", saved);
    else
        qunsetenv("QAV_SYSTEM_DIR");
    QCOMPARE(dir, expected);
}

void TestSettings::configRootFromEnvironment()
{
    // Saved so that the variable can be put back at the end.
    const QByteArray saved = qgetenv("QV_CONFIG_ROOT");
    const bool wasSet = qEnvironmentVariableIsSet("QV_CONFIG_ROOT");
    const QString envRoot = m_dir->path() + QStringLiteral("/fromenv");
    qputenv("QV_CONFIG_ROOT", QFile::encodeName(envRoot));

    QCOMPARE(configRoot(), m_root);    // an explicit root wins
    setConfigRoot(QString());
    // With no explicit root, the environment variable's path is used as given.
    QCOMPARE(configRoot(), envRoot);
    saveSetting(QStringLiteral("WYN"), QStringLiteral("QAVLogin"), QStringLiteral("RegVoke"), QStringLiteral("1"));
    // Saving now creates the settings folder under the environment's root.
    QVERIFY(QFileInfo(envRoot + QStringLiteral("/settings/WYN.ini")).isFile());

    qunsetenv("QV_CONFIG_ROOT");
    // With neither source set, the root falls back to a default folder whose path ends in /qvmain.
    QVERIFY(configRoot().endsWith(QStringLiteral("/qvmain")));
    if (wasSet)
        qputenv("QV_CONFIG_ROOT", saved);
}

QV_TEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"

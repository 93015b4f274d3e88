/*
 * Checks the password helpers end to end. hashPassword makes a stored string, isPasswordHash
 * accepts or rejects a stored string, verifyPassword matches a password against it, and
 * passwordNeedsRehash flags stored hashes made with weaker settings than a new hash gets. New
 * hashes are Argon2id with a fresh salt each time. The older PBKDF2-SHA256 form, written as
 * scheme$count$salt$key, still verifies but is due for replacement. A stored string of neither
 * form is an error that verifyPassword throws as a ComError, not a failed match.
 */
#include "platform/com/comerror.h"
#include "suite/common/passwordhash.h"
#include "testmain.h"

#include <QTest>

using namespace qv::suite;
using qv::platform::ComError;

namespace {
// Salt 00..0f, 1000 iterations, made with another PBKDF2 implementation, of "密码 Pässword".
const QString kOldHash = QStringLiteral("pbkdf2-sha256$1000$AAECAwQFBgcICQoLDA0ODw==$"
                                        "nZlCWWbKcow8wAi4Cx3lEE0qH01QixbZ+sQ0Vbm0tgw=");
}

class TestPasswordHash : public QObject
{
    Q_OBJECT

private slots:
    void rightPasswordVerifiesWrongOneDoesNot_data();
    void rightPasswordVerifiesWrongOneDoesNot();
    void newHashesAreArgon2idWithOwnSalts();
    void verifiesAndReplacesAnOlderPbkdf2Hash();
    void weakerArgon2HashNeedsRehash();
    void damagedStoredHashIsAnError_data();
    void damagedStoredHashIsAnError();
};

// Each wrong password is a near miss of the right one: a changed letter case, one different CJK
// character, a single space against the empty password, an extended prefix, and a shortened string
// cut at a '$'. The last row shows that a '$' inside a password does not clash with the
// '$'-separated stored form.
void TestPasswordHash::rightPasswordVerifiesWrongOneDoesNot_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("wrong");
    QTest::newRow("ascii") << QStringLiteral("yaolan-admin") << QStringLiteral("yaolan-Admin");
    QTest::newRow("chinese") << QStringLiteral("曜岚密码") << QStringLiteral("曜岚密碼");
    QTest::newRow("empty") << QString() << QStringLiteral(" ");
    QTest::newRow("prefix") << QStringLiteral("secret") << QStringLiteral("secret2");
    QTest::newRow("dollar inside") << QStringLiteral("a$b$c") << QStringLiteral("a$b");
}

void TestPasswordHash::rightPasswordVerifiesWrongOneDoesNot()
{
    QFETCH(QString, password);
    QFETCH(QString, wrong);
    const QString stored = hashPassword(password);
    QVERIFY(isPasswordHash(stored));
    // The clear password must not appear in the stored string. The empty password is exempt
    // because every string contains the empty string.
    QVERIFY(!stored.contains(password) || password.isEmpty());
    QVERIFY(verifyPassword(password, stored));
    QVERIFY(!verifyPassword(wrong, stored));
}

void TestPasswordHash::newHashesAreArgon2idWithOwnSalts()
{
    const QString a = hashPassword(QStringLiteral("same"));
    const QString b = hashPassword(QStringLiteral("same"));
    // The prefix fixes the algorithm and its cost settings: version 19, m=65536 KiB of memory (64
    // MiB), two passes and one lane.
    QVERIFY2(a.startsWith(QLatin1String("$argon2id$v=19$m=65536,t=2,p=1$")), qPrintable(a));
    QVERIFY(a != b);
    // Splitting on '$' gives an empty field 0 before the leading '$', then the type, version and
    // parameters, so field 4 is the salt. Two hashes of the same password must differ there.
    QVERIFY(a.section(QLatin1Char('$'), 4, 4) != b.section(QLatin1Char('$'), 4, 4));
    QVERIFY(!passwordNeedsRehash(a));
    QVERIFY(verifyPassword(QStringLiteral("same"), b));
}

void TestPasswordHash::verifiesAndReplacesAnOlderPbkdf2Hash()
{
    QVERIFY(isPasswordHash(kOldHash));
    QVERIFY(verifyPassword(QStringLiteral("密码 Pässword"), kOldHash));
    QVERIFY(!verifyPassword(QStringLiteral("密码 Password"), kOldHash));
    // The old form still verifies, so existing users can log in, and it is then flagged for a new
    // Argon2id hash.
    QVERIFY(passwordNeedsRehash(kOldHash));
}

// A hash made with lower limits than a new one gets (here libsodium's own minimum) still verifies
// and is due for replacement.
void TestPasswordHash::weakerArgon2HashNeedsRehash()
{
    const QString weak = QStringLiteral("$argon2id$v=19$m=8,t=1,p=1$c29tZXNhbHRzb21lc2FsdA$"
                                        "5tXgfhHJtk3nxlRLMxxFpTcZY1bhIy3+WBEQC/GyEok");
    QVERIFY(isPasswordHash(weak));
    // m=8 and t=1 are below the 65536 and 2 of a new hash, so a rehash is due even though the type
    // and version match.
    QVERIFY(passwordNeedsRehash(weak));
}

// Each row breaks one part of a stored string. The pbkdf2 rows break scheme$count$salt$key: an
// unknown scheme, a count that is not a number or lies outside the accepted range (1 and two
// billion are refused while 1000 verifies above), a salt that is not base64, a key too short, and
// a fifth field. The Argon2 rows give a string that ends after its parameters and the argon2i
// variant, which is refused.
void TestPasswordHash::damagedStoredHashIsAnError_data()
{
    QTest::addColumn<QString>("stored");
    const QString salt = QStringLiteral("AAECAwQFBgcICQoLDA0ODw==");
    const QString key = QStringLiteral("nZlCWWbKcow8wAi4Cx3lEE0qH01QixbZ+sQ0Vbm0tgw=");
    QTest::newRow("empty") << QString();
    QTest::newRow("clear text") << QStringLiteral("yaolan-admin");
    QTest::newRow("other scheme") << QStringLiteral("pbkdf2-sha1$1000$%1$%2").arg(salt, key);
    QTest::newRow("count not a number") << QStringLiteral("pbkdf2-sha256$many$%1$%2").arg(salt, key);
    QTest::newRow("count too low") << QStringLiteral("pbkdf2-sha256$1$%1$%2").arg(salt, key);
    QTest::newRow("count too high") << QStringLiteral("pbkdf2-sha256$2000000000$%1$%2").arg(salt, key);
    QTest::newRow("salt not base64") << QStringLiteral("pbkdf2-sha256$1000$@@@@$%1").arg(key);
    QTest::newRow("key too short") << QStringLiteral("pbkdf2-sha256$1000$%1$AAEC").arg(salt);
    QTest::newRow("extra field") << QStringLiteral("pbkdf2-sha256$1000$%1$%2$x").arg(salt, key);
    QTest::newRow("argon2 cut short") << QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$");
    QTest::newRow("argon2i") << QStringLiteral("$argon2i$v=19$m=65536,t=2,p=1$c29tZXNhbHQ$aGFzaA");
}

void TestPasswordHash::damagedStoredHashIsAnError()
{
    QFETCH(QString, stored);
    QVERIFY(!isPasswordHash(stored));
    try {
        verifyPassword(QStringLiteral("anything"), stored);
        QFAIL("a damaged hash must be reported");
    } catch (const ComError &e) {
        // The stored string must raise error number 5 rather than return false, and it must carry
        // a description for the caller to show.
        QCOMPARE(e.number(), 5);
        QVERIFY(!e.description().isEmpty());
    }
}

QV_TEST_GUILESS_MAIN(TestPasswordHash)
#include "tst_passwordhash.moc"

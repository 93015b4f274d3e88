#include "platform/com/comerror.h"
#include "suite/common/passwordhash.h"

#include <QtTest>

using namespace qv::suite;
using qv::platform::ComError;

class TestPasswordHash : public QObject
{
    Q_OBJECT

private slots:
    void rightPasswordVerifiesWrongOneDoesNot_data();
    void rightPasswordVerifiesWrongOneDoesNot();
    void saltsDifferBetweenHashesOfOnePassword();
    void defaultHashUsesTheFullIterationCount();
    void verifiesAStandardPbkdf2Sha256Hash();
    void damagedStoredHashIsAnError_data();
    void damagedStoredHashIsAnError();
    void iterationCountOutsideBoundsIsRefused_data();
    void iterationCountOutsideBoundsIsRefused();
};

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
    const QString stored = hashPassword(password, kMinPasswordIterations);
    QVERIFY(isPasswordHash(stored));
    QVERIFY(!stored.contains(password) || password.isEmpty());
    QVERIFY(verifyPassword(password, stored));
    QVERIFY(!verifyPassword(wrong, stored));
}

void TestPasswordHash::saltsDifferBetweenHashesOfOnePassword()
{
    const QString a = hashPassword(QStringLiteral("same"), kMinPasswordIterations);
    const QString b = hashPassword(QStringLiteral("same"), kMinPasswordIterations);
    QVERIFY(a != b);
    QVERIFY(a.section(QLatin1Char('$'), 2, 2) != b.section(QLatin1Char('$'), 2, 2));
    QVERIFY(verifyPassword(QStringLiteral("same"), a));
    QVERIFY(verifyPassword(QStringLiteral("same"), b));
}

void TestPasswordHash::defaultHashUsesTheFullIterationCount()
{
    const QString stored = hashPassword(QStringLiteral("pw"));
    QCOMPARE(stored.section(QLatin1Char('$'), 0, 1), QStringLiteral("pbkdf2-sha256$600000"));
    QVERIFY(verifyPassword(QStringLiteral("pw"), stored));
}

// Salt 00..0f, 1000 iterations, made with another PBKDF2 implementation.
void TestPasswordHash::verifiesAStandardPbkdf2Sha256Hash()
{
    const QString stored = QStringLiteral("pbkdf2-sha256$1000$AAECAwQFBgcICQoLDA0ODw==$"
                                          "nZlCWWbKcow8wAi4Cx3lEE0qH01QixbZ+sQ0Vbm0tgw=");
    QVERIFY(verifyPassword(QStringLiteral("密码 Pässword"), stored));
    QVERIFY(!verifyPassword(QStringLiteral("密码 Password"), stored));
}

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
}

void TestPasswordHash::damagedStoredHashIsAnError()
{
    QFETCH(QString, stored);
    QVERIFY(!isPasswordHash(stored));
    try {
        verifyPassword(QStringLiteral("anything"), stored);
        QFAIL("a damaged hash must be reported");
    } catch (const ComError &e) {
        QCOMPARE(e.number(), 5);
        QVERIFY(!e.description().isEmpty());
    }
}

void TestPasswordHash::iterationCountOutsideBoundsIsRefused_data()
{
    QTest::addColumn<int>("iterations");
    QTest::newRow("zero") << 0;
    QTest::newRow("below minimum") << kMinPasswordIterations - 1;
    QTest::newRow("above maximum") << kMaxPasswordIterations + 1;
}

void TestPasswordHash::iterationCountOutsideBoundsIsRefused()
{
    QFETCH(int, iterations);
    QVERIFY_THROWS_EXCEPTION(ComError, hashPassword(QStringLiteral("pw"), iterations));
}

QTEST_GUILESS_MAIN(TestPasswordHash)
#include "tst_passwordhash.moc"

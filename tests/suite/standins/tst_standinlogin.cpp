// The suite's login stand-ins: the edition's straight login from the registry record and its
// login dialog, and the login without a dialog.
#include "platform/com/comerror.h"
#include "platform/data/dataerror.h"
#include "platform/settings/registry.h"
#include "platform/ui/messagepresenter.h"
#include "standinfixture.h"
#include "suite/QAVLogin/acctlogin.h"
#include "suite/common/acctcatalog.h"
#include "testmain.h"

#include <QTest>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTimer>

using namespace qv;
using platform::ComError;
using platform::ComPtr;
namespace dispatch = platform::dispatch;
using qv::test::create;

namespace {

// Drives the suite's login components through their scripting interface against a fresh demo
// account set in each test, once on a SQLite file and once on the PostgreSQL test server. The
// straight login reads a per-workstation registry record that writeRecord fills, with the password
// run through scramblePass twice. The dialog login is steered from a zero-delay timer that runs
// inside the dialog's modal loop. The silent login takes its credentials as arguments and reports
// refusals as thrown COM errors. Every test builds its own StandinFixture first, and cleanup then
// checks that no window was left visible.
const QString kAdminPassword = QStringLiteral("yaolan-admin");
const QString kSalesPassword = QStringLiteral("yaolan-sales");
const QString kDemoAcctName = QStringLiteral("曜岚商贸演示账套");

// The console's scrambling of the record's password, written independently of the component:
// code-page-936 codes in hex, outer characters first, the pass applied twice.
QString scramblePass(const QString &text)
{
    // Turns one character into its code-page-936 code. A two-byte encoding becomes one number with
    // the first byte high, so bytes 0xAB 0xCD would give 0xABCD. A one-byte encoding keeps its
    // value, so 'a' gives 0x61.
    auto code = [](QChar c) {
        QStringEncoder encoder("GBK");
        const QByteArray b = encoder.encode(QString(c));
        return b.size() >= 2 ? (uint(uchar(b[0])) << 8) | uchar(b[1]) : uint(uchar(b[0]));
    };
    // Upper-case hex padded to at least two digits: 9 gives "09" and 0x61 gives "61". Longer codes
    // keep their natural length.
    auto hex = [](uint c) {
        const QString h = QString::number(c, 16).toUpper();
        return h.size() < 2 ? QLatin1Char('0') + h : h;
    };
    const qsizetype n = text.size();
    if (n == 0)
        return QString();
    // A single character skips hex() and is written unpadded, so a tab (code 9) gives "9", not
    // "09". The second pass then turns that "9" into "39".
    if (n == 1)
        return QString::number(code(text[0]), 16).toUpper();
    QString out;
    // Pairs the k-th character from the end with the k-th from the start, the end one first. For
    // "abc" this gives "63" + "61", and the odd middle 'b' is appended below as "62", making
    // "636162".
    for (qsizetype k = 0; k < n / 2; ++k)
        out += hex(code(text[n - 1 - k])) + hex(code(text[k]));
    if (n % 2 == 1)
        out += hex(code(text[n / 2]));
    return out;
}

// The second pass runs on hex digits only, so it always takes the one-byte path. Tracing "636162"
// gives "3236" + "3633" + "3136".
QString scramble(const QString &text)
{
    return scramblePass(scramblePass(text));
}

// The login record as the console writes it before a straight login.
void writeRecord(const QString &keyPath, const QString &user, const QString &password)
{
    // Every value is written as a string under the current user's hive. keyPath selects the
    // workstation and the account set, which is how the straightLogin rows give the login a record
    // it should not match.
    const QString key = QStringLiteral("HKEY_CURRENT_USER\\") + keyPath;
    platform::writeValue(key, QStringLiteral("AcctTypeID"), QStringLiteral("-1"));
    platform::writeValue(key, QStringLiteral("SubID"), QStringLiteral("super"));
    platform::writeValue(key, QStringLiteral("UserName"), user);
    // Only the password is scrambled. The user name is stored as given, which is how the Chinese
    // names reach the component.
    platform::writeValue(key, QStringLiteral("Password"), scramble(password));
    // 2 is the same LogStatus the tests later read back from a logged-in component.
    platform::writeValue(key, QStringLiteral("LogStatus"), QStringLiteral("2"));
}

// Chinese text typed as an input method delivers it.
void typeText(QLineEdit *edit, const QString &text)
{
    // The text arrives as one input-method commit rather than as key presses, so characters that
    // no key produces still land in the edit.
    edit->setFocus();
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(edit, &event);
}

template<typename T>
T *child(QWidget *dialog, const char *name)
{
    // Finds the widget by object name anywhere under the dialog. It returns null when the name or
    // the type does not match, and the dialog test checks for that before using any of them.
    return dialog->findChild<T *>(QLatin1String(name));
}

} // namespace

// Each slot builds its own fixture, so no users or registry records carry over from one test to
// the next.
class tst_StandinLogin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every test runs on a SQLite file and on the test PostgreSQL server.
    void initTestCase_data() { test::addEngineRows(); }
    void initTestCase();
    void init()
    {
        // An empty string lets the engine row run; any other text is the reason the row is
        // skipped.
        if (const QString why = test::beginEngineRow(); !why.isEmpty())
            QSKIP(qPrintable(why));
    }
    void cleanup();
    void olderHashIsReplacedAtLogin();
    void serverPasswordStaysOutOfTheSessionAndErrors();

    void straightLogin_data();
    void straightLogin();
    void straightLoginDescribesTheSession();
    void dialogLogin_data();
    void dialogLogin();
    void silentLogin();
    void silentLoginErrors_data();
    void silentLoginErrors();
};

// Traced through the code above, "abc" gives "636162" after the first pass and "323636333136"
// after the second. "中a" covers a two-byte code next to a one-byte one.
void tst_StandinLogin::initTestCase()
{
    // The test's own scrambler must agree with the console's known results.
    QCOMPARE(scramble(QStringLiteral("abc")), QStringLiteral("323636333136"));
    QCOMPARE(scramble(QStringLiteral("中a")), QStringLiteral("303644313644"));
}

void tst_StandinLogin::cleanup()
{
    // A visible top-level window after a test means a dialog was left open, and its object name
    // becomes the failure message.
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
}

void tst_StandinLogin::straightLogin_data()
{
    QTest::addColumn<QString>("machine");
    QTest::addColumn<bool>("remote");
    QTest::addColumn<QString>("recordKey");   // empty: no record is written
    QTest::addColumn<int>("acctID");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("loggedIn");

    // Records sit under <machine upper-cased>\<account set id>\. The remote row appends "[2]" to
    // the machine, matching the 2 that straightLogin passes to setMachine. The row without a
    // computer name drops the machine level altogether.
    const QString local = QStringLiteral("SoftWare\\Quorvel\\QVReg\\TESTHOST\\1\\");
    QTest::newRow("right password") << "testhost" << false << local << 1 << "Administrator" << kAdminPassword << true;
    // The record holds a password that differs from the database's, so the check against the user
    // table fails.
    QTest::newRow("wrong password") << "testhost" << false << local << 1 << "Administrator" << "yaolan" << false;
    QTest::newRow("no record") << "testhost" << false << QString() << 1 << "Administrator" << kAdminPassword << false;
    // A record exists, but under another machine's name, so nothing is found for TESTHOST.
    QTest::newRow("another workstation's record")
        << "testhost" << false << "SoftWare\\Quorvel\\QVReg\\OTHERHOST\\1\\" << 1 << "Administrator"
        << kAdminPassword << false;
    QTest::newRow("remote session") << "testhost" << true << "SoftWare\\Quorvel\\QVReg\\TESTHOST[2]\\1\\" << 1
                                    << "Administrator" << kAdminPassword << true;
    QTest::newRow("no computer name") << "" << false << "SoftWare\\Quorvel\\QVReg\\1" << 1 << "Administrator"
                                      << kAdminPassword << true;
    QTest::newRow("chinese user and password, odd length")
        << "testhost" << false << local << 1 << "测试员" << "密码中a" << true;
    // A one-character password goes through the unpadded single-character branch of scramblePass.
    QTest::newRow("one control character as password") << "testhost" << false << local << 1 << "单字" << "\t" << true;
    // An empty password scrambles to an empty string, and the user added with an empty password
    // must still log in.
    QTest::newRow("empty password") << "testhost" << false << local << 1 << "空密码" << "" << true;
    // This user is added with addUser's last argument true, and the row expects a refusal even
    // though the password matches.
    QTest::newRow("forbidden user") << "testhost" << false << local << 1 << "停用" << "secret" << false;
    // The record is found under set 7, but the fixture offers only one account set (the dialog
    // test sees one), so no login results.
    QTest::newRow("unknown account set") << "testhost" << false << "SoftWare\\Quorvel\\QVReg\\TESTHOST\\7\\" << 7
                                         << "Administrator" << kAdminPassword << false;
}

void tst_StandinLogin::straightLogin()
{
    QFETCH(QString, machine);
    QFETCH(bool, remote);
    QFETCH(QString, recordKey);
    QFETCH(int, acctID);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, loggedIn);

    // Users 10 to 13 cover the rows' non-ASCII names and passwords, the one-character password,
    // the empty password and the forbidden flag. Only user 13 gets the last argument set.
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    fixture.addUser(10, QStringLiteral("测试员"), QStringLiteral("密码中a"));
    fixture.addUser(11, QStringLiteral("单字"), QStringLiteral("\t"));
    fixture.addUser(12, QStringLiteral("空密码"), QString());
    fixture.addUser(13, QStringLiteral("停用"), QStringLiteral("secret"), true);
    // The remote flag and the 2 together select the "TESTHOST[2]" record path used by the remote
    // row.
    fixture.setMachine(machine, remote, 2);
    if (!recordKey.isEmpty())
        writeRecord(recordKey, user, password);

    ComPtr login = create("QAVZOLTLogin.clsLogin");
    // The account set id is passed as a 32-bit integer in a by-reference argument list. The check
    // below makes sure the call leaves it unchanged.
    QVariantList args{QStringLiteral("super"), QStringLiteral("主控台"), qint32(acctID)};
    const bool result = dispatch::callByRef(login.get(), QStringLiteral("LoginStraight"), args).toBool();
    QCOMPARE(result, loggedIn);
    QCOMPARE(args.at(2).toInt(), acctID);
    // A refused login must leave no session behind: an empty property string and LogStatus 0.
    if (!loggedIn) {
        QCOMPARE(dispatch::get(login.get(), QStringLiteral("PropsString")).toString(), QString());
        QCOMPARE(dispatch::get(login.get(), QStringLiteral("LogStatus")).toInt(), 0);
        return;
    }
    QCOMPARE(dispatch::get(login.get(), QStringLiteral("UserName")).toString(), user);
    QCOMPARE(dispatch::get(login.get(), QStringLiteral("LogStatus")).toInt(), 2);
    QCOMPARE(dispatch::get(login.get(), QStringLiteral("AcctID")).toInt(), acctID);
    QCOMPARE(dispatch::get(login.get(), QStringLiteral("AcctName")).toString(), kDemoAcctName);
    // The component reports the machine name upper-cased, like the record paths. The empty name
    // stays empty.
    QCOMPARE(dispatch::get(login.get(), QStringLiteral("MachineName")).toString(), machine.toUpper());
    const QString props = dispatch::get(login.get(), QStringLiteral("PropsString")).toString();
    QVERIFY(props.contains(QStringLiteral(";UserName=") + user + QLatin1Char(';')));
    // Skipped for the empty password, because every string contains the empty string.
    if (!password.isEmpty())
        QVERIFY(!props.contains(password));
}

void tst_StandinLogin::straightLoginDescribesTheSession()
{
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    // Only the demo's own user 2, 王晓雯, is used, with a record for TESTHOST and set 1.
    writeRecord(QStringLiteral("SoftWare\\Quorvel\\QVReg\\TESTHOST\\1\\"), QStringLiteral("王晓雯"), kSalesPassword);

    QStringList uuids;
    // Two separate components log in from the same record so that their UUIDs can be compared at
    // the end.
    for (int i = 0; i < 2; ++i) {
        ComPtr login = create("QAVZOLTLogin.clsLogin");
        QVariantList args{QStringLiteral("super"), QStringLiteral("主控台"), qint32(1)};
        QVERIFY(dispatch::callByRef(login.get(), QStringLiteral("LoginStraight"), args).toBool());
        const QString props = dispatch::get(login.get(), QStringLiteral("PropsString")).toString();
        const QString uuid = dispatch::get(login.get(), QStringLiteral("UUID")).toString();
        // The property string must hold exactly these fields in this order, each closed by a
        // semicolon. The groups capture the connection string inside the braces, the account type,
        // the setup type and a 36-character upper-case UUID.
        const QRegularExpression form(QStringLiteral(
            "^ConnectString=\\{([^{}]*)\\};UserName=王晓雯;UserID=2;AcctType=([^;]+);SetupType=([^;]+);"
            "SubID=super;UUID=([0-9A-F-]{36});$"));
        const QRegularExpressionMatch match = form.match(props);
        QVERIFY2(match.hasMatch(), qPrintable(props));
        // Each captured part must also agree with the same property read on its own.
        QCOMPARE(match.captured(1), fixture.connectionString());
        QCOMPARE(match.captured(2), dispatch::get(login.get(), QStringLiteral("AcctType")).toString());
        QCOMPARE(match.captured(3), dispatch::get(login.get(), QStringLiteral("SetupType")).toString());
        QCOMPARE(match.captured(4), uuid);
        QCOMPARE(dispatch::get(login.get(), QStringLiteral("IP")).toString(), QStringLiteral("192.0.2.7"));
        uuids << uuid;
    }
    // Every login gets a new UUID, even for the same user, set and machine.
    QVERIFY(uuids.at(0) != uuids.at(1));
}

void tst_StandinLogin::dialogLogin_data()
{
    // result is the value Login returns: -1 when a password is accepted, 0 when the dialog is
    // cancelled. messages counts refusal boxes, one for each wrong password tried.
    QTest::addColumn<QStringList>("passwords");   // tried in turn
    QTest::addColumn<bool>("cancelAtEnd");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("messages");

    QTest::newRow("right password") << QStringList{kSalesPassword} << false << -1 << 0;
    QTest::newRow("wrong, then right password") << QStringList{"yaolan", kSalesPassword} << false << -1 << 1;
    QTest::newRow("cancel") << QStringList{} << true << 0 << 0;
    // The Administrator's password typed for 王晓雯 is wrong for that user, so it counts as one
    // refused try.
    QTest::newRow("wrong password, then cancel") << QStringList{"yaolan-admin"} << true << 0 << 1;
}

void tst_StandinLogin::dialogLogin()
{
    QFETCH(QStringList, passwords);
    QFETCH(bool, cancelAtEnd);
    QFETCH(int, result);
    QFETCH(int, messages);

    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    // While scope lives, messages go to the recorder, so the test can count the boxes and read
    // their text afterwards.
    platform::RecordingPresenter recorder;
    platform::PresenterScope scope(&recorder);

    // Set only when the driving lambda runs to its end. A failing QVERIFY or QCOMPARE inside the
    // lambda returns from it early and leaves this false.
    bool driven = false;
    // A zero timeout fires on the first pass of an event loop. That pass happens inside the
    // dialog's modal loop, started by the Login call below, so the active modal widget is the
    // login dialog.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), QStringLiteral("frmLogin"));
        auto *acctSets = child<QComboBox>(dialog, "cboAcctSet");
        auto *user = child<QLineEdit>(dialog, "txtUserName");
        auto *password = child<QLineEdit>(dialog, "txtPassword");
        auto *ok = child<QPushButton>(dialog, "cmdOK");
        auto *cancel = child<QPushButton>(dialog, "cmdCancel");
        QVERIFY(acctSets && user && password && ok && cancel);
        QCOMPARE(ok->text(), QStringLiteral("登录"));
        QCOMPARE(cancel->text(), QStringLiteral("取消"));
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        // The fixture offers one account set, and it must already be selected.
        QCOMPARE(acctSets->count(), 1);
        QCOMPARE(acctSets->currentText(), kDemoAcctName);

        typeText(user, QStringLiteral("王晓雯"));
        QCOMPARE(user->text(), QStringLiteral("王晓雯"));
        // Each password is typed and OK is pressed. A wrong one brings a refusal box and leaves
        // the dialog open for the next try; a right one ends the Login call.
        for (const QString &text : passwords) {
            password->setFocus();
            QTest::keyClicks(password, text);
            QTest::mouseClick(ok, Qt::LeftButton);
            QCOMPARE(password->text(), QString());   // cleared after every try
        }
        // Cancel closes the dialog when the last try failed or when no try was made.
        if (cancelAtEnd)
            QTest::mouseClick(cancel, Qt::LeftButton);
        driven = true;
    });
    // Closes a dialog that a failed check above left open, so the test ends.
    QTimer::singleShot(20000, [] {
        // Does nothing when no modal dialog is active, so it has no effect once the test has
        // already finished.
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });

    ComPtr login = create("QAVZOLTLogin.clsLogin");
    QVariantList args{QStringLiteral("super"), QStringLiteral("主控台"), true};
    // Returns only after the dialog is closed, whether by a right password, by Cancel or by the
    // fallback timer.
    const int answer = dispatch::callByRef(login.get(), QStringLiteral("Login"), args).toInt();
    QVERIFY(driven);
    QCOMPARE(answer, result);
    QCOMPARE(recorder.count(), messages);
    // Every box carries the one shared refusal text, and none of the typed passwords.
    for (const auto &box : recorder.boxes()) {
        QCOMPARE(box.text, suite::refusedLoginText());
        for (const QString &text : passwords)
            QVERIFY(!box.text.contains(text));
    }
    const QString props = dispatch::get(login.get(), QStringLiteral("PropsString")).toString();
    // Only a successful login leaves a session: user 2 in set 1, reached through the fixture's
    // connection string. Otherwise the property string stays empty.
    if (result == -1) {
        QCOMPARE(dispatch::get(login.get(), QStringLiteral("UserName")).toString(), QStringLiteral("王晓雯"));
        QCOMPARE(dispatch::get(login.get(), QStringLiteral("LogStatus")).toInt(), 2);
        QCOMPARE(dispatch::get(login.get(), QStringLiteral("AcctID")).toInt(), 1);
        QVERIFY(props.startsWith(QStringLiteral("ConnectString={") + fixture.connectionString() + QStringLiteral("};")));
        QVERIFY(props.contains(QStringLiteral(";UserID=2;")));
    } else {
        QCOMPARE(props, QString());
    }
}

void tst_StandinLogin::silentLogin()
{
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    // The user name is padded with spaces, and the property string below shows it trimmed to
    // Administrator with user id 1.
    ComPtr login = create("QAVLogin.NoUILogin");
    // The second argument is an empty string and the third is account set id 1. The call's result
    // is compared with 2, the log status of a logged-in component.
    const QVariant status = dispatch::call(login.get(), QStringLiteral("Login"),
                                           {QStringLiteral("super"), QString(), 1, QStringLiteral("  Administrator "),
                                            kAdminPassword});
    QCOMPARE(status.toInt(), 2);
    QCOMPARE(dispatch::get(login.get(), QStringLiteral("AcctName")).toString(), kDemoAcctName);
    QCOMPARE(dispatch::get(login.get(), QStringLiteral("AcctClosed")).toInt(), 0);
    const QString props = dispatch::get(login.get(), QStringLiteral("PropsString")).toString();
    QVERIFY(props.startsWith(QStringLiteral("ConnectString={") + fixture.connectionString()
                             + QStringLiteral("};UserName=Administrator;UserID=1;")));
    QVERIFY(props.contains(QStringLiteral(";SubID=super;UUID=")));
    // The session's property string must never carry the password.
    QVERIFY(!props.contains(kAdminPassword));
}

void tst_StandinLogin::silentLoginErrors_data()
{
    QTest::addColumn<QVariant>("acctID");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("number");

    // Unknown user and wrong password share one error number and text. A forbidden user gets its
    // own number even with the right password.
    const int refused = suite::loginerr::Refused;
    QTest::newRow("unknown account set") << QVariant(99) << "Administrator" << kAdminPassword
                                         << suite::loginerr::UnknownAcctSet;
    // An account set id that is not a number, or no id at all, fails as an invalid call rather
    // than as an unknown set.
    QTest::newRow("account set id not a number") << QVariant(QStringLiteral("一")) << "Administrator"
                                                 << kAdminPassword << int(platform::err::InvalidCall);
    QTest::newRow("account set id missing") << QVariant() << "Administrator" << kAdminPassword
                                            << int(platform::err::InvalidCall);
    QTest::newRow("unknown user") << QVariant(1) << "Nobody" << kAdminPassword << refused;
    QTest::newRow("wrong password") << QVariant(1) << "Administrator" << kSalesPassword << refused;
    QTest::newRow("empty password") << QVariant(1) << "Administrator" << "" << refused;
    QTest::newRow("empty user name") << QVariant(1) << "" << kAdminPassword << refused;
    // Names are matched case-sensitively, so the lower-case spelling is refused.
    QTest::newRow("user name differing in case") << QVariant(1) << "administrator" << kAdminPassword << refused;
    // A ';' in the name would add a field such as an extra UserID to the property string, so this
    // name is refused with its own number.
    QTest::newRow("user name that would break the login string")
        << QVariant(1) << "Administrator;UserID=9" << kAdminPassword << suite::loginerr::BadUserName;
    QTest::newRow("forbidden user, right password") << QVariant(1) << "停用" << "secret"
                                                    << suite::loginerr::Forbidden;
}

void tst_StandinLogin::silentLoginErrors()
{
    QFETCH(QVariant, acctID);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(int, number);

    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    // The forbidden user 13 is added only for the last row.
    fixture.addUser(13, QStringLiteral("停用"), QStringLiteral("secret"), true);
    ComPtr login = create("QAVLogin.NoUILogin");
    // A call that returns fails the row. Only a thrown ComError passes, and it must carry the
    // expected number and the component's ProgID as its source.
    try {
        dispatch::call(login.get(), QStringLiteral("Login"), {QStringLiteral("super"), QString(), acctID, user, password});
        QFAIL("the login was not refused");
    } catch (const ComError &e) {
        QCOMPARE(e.number(), number);
        QCOMPARE(e.source(), QStringLiteral("QAVLogin.NoUILogin"));
        // Compared only for refusals; the other error numbers come with their own texts.
        if (number == suite::loginerr::Refused)
            QCOMPARE(e.description(), suite::refusedLoginText());   // no hint which of the two was wrong
        if (!password.isEmpty())
            QVERIFY(!e.description().contains(password));
    }
    // A refused or failed login must leave no session string behind.
    QCOMPARE(dispatch::get(login.get(), QStringLiteral("PropsString")).toString(), QString());
}

// A user whose hash is of the older PBKDF2 form logs in, and from then on holds an Argon2id hash.
void tst_StandinLogin::olderHashIsReplacedAtLogin()
{
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    // Salt 00..0f, 1000 iterations, of "密码 Pässword".
    const QString old = QStringLiteral("pbkdf2-sha256$1000$AAECAwQFBgcICQoLDA0ODw==$"
                                       "nZlCWWbKcow8wAi4Cx3lEE0qH01QixbZ+sQ0Vbm0tgw=");
    // User 20 is inserted directly with the older '$'-separated hash (scheme, iteration count,
    // salt, digest), so no code that writes hashes takes part.
    fixture.exec(QStringLiteral("insert into t_User (FUserID, FName, FDescription, FPasswordHash, FEmpID, FIsAdmin,"
                                " FForbidden) values (20, '老用户', '', ?, 0, 0, 0)"),
                 {old});
    const QString password = QStringLiteral("密码 Pässword");
    // A wrong password throws and must leave the old hash untouched, so the hash is replaced only
    // after a successful check.
    QVERIFY_THROWS_EXCEPTION(ComError, suite::logIn(1, QStringLiteral("老用户"), QStringLiteral("wrong"), "test"));
    QCOMPARE(fixture.scalar(QStringLiteral("select FPasswordHash from t_User where FUserID = 20")).toString(), old);

    // The right password logs in against the old hash, and the stored hash is then rewritten in
    // the Argon2id form, which still verifies the same password.
    QCOMPARE(suite::logIn(1, QStringLiteral("老用户"), password, "test").userId, 20);
    const QString now = fixture.scalar(QStringLiteral("select FPasswordHash from t_User where FUserID = 20")).toString();
    QVERIFY2(now.startsWith(QLatin1String("$argon2id$")), qPrintable(now));
    QVERIFY(suite::verifyPassword(password, now));
    // A second login with the new hash must not rewrite it again, so the stored value stays equal
    // to now.
    QCOMPARE(suite::logIn(1, QStringLiteral("老用户"), password, "test").userId, 20);
    QCOMPARE(fixture.scalar(QStringLiteral("select FPasswordHash from t_User where FUserID = 20")).toString(), now);
}

// A server account set registered with its password: the login, the session's property string
// and the errors of a later failure never carry it.
void tst_StandinLogin::serverPasswordStaysOutOfTheSessionAndErrors()
{
    // Only a server connection string can carry a password, so the SQLite row is skipped.
    if (test::currentEngine() != test::kPostgres)
        QSKIP("a server connection only");
    test::StandinFixture fixture;
    QVERIFY(fixture.ok());
    const QString password = QStringLiteral("Kn0wn-Pa55-7f3c");
    // The catalog entry for set 1 is rewritten with the password appended as a Password field.
    const QString withPassword = fixture.connectionString() + QStringLiteral(";Password=") + password;
    suite::AcctCatalog::registerEntry(suite::AcctCatalog::pathInSuite(fixture.systemDir()),
                                      {1, suite::DemoBuilder::demoAcctName(), withPassword});
    // The login's connection string comes back equal to the fixture's own, which has no Password
    // field. Neither it nor the property string may contain the password.
    const suite::AcctLogin login = suite::logIn(1, QStringLiteral("Administrator"), kAdminPassword, "test");
    QVERIFY(!login.propsString.contains(password));
    QVERIFY(!login.connectionString.contains(password));
    QCOMPARE(login.connectionString, fixture.connectionString());

    // Once published, the session string can be read back from the shared-property store under
    // this process's id, and that copy must be free of the password too.
    fixture.publishSession(login.propsString);
    ComPtr store = create("QAVPropsMgr.ShareProps");
    const QString shared = dispatch::call(store.get(), QStringLiteral("GetProperty"),
                                          {qint32(QCoreApplication::applicationPid()), QStringLiteral("PropsString")})
                               .toString();
    QVERIFY(!shared.isEmpty());
    QVERIFY(!shared.contains(password));

    // The stand-ins reach the set through the session's string without the password.
    ComPtr report = create("QAVMReport.ClsReport");
    std::unique_ptr<QObject> rows(platform::variantObject(dispatch::call(
        report.get(), QStringLiteral("GetRsBySQL"), {login.propsString, QStringLiteral("select count(*) from t_User")})));
    QVERIFY(rows);

    // A database that is gone: the error says what to check (the database name among it), and
    // shows neither the server's words nor the password.
    const QString gone = QString(withPassword).replace(fixture.databaseName(), fixture.databaseName() + QStringLiteral("_gone"));
    suite::AcctCatalog::registerEntry(suite::AcctCatalog::pathInSuite(fixture.systemDir()),
                                      {1, suite::DemoBuilder::demoAcctName(), gone});
    try {
        suite::logIn(1, QStringLiteral("Administrator"), kAdminPassword, "test");
        QFAIL("a missing database must be reported");
    } catch (const ComError &e) {
        // The error's source names the database engine, and its text contains the platform's
        // unreachable wording.
        QCOMPARE(e.source(), QStringLiteral("PostgreSQL"));
        QVERIFY2(e.description().contains(platform::datatext::Unreachable), qPrintable(e.description()));
        QVERIFY(!e.description().contains(password));
    }
}

QV_TEST_MAIN(tst_StandinLogin)
#include "tst_standinlogin.moc"

// The voucher editors show the key that reached them last, so that the console's rule "keypad
// plus is F12 for the voucher editors" can be seen at work.
#include "platform/com/componentregistry.h"
#include "platform/com/comptr.h"
#include "platform/com/dispatch.h"
#include "testmain.h"

#include <QLabel>
#include <QTest>

using namespace qv::platform;

namespace {

// Passed to Show as the host object. Through these MEMBER properties the editor can write the
// caption and status text straight into the two fields read afterwards.
class Proxy : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER caption)
    Q_PROPERTY(QString StatusString MEMBER statusString)
public:
    QString caption;
    QString statusString;
};

} // namespace

class TestVoucherEdit : public QObject
{
    Q_OBJECT

private slots:
    void showsTheLastKey_data();
    void showsTheLastKey();
};

void TestVoucherEdit::showsTheLastKey_data()
{
    QTest::addColumn<QString>("progId");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("shown");

    // Two editors, each with its expected caption, times three keys, gives six rows.
    for (const auto &[progId, caption] : {std::pair{"VoucherEditLib.VoucherEdit", "凭证录入"},
                                         std::pair{"VchCheck.VoucherEdit", "凭证审核"}}) {
        QTest::addRow("%s F12", progId) << progId << QString::fromUtf8(caption) << int(Qt::Key_F12)
                                        << int(Qt::NoModifier) << "F12";
        // Keypad plus must read "Num++", unlike the plain plus below, which reads "+".
        QTest::addRow("%s keypad plus", progId) << progId << QString::fromUtf8(caption) << int(Qt::Key_Plus)
                                                << int(Qt::KeypadModifier) << "Num++";
        QTest::addRow("%s plus", progId) << progId << QString::fromUtf8(caption) << int(Qt::Key_Plus)
                                         << int(Qt::NoModifier) << "+";
    }
}

void TestVoucherEdit::showsTheLastKey()
{
    QFETCH(QString, progId);
    QFETCH(QString, caption);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, shown);

    ComPtr component = ComponentRegistry::instance().create(progId);
    auto *editor = qobject_cast<QWidget *>(component.get());
    QVERIFY(editor);
    Proxy proxy;
    // Show must return true and fill both proxy fields.
    QVERIFY(dispatch::call(editor, QStringLiteral("Show"), {objectVariant(&proxy)}).toBool());
    QCOMPARE(proxy.caption, caption);
    QVERIFY(!proxy.statusString.isEmpty());

    editor->show();
    // Waits until the window is exposed, so the key click reaches a shown editor.
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    QTest::keyClick(editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(dispatch::get(editor, QStringLiteral("LastKeyText")).toString(), shown);
    auto *label = editor->findChild<QLabel *>(QStringLiteral("lblLastKey"));
    QVERIFY(label);
    // Only the end of the label is fixed: it must end with the key text.
    QVERIFY2(label->text().endsWith(shown), qPrintable(label->text()));
    editor->hide();
}

QV_TEST_MAIN(TestVoucherEdit)
#include "tst_voucheredit.moc"

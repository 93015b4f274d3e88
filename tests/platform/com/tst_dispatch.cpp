/*
 * Drives a QObject's invokable methods and Qt properties by name through dispatch::call, get, set,
 * callByRef and hasMember. Target supplies methods with default arguments, narrow and wide integer
 * parameters, reference parameters, an object parameter and one that raises its own error, plus a
 * writable and a read-only property. The tests show that names match ignoring case and that
 * arguments are converted to each parameter's type with range checks. Each failure is raised as a
 * ComError whose number says which rule was broken.
 */
#include "platform/com/comerror.h"
#include "platform/com/dictionary.h"
#include "platform/com/dispatch.h"
#include "testmain.h"

#include <QTest>

using namespace qv::platform;

// Each member gives dispatch one kind of parameter or property to convert, check or write back.
class Target : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(int Level READ level)
public:
    QString caption() const { return m_caption; }
    void setCaption(const QString &c) { m_caption = c; }
    int level() const { return 7; }

    // The defaults for b and upper let a call pass one, two or three arguments: "a" alone gives
    // "A-", and passing upper as false keeps the case.
    Q_INVOKABLE QString join(const QString &a, const QString &b = QStringLiteral("-"), bool upper = true) const
    {
        const QString s = a + b;
        return upper ? s.toUpper() : s;
    }
    Q_INVOKABLE int twice(int n) const { return 2 * n; }
    // A qint16 parameter puts the conversion's range at -32768 to 32767, so 40000, whether from a
    // number or a text, must raise.
    Q_INVOKABLE int small(qint16 n) const { return n; }
    Q_INVOKABLE qint64 wide(qint64 n) const { return n; }
    Q_INVOKABLE bool isTrue(bool b) const { return b; }
    // These are non-const references: only callByRef copies what the method writes back into the
    // caller's argument list.
    Q_INVOKABLE void cancel(QVariant &flag, int &mode) const
    {
        flag = true;
        mode = 42;
    }
    // Returns -1 for a null pointer, so an Empty argument can be seen arriving as null rather than
    // as an error.
    Q_INVOKABLE int count(qv::platform::Dictionary *d) const { return d ? d->count() : -1; }
    // Its number 1234 must reach the caller unchanged instead of being turned into a dispatch
    // error.
    Q_INVOKABLE void fail() const { raiseError(1234, QStringLiteral("Target"), QStringLiteral("own error")); }
    Q_INVOKABLE QVariant echo(const QVariant &v) const { return v; }

private:
    QString m_caption;
};

class TestDispatch : public QObject
{
    Q_OBJECT
private slots:
    void callsIgnoringCaseWithOptionalArguments()
    {
        Target t;
        QCOMPARE(dispatch::call(&t, "JOIN", {"a"}).toString(), QStringLiteral("A-"));
        QCOMPARE(dispatch::call(&t, "join", {"a", "+"}).toString(), QStringLiteral("A+"));
        QCOMPARE(dispatch::call(&t, "Join", {"a", "+", false}).toString(), QStringLiteral("a+"));
    }

    void convertsArguments_data()
    {
        QTest::addColumn<QVariant>("arg");
        QTest::addColumn<int>("expected");
        QTest::newRow("int") << QVariant(4) << 8;
        // Text is trimmed and read as a number: " 21 " becomes 21, doubled to 42.
        QTest::newRow("numeric text") << QVariant(QStringLiteral(" 21 ")) << 42;
        QTest::newRow("double") << QVariant(2.0) << 4;
        // Both an invalid QVariant and a null int convert to 0, which stays 0 after doubling.
        QTest::newRow("empty") << QVariant() << 0;
        QTest::newRow("null") << QVariant(QMetaType::fromType<int>()) << 0;
    }
    void numbersAtTheEdgesOfTheirRange()
    {
        Target t;
        QCOMPARE(dispatch::call(&t, "small", {32767}).toInt(), 32767);
        // The lowest qint16 is accepted even when it arrives as a double.
        QCOMPARE(dispatch::call(&t, "small", {-32768.0}).toInt(), -32768);
        // 2 to the 62nd passes through a qint64 parameter unchanged, beyond any 32-bit range.
        QCOMPARE(dispatch::call(&t, "wide", {qint64(1) << 62}).toLongLong(), qint64(1) << 62);
    }

    void convertsArguments()
    {
        QFETCH(QVariant, arg);
        QFETCH(int, expected);
        Target t;
        QCOMPARE(dispatch::call(&t, "twice", {arg}).toInt(), expected);
    }

    void booleansFromTexts()
    {
        Target t;
        QCOMPARE(dispatch::call(&t, "isTrue", {"True"}).toBool(), true);
        QCOMPARE(dispatch::call(&t, "isTrue", {"false"}).toBool(), false);
        // The text "-1" counts as true, like a nonzero number.
        QCOMPARE(dispatch::call(&t, "isTrue", {"-1"}).toBool(), true);
        QCOMPARE(dispatch::call(&t, "isTrue", {0}).toBool(), false);
    }

    void errors_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<int>("number");
        // The row names tie each number to its case: 438 for a missing member, 450 for too many
        // arguments, 449 for a required argument left out, 6 for a number outside the parameter's
        // range, and 13 for a value of the wrong kind.
        QTest::newRow("no such member") << "Nope" << QVariantList{} << 438;
        QTest::newRow("too many arguments") << "twice" << QVariantList{1, 2} << 450;
        QTest::newRow("argument not optional") << "twice" << QVariantList{} << 449;
        QTest::newRow("16-bit overflow") << "small" << QVariantList{40000} << 6;
        QTest::newRow("16-bit overflow from text") << "small" << QVariantList{"-40000"} << 6;
        // 1e10 and 2 to the 40th exceed the int range, 1e19 exceeds the largest qint64 of about
        // 9.22e18, and NaN has no integer value at all.
        QTest::newRow("32-bit overflow") << "twice" << QVariantList{1e10} << 6;
        QTest::newRow("32-bit overflow of a 64-bit value") << "twice" << QVariantList{qint64(1) << 40} << 6;
        QTest::newRow("64-bit overflow") << "wide" << QVariantList{1e19} << 6;
        QTest::newRow("not a number") << "twice" << QVariantList{qQNaN()} << 6;
        QTest::newRow("text for a number") << "twice" << QVariantList{"abc"} << 13;
        QTest::newRow("text for a boolean") << "isTrue" << QVariantList{"maybe"} << 13;
        // An int for an object parameter is a type mismatch, not a null.
        QTest::newRow("number for an object") << "count" << QVariantList{5} << 13;
        QTest::newRow("own error passes") << "fail" << QVariantList{} << 1234;
    }
    void errors()
    {
        QFETCH(QString, member);
        QFETCH(QVariantList, args);
        QFETCH(int, number);
        Target t;
        try {
            dispatch::call(&t, member, args);
            // Reached only if the call returned normally, though every row expects an exception.
            QFAIL("no error");
        } catch (const ComError &e) {
            QCOMPARE(e.number(), number);
        }
    }

    void nullObjectRaises()
    {
        QVERIFY_THROWS_EXCEPTION(ComError, dispatch::call(nullptr, "x"));
    }

    void objectArguments()
    {
        Target t;
        Dictionary d;
        d.setItem("a", 1);
        QObject other;
        // A Dictionary wrapped as a plain QObject pointer is accepted where the parameter wants a
        // Dictionary pointer, while an object of another class raises.
        QCOMPARE(dispatch::call(&t, "count", {QVariant::fromValue<QObject *>(&d)}).toInt(), 1);
        QCOMPARE(dispatch::call(&t, "count", {QVariant()}).toInt(), -1);
        QVERIFY_THROWS_EXCEPTION(ComError, dispatch::call(&t, "count", {QVariant::fromValue(&other)}));
    }

    void byReferenceArgumentsAreWrittenBack()
    {
        Target t;
        // The list is passed by reference, so callByRef can replace its entries with the values
        // the method wrote.
        QVariantList args{false, 0};
        dispatch::callByRef(&t, "cancel", args);
        QCOMPARE(args.at(0).toBool(), true);
        QCOMPARE(args.at(1).toInt(), 42);
    }

    void propertiesByName()
    {
        Target t;
        dispatch::set(&t, "caption", "科目");
        // Property names match ignoring case both when written and when read.
        QCOMPARE(dispatch::get(&t, "CAPTION").toString(), QStringLiteral("科目"));
        QCOMPARE(dispatch::call(&t, "Level").toInt(), 7);           // a property read like a method
        QVERIFY(dispatch::hasMember(&t, "level"));
        QVERIFY(!dispatch::hasMember(&t, "nothing"));
        QVERIFY_THROWS_EXCEPTION(ComError, dispatch::set(&t, "Level", 3)); // read-only
        QVERIFY_THROWS_EXCEPTION(ComError, dispatch::get(&t, "Missing"));
    }

    void variantsPassUntouched()
    {
        Target t;
        // A QVariant parameter gets no conversion: a null QString stays null, and an invalid
        // variant stays invalid.
        const QVariant null(QMetaType::fromType<QString>());
        QVERIFY(dispatch::call(&t, "echo", {null}).isNull());
        QVERIFY(!dispatch::call(&t, "echo", {QVariant()}).isValid());
    }
};

QV_TEST_GUILESS_MAIN(TestDispatch)
#include "tst_dispatch.moc"

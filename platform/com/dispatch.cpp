/*
 * Gives late-bound access to QObjects through Qt's meta-object system. Member names are matched
 * ignoring case against public methods, slots and properties, and each argument is converted to
 * its parameter's declared type before the call. callByRef picks the method whose parameter count
 * equals the argument count, reads a property instead when a call without arguments names only a
 * property, invokes, then writes back non-const reference parameters. get, set and call share
 * these lookups, and each failure is thrown as a numbered ComError.
 */
#include "platform/com/dispatch.h"

#include "platform/com/comerror.h"
#include "platform/com/comptr.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace qv::platform::dispatch {

namespace {

const QString kDispatchSource = QStringLiteral("QvMain.Dispatch");

[[noreturn]] void raiseNoMember(const QString &member)
{
    raiseError(err::NoSuchMember, kDispatchSource, QStringLiteral("对象不支持该属性或方法 (%1)").arg(member));
}

[[noreturn]] void raiseTypeMismatch(const QString &what)
{
    raiseError(err::TypeMismatch, kDispatchSource, QStringLiteral("类型不匹配 (%1)").arg(what));
}

void checkObject(QObject *object, const QString &member)
{
    // Any access through a null object raises 91 before any lookup.
    if (!object)
        raiseError(err::ObjectNotSet, kDispatchSource, QStringLiteral("对象变量未设置 (%1)").arg(member));
}

QMetaType parameterType(const QMetaMethod &method, int i)
{
    QMetaType type = method.parameterMetaType(i);
    // When no valid type is recorded, the declared name is looked up again without a trailing '&',
    // so "QVariant&" resolves to QVariant.
    if (!type.isValid()) {
        QByteArray name = method.parameterTypes().value(i);
        if (name.endsWith('&'))
            name.chop(1);
        type = QMetaType::fromName(name);
    }
    return type;
}

bool isByRef(const QMetaMethod &method, int i)
{
    const QByteArray name = method.parameterTypes().value(i);
    // A const reference counts as input only: "int&" is by reference, "const QString&" is not.
    return name.endsWith('&') && !name.startsWith("const ");
}

int findProperty(const QMetaObject *meta, const QString &name)
{
    for (int i = 0; i < meta->propertyCount(); ++i) {
        // The first property whose name matches, ignoring case, wins.
        if (QString::fromLatin1(meta->property(i).name()).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The method of the name for exactly the argument count (a parameter declared with a default has a
// method of its own without it). -1 when none; `longerOfName` tells whether the name takes more.
int findMethod(const QMetaObject *meta, const QString &name, int argCount, bool *anyOfName, bool *longerOfName)
{
    *anyOfName = false;
    *longerOfName = false;
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        // Only public methods and slots can be called; signals and constructors are skipped.
        if (m.access() != QMetaMethod::Public)
            continue;
        if (m.methodType() != QMetaMethod::Method && m.methodType() != QMetaMethod::Slot)
            continue;
        if (QString::fromLatin1(m.name()).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        *anyOfName = true;
        const int n = m.parameterCount();
        // Only an exact count matches; a method with default parameters has one entry per count.
        if (n == argCount)
            return i;
        if (n > argCount)
            *longerOfName = true;
    }
    return -1;
}

// The values an integer parameter takes; false for a target that is no integer.
bool integerRange(QMetaType target, double &low, double &high)
{
    switch (target.id()) {
    case QMetaType::Short:
        low = std::numeric_limits<qint16>::min(), high = std::numeric_limits<qint16>::max();
        return true;
    case QMetaType::UShort:
        low = 0, high = std::numeric_limits<quint16>::max();
        return true;
    case QMetaType::Int:
    case QMetaType::Long:
        low = std::numeric_limits<qint32>::min(), high = std::numeric_limits<qint32>::max();
        return true;
    case QMetaType::UInt:
    case QMetaType::ULong:
        low = 0, high = std::numeric_limits<quint32>::max();
        return true;
    case QMetaType::LongLong:
        // The bounds sit one double below 2^63 and 2^64, since those powers do not fit the type;
        // 9223372036854775808.0 overflows while the next double down passes.
        low = -9223372036854775808.0, high = std::nextafter(9223372036854775808.0, 0.0);
        return true;
    case QMetaType::ULongLong:
        low = 0, high = std::nextafter(18446744073709551616.0, 0.0);
        return true;
    default:
        return false;
    }
}

bool isNumber(QMetaType type)
{
    switch (type.id()) {
    // These types are the numeric sources that the overflow check below applies to.
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

} // namespace

QVariant convertArgument(const QVariant &value, QMetaType target)
{
    // A QVariant parameter takes the value unchanged, with no conversion or range check.
    if (target == QMetaType::fromType<QVariant>())
        return value;
    if (target.flags().testFlag(QMetaType::PointerToQObject)) {
        QObject *object = variantObject(value);
        // Empty, Null or a null object pass as a null pointer; any other value that holds no
        // object is a type mismatch.
        if (!object && value.isValid() && !value.isNull() && !isObjectVariant(value))
            raiseTypeMismatch(QString::fromLatin1(target.name()));
        const QMetaObject *wanted = target.metaObject();
        // An object of an unrelated class is accepted when qt_metacast answers for the wanted
        // class name.
        if (object && wanted && !object->metaObject()->inherits(wanted)) {
            // The object may still implement the declared class through its interfaces.
            void *cast = object->qt_metacast(wanted->className());
            if (!cast)
                raiseTypeMismatch(QString::fromLatin1(target.name()));
        }
        // The variant has the exact pointer type of the target, so invoke gets storage of that
        // type.
        QVariant result(target, nullptr);
        *static_cast<QObject **>(result.data()) = object;
        return result;
    }
    if (!value.isValid() || value.isNull()) {
        // Empty and Null become the type's default, as late binding does.
        return QVariant(target, nullptr);
    }
    if (value.metaType() == target)
        return value;
    QVariant converted = value;
    // Text becomes a Boolean from true or false in any case, or from a number, where any non-zero
    // value is true: " 2 " gives true, and "yes" is a type mismatch.
    if (target.id() == QMetaType::Bool && value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (!ok)
            raiseTypeMismatch(QStringLiteral("%1 -> Boolean").arg(text));
        return number != 0.0;
    }
    // Only these targets parse text to a double first, so that the result goes through the range
    // check. Text for other targets, such as UShort or ULongLong, goes straight to convert.
    const bool numericTarget = target.id() == QMetaType::Int || target.id() == QMetaType::LongLong
        || target.id() == QMetaType::Double || target.id() == QMetaType::UInt
        || target.id() == QMetaType::Short || target.id() == QMetaType::Long;
    if (numericTarget && value.metaType().id() == QMetaType::QString) {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            raiseTypeMismatch(QStringLiteral("%1 -> %2").arg(value.toString(), QString::fromLatin1(target.name())));
        converted = number;
    }
    // A number that does not fit an integer parameter is an overflow, never narrowed.
    double low = 0;
    double high = 0;
    if (integerRange(target, low, high) && isNumber(converted.metaType())) {
        // The value is rounded before the test, so 32767.4 fits a short while 32767.5 rounds to
        // 32768 and overflows.
        const double number = std::round(converted.toDouble());
        // The negated test also raises for NaN, which compares false with both bounds.
        if (!(number >= low && number <= high))
            raiseError(err::Overflow, kDispatchSource, QStringLiteral("溢出 (%1 -> %2)")
                                                   .arg(converted.toString(), QString::fromLatin1(target.name())));
    }
    if (!converted.convert(target))
        raiseTypeMismatch(QStringLiteral("%1 -> %2").arg(QString::fromLatin1(value.metaType().name()),
                                                          QString::fromLatin1(target.name())));
    return converted;
}

QVariant callByRef(QObject *object, const QString &member, QVariantList &args)
{
    checkObject(object, member);
    const QMetaObject *meta = object->metaObject();
    bool anyOfName = false;
    bool longerOfName = false;
    const int index = findMethod(meta, member, int(args.size()), &anyOfName, &longerOfName);
    if (index < 0) {
        // A call without arguments on a name that is only a property reads that property.
        if (!anyOfName && args.isEmpty() && findProperty(meta, member) >= 0)
            return get(object, member);
        // A name with a form taking more arguments raises 449; otherwise a name whose forms take
        // fewer raises 450. Calling add() on Collection, whose only callable add takes one
        // argument, raises 449.
        if (longerOfName)
            raiseError(err::ArgNotOptional, kDispatchSource, QStringLiteral("参数不可选 (%1)").arg(member));
        if (anyOfName)
            raiseError(err::WrongArgCount, kDispatchSource, QStringLiteral("参数个数错误 (%1)").arg(member));
        raiseNoMember(member);
    }
    const QMetaMethod method = meta->method(index);
    const int n = method.parameterCount();
    // invoke takes at most ten arguments, so longer signatures are refused before any conversion.
    if (n > 10)
        raiseError(err::WrongArgCount, kDispatchSource, QStringLiteral("参数过多 (%1)").arg(member));

    // A parameter declared as QVariant receives the variant itself; any other receives the
    // converted value's storage.
    std::vector<QVariant> storage(n);
    std::array<QGenericArgument, 10> generic;
    const QMetaType variantType = QMetaType::fromType<QVariant>();
    for (int i = 0; i < n; ++i) {
        const QMetaType type = parameterType(method, i);
        if (!type.isValid())
            raiseTypeMismatch(QString::fromLatin1(method.parameterTypes().value(i)));
        if (type == variantType) {
            storage[i] = i < args.size() ? args.at(i) : QVariant();
            generic[i] = QGenericArgument("QVariant", &storage[i]);
        } else {
            storage[i] = i < args.size() ? convertArgument(args.at(i), type) : QVariant(type, nullptr);
            // generic points into storage, which is sized once and never grows, so the pointers
            // stay valid through invoke.
            generic[i] = QGenericArgument(type.name(), storage[i].data());
        }
    }

    QVariant result;
    QVariant variantResult;
    QGenericReturnArgument ret;
    const QMetaType returnType = method.returnMetaType();
    // A QVariant return is caught in its own variant; another non-void type is read into a default
    // value of that type; void leaves result Empty.
    if (returnType == variantType) {
        ret = QGenericReturnArgument("QVariant", &variantResult);
    } else if (returnType.isValid() && returnType.id() != QMetaType::Void) {
        result = QVariant(returnType, nullptr);
        ret = QGenericReturnArgument(returnType.name(), result.data());
    }
    // DirectConnection runs the method at once on this thread, so storage and the return slot are
    // filled when invoke returns.
    const bool ok = method.invoke(object, Qt::DirectConnection, ret, generic[0], generic[1], generic[2],
                                  generic[3], generic[4], generic[5], generic[6], generic[7], generic[8],
                                  generic[9]);
    if (!ok)
        raiseError(err::InvalidCall, kDispatchSource, QStringLiteral("调用失败 (%1)").arg(member));
    if (returnType == variantType)
        result = variantResult;
    // Only non-const reference parameters are written back, in the parameter's type, so the text
    // "5" passed to int& comes back as an int.
    for (int i = 0; i < n && i < args.size(); ++i) {
        if (isByRef(method, i))
            args[i] = storage[i];
    }
    return result;
}

QVariant call(QObject *object, const QString &member, const QVariantList &args)
{
    // The copy takes any write-backs, so the caller's list stays as it was.
    QVariantList copy = args;
    return callByRef(object, member, copy);
}

QVariant get(QObject *object, const QString &property)
{
    checkObject(object, property);
    const QMetaObject *meta = object->metaObject();
    const int index = findProperty(meta, property);
    if (index < 0) {
        bool anyOfName = false;
        bool longerOfName = false;
        // A name with no property but a method without parameters, or one that only has longer
        // forms, goes to call; the longer forms raise 449 there.
        if (findMethod(meta, property, 0, &anyOfName, &longerOfName) >= 0 || longerOfName)
            return call(object, property); // a method with parameters to give raises there
        // A dynamic property is read as a last resort, matched by its exact name only.
        const QVariant dynamic = object->property(property.toLatin1().constData());
        if (dynamic.isValid())
            return dynamic;
        raiseNoMember(property);
    }
    return meta->property(index).read(object);
}

void set(QObject *object, const QString &property, const QVariant &value)
{
    checkObject(object, property);
    const QMetaObject *meta = object->metaObject();
    const int index = findProperty(meta, property);
    if (index < 0)
        raiseNoMember(property);
    const QMetaProperty prop = meta->property(index);
    // A read-only property raises 383 before the value is converted.
    if (!prop.isWritable())
        raiseError(err::ReadOnlyProperty, kDispatchSource, QStringLiteral("属性是只读的 (%1)").arg(property));
    // The same conversion as for method arguments applies, so overflow and type mismatch raise
    // here too; a write the property still refuses counts as a type mismatch.
    const QVariant converted = convertArgument(value, prop.metaType());
    if (!prop.write(object, converted))
        raiseTypeMismatch(property);
}

bool hasMember(QObject *object, const QString &member)
{
    if (!object)
        return false;
    const QMetaObject *meta = object->metaObject();
    bool anyOfName = false;
    bool longerOfName = false;
    // Only the presence of the name counts: anyOfName reports a public method or slot of any
    // parameter count. Dynamic properties are not counted.
    findMethod(meta, member, 0, &anyOfName, &longerOfName);
    return anyOfName || findProperty(meta, member) >= 0;
}

} // namespace qv::platform::dispatch

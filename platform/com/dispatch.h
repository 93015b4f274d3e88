// Late binding: calling a member and reading or writing a property of an object by name, as the
// suite's components are called. Names match ignoring case; arguments are converted to the
// declared types; trailing optional arguments may be left out.
//   dispatch::call(login, "Login", {"super", "", acctId, user, password});
//   dispatch::get(profile, "CompanyName");
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace qv::platform::dispatch {

// Calls a method. With no arguments a property of the name is read when there is no such method.
// Errors: 438 no such member, 450 wrong number of arguments, 13 an argument cannot be converted,
// 91 (object variable not set) for a null object. Errors raised by the member itself pass unchanged.
QVariant call(QObject *object, const QString &member, const QVariantList &args = {});

// The same, writing back the arguments that the method takes by reference (QVariant&, int&, ...).
QVariant callByRef(QObject *object, const QString &member, QVariantList &args);

QVariant get(QObject *object, const QString &property);
void set(QObject *object, const QString &property, const QVariant &value);

// Whether the object has a method or property of that name (ignoring case).
bool hasMember(QObject *object, const QString &member);

// Converts a value to a type as late binding does; raises 13 when it cannot.
QVariant convertArgument(const QVariant &value, QMetaType target);

} // namespace qv::platform::dispatch

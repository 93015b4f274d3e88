// The error model of the console and the suite: every failure carries a number, the object that
// raised it (source) and a description, and travels as a C++ exception between routines.
#pragma once

#include <QString>
#include <QByteArray>
#include <exception>

namespace qv::platform {

// Error numbers the console relies on.
namespace err {
constexpr int InvalidCall = 5;         // invalid procedure call or argument
constexpr int TypeMismatch = 13;
constexpr int CannotCreate = 429;      // component cannot be created
constexpr int NoSuchMember = 438;      // object does not support the property or method
constexpr int ArgNotOptional = 449;    // a parameter without a default was left out
constexpr int WrongArgCount = 450;     // wrong number of arguments
constexpr int Overflow = 6;
constexpr int FileNotFound = 53;
constexpr int PathAccess = 75;         // path/file access error
constexpr int SubscriptOutOfRange = 9; // no element at that index or key
constexpr int ObjectNotSet = 91;       // object variable not set: the object is missing
constexpr int NoSuchControl = 340;     // control array element does not exist
constexpr int InvalidPropertyValue = 380; // a value the property does not take
constexpr int ReadOnlyProperty = 383;  // property is read-only
constexpr int IndexOutOfBounds = 35600; // index out of bounds in a control's collection (status bar panels)
}

class ComError : public std::exception
{
public:
    ComError(int number, QString source, QString description);

    int number() const { return m_number; }
    const QString &source() const { return m_source; }
    const QString &description() const { return m_description; }

    // Same number and source; description gets " - " and the addition appended.
    ComError withAddedDescription(const QString &addition) const;

    const char *what() const noexcept override { return m_what.constData(); }

private:
    int m_number;
    QString m_source;
    QString m_description;
    QByteArray m_what;
};

[[noreturn]] void raiseError(int number, const QString &source, const QString &description);

} // namespace qv::platform

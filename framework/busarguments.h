// The arguments of a bus call as the console takes them: texts, numbers, Booleans, byte strings,
// lists of texts and dictionaries (a{sv}) of these, within the limits of what the suite's programs
// send. Any other value, and any argument far beyond those limits, is refused (error 5 naming the
// argument) before the call runs or waits.
#pragma once

#include <QString>
#include <QVariantMap>

namespace qv::framework {

// Their ProgIDs, form and function ids, captions and class parameters are at most a few hundred
// characters, and a launch or login dictionary has a few dozen entries.
constexpr qsizetype kMaxBusText = 4096;    // characters of a text argument, key or value (bytes of a byte string)
constexpr qsizetype kMaxBusEntries = 1024; // entries of a dictionary argument, nested ones and list items included

// What an argument holds, in bytes, as a waiting call keeps it: two a character of its texts, one a
// byte of its byte strings, and kHeldPerValue for each value and key besides.
constexpr qsizetype kHeldPerValue = 16;

// A text argument; gives the bytes it holds.
qsizetype requireBusText(const QString &source, const QString &argument, const QString &text);

// A dictionary argument as the bus delivered it (nested values still in their bus form), read into
// the console's values: variants in variants unwrapped, nested a{sv} dictionaries as maps.
struct BusDictionary
{
    QVariantMap values;
    qsizetype held = 0; // bytes, as counted above
};
BusDictionary readBusDictionary(const QString &source, const QString &argument, const QVariantMap &map);

} // namespace qv::framework

// The emulated registry: the hives HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE and HKEY_CLASSES_ROOT
// (also written HKCU, HKLM, HKCR), each a file of this user under <config root>/registry/ (files
// 0600, folder 0700). HKEY_LOCAL_MACHINE is a per-user store too, so a normal user can write it.
// Key paths are "<hive>\key\subkey[\]" with "\" separators; key paths and value names match
// ignoring letter case and keep the spelling first written. Every value is a text.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace qv::platform {

// True when the value exists, and its text in *text. An empty value name is the key's default
// value. ComError 5 for a path without a known hive; ComError 75 when the hive cannot be read.
bool readValue(const QString &fullKeyPath, const QString &valueName, QString *text);

// Writes the value, creating the key when missing. ComError 5 for a path without a known hive;
// ComError 75 when the hive cannot be written.
void writeValue(const QString &fullKeyPath, const QString &valueName, const QString &text);

// Writes several values of one key at once (one read and one replacement of the hive), in order; a
// name given twice keeps the last text. Errors as writeValue; on an error nothing is written.
void writeValues(const QString &fullKeyPath, const QList<QPair<QString, QString>> &values);

// The file that holds a hive ("HKCU" or "HKEY_CURRENT_USER" ...); ComError 5 for another name.
QString registryHiveFile(const QString &hive);

} // namespace qv::platform

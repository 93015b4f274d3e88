// The per-user settings store of the console and the suite (application / section / key -> text),
// kept as one INI file per application under <config root>/settings/. Application, section and key
// names match ignoring letter case; the spelling first written is the one kept in the file.
#pragma once

#include <QString>

namespace qv::platform {

// The stored text, or defaultValue when the application, section or key does not exist.
// ComError 5 for an empty name or one holding "/", "\" or NUL.
QString getSetting(const QString &app, const QString &section, const QString &key,
                   const QString &defaultValue = QString());

// Stores the text, creating the file, section and key as needed. ComError 75 when the file cannot
// be written (the failure is only known after the store has been flushed); ComError 5 for a bad name.
void saveSetting(const QString &app, const QString &section, const QString &key, const QString &value);

// The file that holds the application's settings: an existing file whose name matches ignoring
// case, else <config root>/settings/<app>.ini.
QString settingsFilePath(const QString &app);

} // namespace qv::platform

// Reading of the suite's private-profile (INI) files, such as the installer's QAVBaseScheme.ini:
// the console only reads them. Sections and keys match ignoring case and the first match wins;
// lines starting with ";" or "#" are comments. The file is UTF-8, or GB18030 when it is not valid
// UTF-8 (files written on Chinese Windows).
#pragma once

#include <QString>

namespace qv::platform {

// Longest value handed back, as by the suite's own reader (a 256-character buffer).
constexpr int kPrivateProfileMaxValue = 254;

// The value of key in section: trimmed, one pair of surrounding quotes (" or ') removed, cut to
// 254 characters. defaultValue when the file, the section or the key is missing. Never throws:
// an unreadable or garbled file gives the default or whatever can be decoded.
QString readPrivateProfileString(const QString &file, const QString &section, const QString &key,
                                 const QString &defaultValue = QString()) noexcept;

} // namespace qv::platform

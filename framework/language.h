// The console's texts are written in simplified Chinese; that text is the key under which the
// suite's resource loader finds the text in the user's language (English, traditional Chinese).
#pragma once

#include "platform/com/comptr.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace qv::framework {

constexpr int LangChs = 1;
constexpr int LangEn = 2;
constexpr int LangCht = 3;

// Never throws and never disturbs an exception its caller is handling.
QString Translate(const QString &text) noexcept;
// mode 0 LoadString, 1 LoadString2; an empty code means the current language.
QString TranslateEx(const QString &text, int mode, const QString &code) noexcept;
// Translates the template, then fills %1, %2 ... with the values in one pass.
QString FormatText(const QString &templ, const QStringList &values) noexcept;

// The language number, detected on the first call unless already set.
int GetLanguageID() noexcept;
QString GetLanguageCode() noexcept;
// At start, before the first window: the language detected (unless already known) and given to the
// toolkit, its default locale and its own texts (message-box buttons, the file dialog's captions).
// ResetLanguage gives the toolkit the language again after the login.
void SetUpLanguage();
// Replaces both loaders and detects the language again (empty code) or sets it.
platform::ComPtr ResetLanguage(const QString &code);
// The language pass over a window: the loader sets its captions; returns the texts it set, each
// followed by CR LF, or an error's description.
QString LoadFormResources(QObject *form, QObject *object) noexcept;

namespace Internal {
void resetLanguageModule(); // forget the cached language and loaders (tests, re-login)
}

} // namespace qv::framework

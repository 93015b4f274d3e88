/*
 * Works out the console's language and translates texts through resource components. The language
 * is detected once from a language-info component (cht, en, anything else simplified Chinese) and
 * cached as a number. The shared string loader is created lazily and given the language code on
 * each lookup. TranslateEx strips the surrounding blanks, looks up the rest and puts the blanks
 * back, while ResetLanguage rebuilds the loaders and switches the toolkit's locale and Qt
 * translation.
 */
#include "framework/language.h"

#include "framework/foundation.h"
#include "framework/shared.h"
#include "platform/com/dispatch.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace qv::framework {

using namespace qv::platform;

namespace {

const QString kLangInfo = QStringLiteral("QAVLangInfo.LangInfo");
const QString kResLoader = QStringLiteral("N5ResLoader.Loader");
const QString kFrmResLoader = QStringLiteral("QAVFrmRes.FrmResLoader");
const QString kResBase = QStringLiteral("N5Base");

int mLanguageID = 0;
ComPtr mResLoader;
ComPtr mFrmResLoader;

int languageIdOfCode(const QString &code)
{
    // Any other code, the empty one included, counts as simplified Chinese.
    if (code == QLatin1String("cht"))
        return LangCht;
    if (code == QLatin1String("en"))
        return LangEn;
    return LangChs;
}

QString codeOfLanguageId(int id)
{
    switch (id) {
    case LangEn:
        return QStringLiteral("en");
    case LangCht:
        return QStringLiteral("cht");
    default:
        return QStringLiteral("chs");
    }
}

int DetectLanguageID() noexcept
{
    // A missing or failing component leaves the console in simplified Chinese.
    try {
        ComPtr info = CreateObjectEx(kLangInfo, true);
        return languageIdOfCode(dispatch::get(info.get(), QStringLiteral("CurrentLanguage")).toString());
    } catch (...) {
        return LangChs;
    }
}

ComPtr newResLoader()
{
    ComPtr loader = CreateObjectEx(kResLoader, true);
    dispatch::set(loader.get(), QStringLiteral("ResDirectory"), QString());
    dispatch::set(loader.get(), QStringLiteral("ResFileBaseName"), kResBase);
    return loader;
}

QObject *GetResLoader(const QString &code)
{
    if (!mResLoader)
        mResLoader = newResLoader();
    // Set on every call, so a lookup with an explicit code does not leave the shared loader in
    // that language; the next call without a code sets the current language again.
    dispatch::set(mResLoader.get(), QStringLiteral("LanguageID"), code.isEmpty() ? GetLanguageCode() : code);
    return mResLoader.get();
}

QObject *GetFrmResLoader()
{
    if (!mFrmResLoader)
        mFrmResLoader = CreateObjectEx(kFrmResLoader, true);
    return mFrmResLoader.get();
}

// The toolkit's own texts in the console's language: its default locale (dates, names of file
// types and other texts that the toolkit takes from the locale) and its translations from Qt's
// catalogues (the buttons of message boxes, the file dialog's captions; English needs none). The
// system locale stays what it is: the start-up warning's title follows it.
void applyToolkitLanguage(int languageId)
{
    // The one translator this function installed; it is removed and deleted before the next
    // language is applied.
    static QTranslator *translator = nullptr;
    QLocale locale;
    switch (languageId) {
    case LangEn:
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
        break;
    case LangCht:
        locale = QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan);
        break;
    default:
        locale = QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    }
    // The console formats its figures itself; plain numbers that the toolkit shows keep their form.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(locale);
    // Before the application object exists only the default locale is set, and no translator is
    // touched.
    if (!QCoreApplication::instance())
        return;
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
    if (languageId == LangEn)
        return;
    auto *next = new QTranslator;
    const QString file = languageId == LangCht ? QStringLiteral("qtbase_zh_TW") : QStringLiteral("qtbase_zh_CN");
    // When loading fails the earlier translator is already gone, so the toolkit shows its English
    // texts.
    if (!next->load(file, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete next; // no translations installed: the toolkit's English texts stay
        return;
    }
    QCoreApplication::installTranslator(next);
    translator = next;
}

int countLeadingBlanks(const QString &text)
{
    int n = 0;
    while (n < text.size() && text.at(n) == QLatin1Char(' '))
        ++n;
    return n;
}

int countTrailingBlanks(const QString &text)
{
    int n = 0;
    while (n < text.size() && text.at(text.size() - 1 - n) == QLatin1Char(' '))
        ++n;
    return n;
}

} // namespace

int GetLanguageID() noexcept
{
    // 0 stands for not yet detected, so detection runs on the first call and its result is kept
    // until ResetLanguage or resetLanguageModule.
    if (mLanguageID == 0)
        mLanguageID = DetectLanguageID();
    return mLanguageID;
}

void SetUpLanguage()
{
    applyToolkitLanguage(GetLanguageID());
}

QString GetLanguageCode() noexcept
{
    return codeOfLanguageId(GetLanguageID());
}

QString TranslateEx(const QString &text, int mode, const QString &code) noexcept
{
    // Exceptions the caller is handling are untouched: everything here is caught locally.
    const bool wanted = code.isEmpty() ? GetLanguageID() != LangChs : code != QLatin1String("chs");
    if (!wanted)
        return text;
    const int lead = countLeadingBlanks(text);
    if (lead == text.size())
        return text; // empty or blanks only
    const int trail = countTrailingBlanks(text);
    // E.g. "  Save " gives the key "Save", and its translation comes back with two leading blanks
    // and one trailing blank.
    const QString key = text.mid(lead, text.size() - lead - trail);
    try {
        QObject *loader = GetResLoader(code);
        // Mode 1 asks the loader's LoadString2; every other mode asks LoadString.
        const QString member = mode == 1 ? QStringLiteral("LoadString2") : QStringLiteral("LoadString");
        const QString translated = dispatch::call(loader, member, {key}).toString();
        return QString(lead, QLatin1Char(' ')) + translated + QString(trail, QLatin1Char(' '));
    } catch (...) {
        return text;
    }
}

QString Translate(const QString &text) noexcept
{
    return TranslateEx(text, 0, QString());
}

QString FormatText(const QString &templ, const QStringList &values) noexcept
{
    // Only the template is translated; the values reach SysHelper::format as given.
    return SysHelper::format(Translate(templ), values);
}

ComPtr ResetLanguage(const QString &code)
{
    if (mResLoader) {
        try {
            dispatch::call(mResLoader.get(), QStringLiteral("Unload"));
        } catch (...) {
            // a loader that cannot unload is released all the same
        }
        mResLoader.reset();
    }
    // The form loader is only dropped here; GetFrmResLoader creates it again on its next call.
    mFrmResLoader.reset();
    mResLoader = newResLoader();
    // An empty code: detected afresh, not taken from the cached number.
    const QString detected = code.isEmpty() ? codeOfLanguageId(DetectLanguageID()) : code;
    dispatch::set(mResLoader.get(), QStringLiteral("LanguageID"), detected);
    // The cached number follows the code set here, so GetLanguageID and Translate use the new
    // language; an unknown code becomes simplified Chinese.
    mLanguageID = languageIdOfCode(detected);
    applyToolkitLanguage(mLanguageID);
    return mResLoader;
}

QString LoadFormResources(QObject *form, QObject *object) noexcept
{
    try {
        QObject *loader = GetFrmResLoader();
        QVariantList args{QVariant::fromValue(form), GetLanguageCode(), QString(), kResBase,
                          QVariant::fromValue(object)};
        const QVariant list = dispatch::callByRef(loader, QStringLiteral("LoadFrmResStrings"), args);
        QString result;
        // Each returned line gets a CRLF, the last one included, e.g. lines a and b give
        // "a\r\nb\r\n".
        for (const QString &line : list.toStringList())
            result += line + QStringLiteral("\r\n");
        return result;
    } catch (const ComError &e) {
        return e.description();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    }
}

namespace Internal {
void resetLanguageModule()
{
    // Clears the cached language and both loaders, but not the toolkit's locale or translator.
    mLanguageID = 0;
    mResLoader.reset();
    mFrmResLoader.reset();
}
} // namespace Internal

} // namespace qv::framework

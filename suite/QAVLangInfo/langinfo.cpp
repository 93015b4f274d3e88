/*
 * Answers the suite's language. A non-blank $QAV_LANGUAGE, trimmed, wins; otherwise the per-user
 * setting is read, with "chs" as its default and also when reading throws.
 */
#include "suite/QAVLangInfo/langinfo.h"

#include "platform/settings/settingsstore.h"

namespace qv::suite {

QString LangInfo::currentLanguage() const
{
    const QString forced = qEnvironmentVariable("QAV_LANGUAGE").trimmed();
    if (!forced.isEmpty())
        return forced;
    try {
        return platform::getSetting(QStringLiteral("QAV"), QStringLiteral("Language"), QStringLiteral("CurrentLanguage"),
                                    QStringLiteral("chs"));
    } catch (...) {
        return QStringLiteral("chs");
    }
}

} // namespace qv::suite

#include "moc_langinfo.cpp"

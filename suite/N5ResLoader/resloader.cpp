/*
 * Looks up resource strings by key in a file that is loaded lazily from directory, base name and
 * language. Each setter can mark the cached file stale so that file() reloads it on the next
 * lookup. Language "chs" returns the key itself without reading the file.
 */
#include "suite/N5ResLoader/resloader.h"

#include "platform/com/comerror.h"

#include <QRegularExpression>

namespace qv::suite {

void ResLoader::setResDirectory(const QString &dir)
{
    m_dir = dir;
    m_stale = true;
}

void ResLoader::setResFileBaseName(const QString &base)
{
    m_base = base;
    m_stale = true;
}

void ResLoader::setLanguageId(const QString &language)
{
    // Only a changed language marks the file stale; setting the same language keeps the loaded
    // file.
    if (language != m_language)
        m_stale = true;
    m_language = language;
}

const ResourceFile &ResLoader::file()
{
    if (m_stale) {
        m_file = loadResourceFile(m_dir, m_base, m_language);
        m_stale = false;
    }
    return m_file;
}

QString ResLoader::LoadString(const QString &key)
{
    if (m_language == QLatin1String("chs"))
        return key;
    const auto &strings = file().strings;
    const auto it = strings.constFind(key);
    if (it == strings.constEnd())
        platform::raiseError(platform::err::InvalidCall, QStringLiteral("N5ResLoader.Loader"),
                             QStringLiteral("资源中没有此字符串: %1").arg(key));
    return *it;
}

QString ResLoader::LoadString2(const QString &key)
{
    if (m_language == QLatin1String("chs") || file().strings.contains(key))
        return LoadString(key);
    // "系统(&S)" captures "系统" and "(&S)"; a trailing "..." goes with the suffix, so "打开(&O)..."
    // looks up "打开" and then appends "(&O)...".
    static const QRegularExpression mnemonic(QStringLiteral("^(.*)(\\(&.\\)(\\.\\.\\.)?)$"));
    const QRegularExpressionMatch m = mnemonic.match(key);
    if (m.hasMatch())
        return LoadString(m.captured(1)) + m.captured(2);
    return LoadString(key);
}

void ResLoader::Unload()
{
    // The next lookup reloads the file.
    m_file = ResourceFile();
    m_stale = true;
}

} // namespace qv::suite

#include "moc_resloader.cpp"

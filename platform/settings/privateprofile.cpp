#include "platform/settings/privateprofile.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

namespace qv::platform {

namespace {

// An INI file of the suite is a few kilobytes; anything beyond this is not one.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

QString decodeText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder gb("GB18030");
    if (gb.isValid())
        return gb.decode(bytes);
    return text;    // no GB18030 converter: keep the UTF-8 reading with replacement characters
}

QString unquoted(const QString &value)
{
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

QString capped(const QString &value)
{
    QString v = value.left(kPrivateProfileMaxValue);
    if (v.size() < value.size() && !v.isEmpty() && v.back().isHighSurrogate())
        v.chop(1);    // never hand back half of a character
    return v;
}

} // namespace

QString readPrivateProfileString(const QString &file, const QString &section, const QString &key,
                                 const QString &defaultValue) noexcept
{
    try {
        if (file.isEmpty() || section.trimmed().isEmpty() || key.trimmed().isEmpty())
            return defaultValue;
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxFileSize)
            return defaultValue;
        const QString text = decodeText(f.read(f.size())); // what the file holds, no larger buffer

        const QString wantedSection = section.trimmed();
        const QString wantedKey = key.trimmed();
        bool inSection = false;
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (const QString &raw : lines) {
            QString line = raw.trimmed();
            if (line.startsWith(QChar(0xFEFF)))    // byte-order mark at the head of the file
                line = line.mid(1).trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
                continue;
            if (line.startsWith(QLatin1Char('['))) {
                const qsizetype close = line.indexOf(QLatin1Char(']'));
                const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
                inSection = name.compare(wantedSection, Qt::CaseInsensitive) == 0;
                continue;
            }
            if (!inSection)
                continue;
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq < 0 || line.left(eq).trimmed().compare(wantedKey, Qt::CaseInsensitive) != 0)
                continue;
            return capped(unquoted(line.mid(eq + 1).trimmed()));
        }
        return defaultValue;
    } catch (...) {
        // Reading an INI value never disturbs the caller (out of memory and the like).
        return defaultValue;
    }
}

} // namespace qv::platform

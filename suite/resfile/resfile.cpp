/*
 * Parses one resource-string file line by line into the strings table and the per-form caption
 * lists, switching target at each section header.
 */
#include "suite/resfile/resfile.h"

#include <QFile>

namespace qv::suite {

namespace {
// Only the two escapes named in the header are turned back; other backslashes stay as written.
QString unescape(QString text)
{
    text.replace(QLatin1String("\\n"), QLatin1String("\n"));
    text.replace(QLatin1String("\\t"), QLatin1String("\t"));
    return text;
}
}

ResourceFile loadResourceFile(const QString &dir, const QString &baseName, const QString &language)
{
    ResourceFile result;
    const QString name = QStringLiteral("%1_%2.txt").arg(baseName, language);
    QFile file(dir.isEmpty() ? QStringLiteral(":/qvsuite/lang/") + name : dir + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    result.loaded = true;
    QString section = QStringLiteral("strings");
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        // Files with CR-LF line ends lose the trailing CR here.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // Section names are lower-cased, so "[Form:MDIMain]" feeds forms["mdimain"].
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        const int tab = line.indexOf(QLatin1Char('\t'));
        // Lines without a tab, or with an empty key, are skipped.
        if (tab <= 0)
            continue;
        const QString key = unescape(line.left(tab));
        const QString text = unescape(line.mid(tab + 1));
        // Lines before any header count as strings. A repeated string key keeps its last text,
        // form entries keep their order and repeats, and lines in other sections are dropped.
        if (section == QLatin1String("strings"))
            result.strings.insert(key, text);
        else if (section.startsWith(QLatin1String("form:")))
            result.forms[section.mid(5)].append({key, text});
    }
    return result;
}

} // namespace qv::suite

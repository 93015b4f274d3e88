// The suite's resource-string files: one UTF-8 text file per base name and language
// ("N5Base_en.txt"), holding the simplified-Chinese text as key and its translation:
//   # comment
//   [strings]
//   就绪<TAB>Ready
//   [form:MDIMain]
//   <object name><TAB>caption          ("." is the form itself)
// "\n" and "\t" in a text stand for a line break and a tab.
#pragma once

#include <QHash>
#include <QString>

namespace qv::suite {

struct ResourceFile
{
    QHash<QString, QString> strings;
    QHash<QString, QList<QPair<QString, QString>>> forms; // form name (lower case) -> (object, caption)
    bool loaded = false;
};

// Reads <dir>/<base>_<language>.txt; an empty dir means the resources built into the suite.
// A missing file gives an unloaded, empty ResourceFile.
ResourceFile loadResourceFile(const QString &dir, const QString &baseName, const QString &language);

} // namespace qv::suite

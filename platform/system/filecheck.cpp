/*
 * Tells whether a path names an existing file, refusing empty paths and NULs.
 */
#include "platform/system/filecheck.h"

#include <QFileInfo>

namespace qv::platform {

bool fileExists(const QString &path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return false;
    return QFileInfo(path).isFile();
}

} // namespace qv::platform

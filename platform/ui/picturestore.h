// The program's pictures and cursors, loaded by name (the banner, the buttons' bitmaps, the hand
// cursor, the program icon, ...), and picture files of the suite such as its industry banners.
#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace qv::platform {

// The program's picture of that name; a null picture when there is none.
QPixmap loadResPicture(const QString &name);
// A picture file (BMP, PNG, ...); a null picture when it is missing or unreadable.
QPixmap loadPictureFile(const QString &path);
// The program's cursor of that name ("Hand"), with the hot spot its picture carries; the arrow
// when there is no such cursor.
QCursor loadResCursor(const QString &name);
// The console's own icon, at every size it is drawn in.
QIcon programIcon();

} // namespace qv::platform

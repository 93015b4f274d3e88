#include "platform/ui/picturestore.h"

#include <QFileInfo>
#include <QImage>
#include <QPixmapCache>

namespace qv::platform {

namespace {

QString resourcePath(const QString &name)
{
    return QStringLiteral(":/qvmain/pictures/") + name + QStringLiteral(".png");
}

} // namespace

QPixmap loadResPicture(const QString &name)
{
    if (name.isEmpty())
        return {};
    const QString key = QStringLiteral("qvres:") + name;
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    if (picture.load(resourcePath(name)))
        QPixmapCache::insert(key, picture);
    return picture;
}

QPixmap loadPictureFile(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    QPixmap picture;
    picture.load(path);
    return picture;
}

QCursor loadResCursor(const QString &name)
{
    QImage image(resourcePath(QStringLiteral("cursor_") + name));
    if (image.isNull())
        return QCursor(Qt::ArrowCursor);
    // The hot spot is kept in the picture's text as "x,y".
    const QStringList spot = image.text(QStringLiteral("HotSpot")).split(QLatin1Char(','));
    const int x = spot.size() == 2 ? spot[0].toInt() : 0;
    const int y = spot.size() == 2 ? spot[1].toInt() : 0;
    return QCursor(QPixmap::fromImage(image), x, y);
}

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(resourcePath(QStringLiteral("qvmain_%1").arg(size)), QSize(size, size));
    return icon;
}

} // namespace qv::platform

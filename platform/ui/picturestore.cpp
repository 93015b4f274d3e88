#include "platform/ui/picturestore.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>

#include <iterator>

namespace qv::platform {

namespace {

QString resourcePath(const QString &name)
{
    return QStringLiteral(":/qvmain/pictures/") + name + QStringLiteral(".png");
}

// The program icon's sizes, each a picture of its own.
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The program icon reads the picture of a size only when that size is first drawn (a window shows
// one or two of the seven), instead of decoding all of them when the icon is made. It draws
// exactly what an icon holding every size would: for a wanted size it reads the picture such an
// icon picks (the smallest at least as large, else the largest), and an icon holding that picture
// among others picks it too.
class ProgramIconEngine : public QIconEngine
{
public:
    ProgramIconEngine() = default;
    ProgramIconEngine(const ProgramIconEngine &other)
        : QIconEngine(other), m_read(other.m_read), m_sides(other.m_sides)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const QPaintDevice *device = painter->device();
        const qreal dpr = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
        const QPixmap picture = scaledPixmap(rect.size() * dpr, mode, state, dpr);
        painter->drawPixmap(rect, picture);
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        QSize actual(pickedSize(size), pickedSize(size));
        if (actual.width() > size.width() || actual.height() > size.height())
            actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return read(size).pixmap(size, 1.0, mode, state);
    }

    // Every picture is of scale 1: the scale chooses nothing among them.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal) override
    {
        return pixmap(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        QList<QSize> sizes;
        if (mode == QIcon::Normal && state == QIcon::Off) {
            for (int side : kIconSizes)
                sizes << QSize(side, side);
        }
        return sizes;
    }

    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("QvProgramIcon"); }
    QIconEngine *clone() const override { return new ProgramIconEngine(*this); }

private:
    static int pickedSize(const QSize &wanted)
    {
        const qint64 area = qint64(wanted.width()) * wanted.height();
        for (int side : kIconSizes) {
            if (qint64(side) * side >= area)
                return side;
        }
        return kIconSizes[std::size(kIconSizes) - 1];
    }

    // The icon of the pictures read so far, with the one that a wanted size draws from.
    const QIcon &read(const QSize &wanted)
    {
        const int side = pickedSize(wanted);
        if (!m_sides.contains(side)) {
            m_read.addFile(resourcePath(QStringLiteral("qvmain_%1").arg(side)), QSize(side, side));
            m_sides << side;
        }
        return m_read;
    }

    QIcon m_read;
    QList<int> m_sides;
};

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
    return QIcon(new ProgramIconEngine);
}

} // namespace qv::platform

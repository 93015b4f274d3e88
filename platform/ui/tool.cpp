/*
 * Holds a command bar tool's properties as plain fields. Each setter stores a changed value and
 * emits changed() through touch(). Setters that alter the bar's layout (begin group, sub band,
 * kind, display style) first call noteStructureChanged on the owning CommandBar. A tool's parent
 * is a Band: band() hides the bar's pool band, and bar() reaches the CommandBar through it. A
 * picture is kept either as an icon or as a source string that picture() turns into an icon when
 * first asked.
 */
#include "platform/ui/tool.h"

#include "platform/com/comerror.h"
#include "platform/ui/band.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/screenmetrics.h"

#include <QBitmap>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

namespace qv::platform {

namespace {

// Returns a null icon for an empty source, when there is no GUI, for a data URL whose payload does
// not load as PNG, or for a path that does not exist; otherwise the icon is built from the file.
QIcon iconFromSource(const QString &source)
{
    if (source.isEmpty() || !haveGui())
        return {};
    static const QString dataPrefix = QStringLiteral("data:image/png;base64,");
    // Only PNG data URLs are decoded: the text after the prefix is taken as base64 and converted
    // to Latin-1 bytes first.
    if (source.startsWith(dataPrefix)) {
        QPixmap pixmap;
        if (pixmap.loadFromData(QByteArray::fromBase64(source.mid(dataPrefix.size()).toLatin1()), "PNG"))
            return QIcon(pixmap);
        return {};
    }
    if (!QFile::exists(source))
        return {};
    return QIcon(source);
}

} // namespace

Tool::Tool(QObject *parent) : QObject(parent) {}

Tool::Tool(const QString &name, int id, const QString &caption, QObject *parent)
    : QObject(parent), m_name(name), m_id(id), m_caption(caption)
{
}

// Copies every stored field into a new tool with no parent, so the caller owns it and it sits on
// no band until it is placed. A picture not yet loaded from its source is copied as the source and
// loads later in the copy.
Tool *Tool::clone() const
{
    auto *copy = new Tool;
    copy->m_name = m_name;
    copy->m_id = m_id;
    copy->m_caption = m_caption;
    copy->m_description = m_description;
    copy->m_checked = m_checked;
    copy->m_tag = m_tag;
    copy->m_parameterText = m_parameterText;
    copy->m_picture = m_picture;
    copy->m_pictureSource = m_pictureSource;
    copy->m_beginGroup = m_beginGroup;
    copy->m_category = m_category;
    copy->m_subBand = m_subBand;
    copy->m_shortcut = m_shortcut;
    copy->m_enabled = m_enabled;
    copy->m_visible = m_visible;
    copy->m_kind = m_kind;
    copy->m_positionCode = m_positionCode;
    copy->m_layoutCode = m_layoutCode;
    copy->m_displayStyle = m_displayStyle;
    return copy;
}

Band *Tool::band() const
{
    Band *b = qobject_cast<Band *>(parent());
    // The pool is a band too, but its tools are on no band.
    if (b && b->bar() && b->bar()->pool() == b)
        return nullptr;
    return b;
}

CommandBar *Tool::bar() const
{
    // Unlike band(), a tool held by the pool still reports the pool's bar here.
    const Band *b = qobject_cast<Band *>(parent());
    return b ? b->bar() : nullptr;
}

// Every property setter ends here. Most of them return early when the value is unchanged, so no
// signal is sent for repeated writes.
void Tool::touch()
{
    emit changed();
}

void Tool::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    touch();
}

void Tool::setId(int id)
{
    if (m_id == id)
        return;
    m_id = id;
    touch();
}

void Tool::setCaption(const QString &caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    touch();
}

void Tool::setDescription(const QString &description)
{
    if (m_description == description)
        return;
    m_description = description;
    touch();
}

void Tool::setChecked(bool checked)
{
    if (m_checked == checked)
        return;
    m_checked = checked;
    touch();
}

void Tool::setTag(qint32 tag)
{
    if (m_tag == tag)
        return;
    m_tag = tag;
    touch();
}

void Tool::setParameterText(const QString &text)
{
    if (m_parameterText == text)
        return;
    m_parameterText = text;
    touch();
}

// Resolves the source only while the cached icon is null. A source that fails to load leaves the
// icon null, so it is tried again on each call.
QIcon Tool::picture() const
{
    if (m_picture.isNull() && !m_pictureSource.isEmpty())
        m_picture = iconFromSource(m_pictureSource);
    return m_picture;
}

// No equality check here: changed() is emitted on every call, and any pending source is dropped so
// picture() will not reload it over this icon.
void Tool::setPicture(const QIcon &picture)
{
    m_picture = picture;
    m_pictureSource.clear();
    touch();
}

// A string is kept as a source (a file path or a PNG data URL) and loaded when the picture is
// first read. An empty variant clears the picture. Any other type raises TypeMismatch without
// changing the picture.
void Tool::setPictureVariant(const QVariant &picture)
{
    switch (picture.metaType().id()) {
    case QMetaType::UnknownType:
        setPicture(QIcon());
        return;
    case QMetaType::QIcon:
        setPicture(picture.value<QIcon>());
        return;
    case QMetaType::QPixmap:
        setPicture(QIcon(picture.value<QPixmap>()));
        return;
    case QMetaType::QImage:
        setPicture(QIcon(QPixmap::fromImage(picture.value<QImage>())));
        return;
    case QMetaType::QString:
        setPictureSource(picture.toString());
        return;
    default:
        raiseError(err::TypeMismatch, QStringLiteral("QvMain.CommandBar"),
                   QStringLiteral("类型不匹配 (Picture: %1)").arg(QString::fromLatin1(picture.typeName())));
    }
}

// The cached icon is cleared so that the next picture() call resolves the new source. An empty
// source leaves the picture null.
void Tool::setPictureSource(const QString &source)
{
    m_pictureSource = source;
    m_picture = QIcon();
    touch();
}

// A group start changes the bar's layout, so the bar is told before changed() is emitted. A tool
// with no bar skips that step.
void Tool::setBeginGroup(bool begin)
{
    if (m_beginGroup == begin)
        return;
    m_beginGroup = begin;
    if (CommandBar *b = bar())
        b->noteStructureChanged();
    touch();
}

void Tool::setCategory(const QString &category)
{
    if (m_category == category)
        return;
    m_category = category;
    touch();
}

void Tool::setSubBand(const QString &band)
{
    if (m_subBand == band)
        return;
    m_subBand = band;
    if (CommandBar *b = bar())
        b->noteStructureChanged();
    touch();
}

void Tool::setShortcut(const QKeySequence &shortcut)
{
    if (m_shortcut == shortcut)
        return;
    m_shortcut = shortcut;
    touch();
}

void Tool::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    touch();
}

void Tool::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    touch();
}

void Tool::setKind(int kind)
{
    if (m_kind == kind)
        return;
    m_kind = kind;
    if (CommandBar *b = bar())
        b->noteStructureChanged();
    touch();
}

void Tool::setPositionCode(int code)
{
    if (m_positionCode == code)
        return;
    m_positionCode = code;
    touch();
}

void Tool::setLayoutCode(int code)
{
    if (m_layoutCode == code)
        return;
    m_layoutCode = code;
    touch();
}

void Tool::setDisplayStyle(int style)
{
    if (m_displayStyle == style)
        return;
    m_displayStyle = style;
    if (CommandBar *b = bar())
        b->noteStructureChanged();
    touch();
}

// Returns the icon unchanged when it is null or there is no GUI. An icon that lists no sizes is
// drawn once at 16x16. A size whose pixmap comes back null is left out of the result.
QIcon Tool::maskedPicture(const QIcon &picture, const QColor &maskColor)
{
    if (picture.isNull() || !haveGui())
        return picture;
    QIcon result;
    QList<QSize> sizes = picture.availableSizes();
    if (sizes.isEmpty())
        sizes.append(QSize(16, 16));
    for (const QSize &size : sizes) {
        QPixmap pixmap = picture.pixmap(size);
        if (pixmap.isNull())
            continue;
        // MaskInColor builds the mask from the pixels equal to maskColor, and those pixels become
        // transparent.
        pixmap.setMask(pixmap.createMaskFromColor(maskColor, Qt::MaskInColor));
        result.addPixmap(pixmap);
    }
    return result;
}

} // namespace qv::platform

#include "moc_tool.cpp"

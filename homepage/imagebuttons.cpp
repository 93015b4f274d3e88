/*
 * Keeps each image button's name and resting state in a "key=value;" tag held in the dynamic
 * property "Tag", and the state it shows in a second property. SetButtonImage loads "BTN_" + name
 * + "_" + state, and TrackButtonHover shows the hot bitmap while the mouse capture is held.
 * ImageButtonTracker filters each button's events and its window's deactivation, all sharing one
 * capture flag by reference. Link helpers mark a label hot by underline and kLinkHotColor, and
 * isLinkHot reads both back.
 */
#include "homepage/imagebuttons.h"

#include "platform/ui/picturestore.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVariant>

namespace qv::homepage {

namespace {

// Property names on the widgets: the tag string and the state last shown.
const char kTagProperty[] = "Tag";
const char kStateProperty[] = "qvButtonState";

} // namespace

// For "Name=BBDL;Status=2;" and key "Status": p = 10, q = 16, end = 18, so mid(17, 1) gives "2".
QString GetTagValue(const QString &tag, const QString &key)
{
    const qsizetype p = tag.indexOf(key, 0, Qt::CaseInsensitive);
    if (p < 0 || key.isEmpty())
        return QString();
    // The '=' is searched from the key's start, so the value follows the first '=' at or after the
    // key.
    const qsizetype q = tag.indexOf(QLatin1Char('='), p);
    if (q < 0)
        return QString();
    // With no ';' after the '=', the value runs to the end of the tag.
    const qsizetype end = tag.indexOf(QLatin1Char(';'), q + 1);
    return tag.mid(q + 1, end < 0 ? -1 : end - q - 1);
}

// For "Name=BBDL;Status=2;" with Status set to 1: p = 10, end = 18, giving "Name=BBDL;" +
// "Status=1;" + "".
QString SetTagValue(const QString &tag, const QString &key, const QString &value)
{
    const QString pair = key + QLatin1Char('=') + value + QLatin1Char(';');
    const qsizetype p = key.isEmpty() ? -1 : tag.indexOf(key, 0, Qt::CaseInsensitive);
    if (p < 0)
        return pair;
    const qsizetype end = tag.indexOf(QLatin1Char(';'), p);
    return tag.left(p) + pair + (end < 0 ? QString() : tag.mid(end + 1));
}

QString tagOf(const QObject *control)
{
    return control ? control->property(kTagProperty).toString() : QString();
}

void setTag(QObject *control, const QString &tag)
{
    if (control)
        control->setProperty(kTagProperty, tag);
}

// Name "BBDL" and state 3 load "BTN_BBDL_3"; the state is recorded so shownButtonState and
// endHover can read it.
void SetButtonImage(QLabel *button, int state)
{
    if (!button)
        return;
    const QString name = GetTagValue(tagOf(button), QStringLiteral("Name"));
    button->setPixmap(platform::loadResPicture(QStringLiteral("BTN_%1_%2").arg(name).arg(state)));
    button->setProperty(kStateProperty, state);
}

int shownButtonState(const QLabel *button)
{
    return button ? button->property(kStateProperty).toInt() : 0;
}

// The first call grabs the mouse wherever the point is; later calls only test the bounds, which
// include x == width and y == height.
void TrackButtonHover(QLabel *button, bool &captured, double x, double y)
{
    if (!button)
        return;
    if (!captured) {
        button->grabMouse();
        SetButtonImage(button, ButtonHot);
        captured = true;
        return;
    }
    if (x < 0 || x > button->width() || y < 0 || y > button->height()) {
        button->releaseMouse();
        captured = false;
        const QString status = GetTagValue(tagOf(button), QStringLiteral("Status")).trimmed();
        // The resting state comes from the tag's Status, or ButtonNormal when it has none.
        SetButtonImage(button, status.isEmpty() ? ButtonNormal : status.toInt());
    }
}

// Whichever widget holds the grab is released, which may be another widget than this button.
void ReleaseButtonCapture(QLabel *button, bool &captured)
{
    if (!captured)
        return;
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    else if (button)
        button->releaseMouse();
    captured = false;
}

// Only a reference to the flag is kept, so the flag must outlive the tracker.
ImageButtonTracker::ImageButtonTracker(bool &captured, QObject *parent) : QObject(parent), m_captured(captured) {}

// The window is also filtered so its WindowDeactivate reaches eventFilter.
void ImageButtonTracker::addButton(QLabel *button)
{
    if (!button)
        return;
    button->setMouseTracking(true);
    button->installEventFilter(this);
    if (button->window())
        button->window()->installEventFilter(this);
    m_buttons.append(button);
}

void ImageButtonTracker::endHover(QLabel *button)
{
    // A button still showing its hover look whose capture has gone (released by another window,
    // a pop-up, a hidden window) returns to its resting state as if the pointer had moved off it.
    if (!button || shownButtonState(button) != ButtonHot)
        return;
    if (QWidget::mouseGrabber() == button)
        button->releaseMouse();
    if (!QWidget::mouseGrabber())
        m_captured = false;
    const QString status = GetTagValue(tagOf(button), QStringLiteral("Status")).trimmed();
    SetButtonImage(button, status.isEmpty() ? ButtonNormal : status.toInt());
}

// Deactivation of a filtered window ends the hover look of every tracked button; events are never
// consumed.
bool ImageButtonTracker::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::WindowDeactivate) {
        for (const QPointer<QLabel> &button : std::as_const(m_buttons))
            endHover(button);
        return false;
    }
    auto *button = qobject_cast<QLabel *>(watched);
    // Events of the window and of untracked labels stop here.
    if (!button || !m_buttons.contains(button))
        return false;
    switch (event->type()) {
    // Focus writes Status into the tag so a later hover end returns to the focused (2) or normal
    // (1) bitmap.
    case QEvent::FocusIn:
        setTag(button, SetTagValue(tagOf(button), QStringLiteral("Status"), QStringLiteral("2")));
        SetButtonImage(button, ButtonFocused);
        break;
    case QEvent::FocusOut:
        setTag(button, SetTagValue(tagOf(button), QStringLiteral("Status"), QStringLiteral("1")));
        SetButtonImage(button, ButtonNormal);
        break;
    // Only the press is handled; the release is left to the button's other handlers.
    case QEvent::MouseButtonPress:
        SetButtonImage(button, ButtonPressed);
        break;
    case QEvent::MouseMove: {
        // The position is in the button's own pixels, as TrackButtonHover expects.
        const QPointF at = static_cast<QMouseEvent *>(event)->position();
        // The flag says captured but no window holds the capture: it was lost, start anew.
        if (m_captured && !QWidget::mouseGrabber())
            m_captured = false;
        TrackButtonHover(button, m_captured, at.x(), at.y());
        break;
    }
    case QEvent::Leave:
    case QEvent::Hide:
        endHover(button);
        break;
    default:
        break;
    }
    return false;
}

void SetLinkHot(QLabel *link, bool hot, const QColor &normalColor)
{
    if (!link)
        return;
    QFont font = link->font();
    font.setUnderline(hot);
    link->setFont(font);
    QPalette palette = link->palette();
    palette.setColor(QPalette::WindowText, hot ? kLinkHotColor : normalColor);
    link->setPalette(palette);
}

bool isLinkHot(const QLabel *link)
{
    return link && link->font().underline() && link->palette().color(QPalette::WindowText) == kLinkHotColor;
}

void HotTrackLinks(const QList<QLabel *> &group, int index, const QList<QLabel *> &otherGroup)
{
    for (int i = 0; i < group.size(); ++i)
        SetLinkHot(group[i], i == index);
    for (QLabel *link : otherGroup)
        SetLinkHot(link, false);
}

void TrackRefreshLink(QLabel *link, double x, double y)
{
    if (!link)
        return;
    const bool inside = x >= 0 && x <= link->width() && y >= 0 && y <= link->height();
    SetLinkHot(link, inside, kCaptionColor);
}

} // namespace qv::homepage

#include "moc_imagebuttons.cpp"

// The home page's image buttons and hot-tracked links. A button is a picture box showing one of
// its bitmaps "BTN_" + name + "_" + state (1 normal, 2 focused, 3 hot, 4 pressed); its name and
// resting state live in its tag ("Name=BBDL;Status=2;"). Hover is tracked by holding the mouse
// capture while the pointer is over the button. Links turn orange and underlined while hot.
#pragma once

#include "homepage/pagedesign.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>

class QLabel;
class QWidget;

namespace qv::homepage {

enum ButtonState { ButtonNormal = 1, ButtonFocused = 2, ButtonHot = 3, ButtonPressed = 4, ButtonDisabled = 5 };

// The value of key in a tag of "key=value;" pairs, the key found ignoring case; "" when absent.
QString GetTagValue(const QString &tag, const QString &key);
// The tag with key's value replaced in place (a tag without the key becomes just that one pair).
QString SetTagValue(const QString &tag, const QString &key, const QString &value);

// A control's tag (the dynamic property "Tag").
QString tagOf(const QObject *control);
void setTag(QObject *control, const QString &tag);

// Shows the button's bitmap for the state, by the name in its tag.
void SetButtonImage(QLabel *button, int state);
// The state whose bitmap the button shows (0 before any).
int shownButtonState(const QLabel *button);
// One step of hover tracking at (x, y) in the button's pixels: the first move captures the mouse
// and shows the hot bitmap; a move outside releases it and shows the resting state.
void TrackButtonHover(QLabel *button, bool &captured, double x, double y);
// Ends hover tracking of the button (the click handlers do this before they act): the capture is
// released when held.
void ReleaseButtonCapture(QLabel *button, bool &captured);

// Drives the page's image buttons from their events: focus in and out set the resting state,
// a press shows the pressed bitmap, moves track hover. One capture flag serves every button.
// The hover look also ends when the pointer leaves the button, the button is hidden or its window
// loses activation, so it never sticks when the capture is lost.
class ImageButtonTracker : public QObject
{
    Q_OBJECT
public:
    // captured: the page's shared flag, which outlives the tracker.
    ImageButtonTracker(bool &captured, QObject *parent = nullptr);
    void addButton(QLabel *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void endHover(QLabel *button);

    bool &m_captured;
    QList<QPointer<QLabel>> m_buttons;
};

// Underlined and orange when hot; plain in its normal colour when not.
void SetLinkHot(QLabel *link, bool hot, const QColor &normalColor = kLinkColor);
bool isLinkHot(const QLabel *link);
// The mouse over link index of one group: that link hot, the rest of its group and every link of
// the other group plain.
void HotTrackLinks(const QList<QLabel *> &group, int index, const QList<QLabel *> &otherGroup);
// The refresh link is hot while (x, y), in its pixels, lies within it.
void TrackRefreshLink(QLabel *link, double x, double y);

} // namespace qv::homepage

// Keys as the console's key handlers see them: a Windows virtual-key code (65 for A, 112 for F1,
// 45 Insert, 46 Delete, 107 keypad plus, ...) and a shift state of bits 1 Shift, 2 Ctrl, 4 Alt;
// and the first delivery of a key event, which the windows' key previews act on.
#pragma once

#include <QEvent>
#include <QKeySequence>
#include <QPointer>

class QKeyEvent;
class QWidget;

namespace qv::platform::keys {

constexpr int ShiftBit = 1;
constexpr int CtrlBit = 2;
constexpr int AltBit = 4;

constexpr int VkBack = 8;
constexpr int VkReturn = 13;
constexpr int VkShift = 16;
constexpr int VkControl = 17;
constexpr int VkMenu = 18;   // Alt
constexpr int VkEscape = 27;
constexpr int VkInsert = 45;
constexpr int VkDelete = 46;
constexpr int VkA = 65;      // letter keys are their upper-case codes, A to Z
constexpr int VkZ = 90;
constexpr int VkAdd = 107;   // keypad plus
constexpr int VkF1 = 112;
constexpr int VkF10 = 121;
constexpr int VkF11 = 122;
constexpr int VkF12 = 123;

struct KeyState
{
    int keyCode = 0;
    int shift = 0;
    bool operator==(const KeyState &) const = default;
};

// A key press or release: the key's code, and the shift state after the event (releasing Alt
// gives shift 0, pressing it 4). Code 0 for keys without a virtual-key code.
KeyState fromKeyEvent(const QKeyEvent *event);
// The first key of a sequence ("Ctrl+S" -> 83, 2); code 0 for an empty sequence.
KeyState fromKeySequence(const QKeySequence &sequence);

// The virtual-key code of a Qt key; keypad keys differ from the main keys. 0 when there is none.
int virtualKeyFromQtKey(int qtKey, bool keypad = false);
// The Qt key of a virtual-key code (Qt::Key_unknown when there is none).
int qtKeyFromVirtualKey(int keyCode);
// A sequence for a code and shift state (empty when the code has no Qt key).
QKeySequence toKeySequence(int keyCode, int shift);

// Tells, for an application-wide event filter, a key event's first delivery from its steps up the
// parent chain: a key press or release that its receiver does not take goes on to the receiver's
// parent, and the filter sees it again there. Successive presses are often built at one address
// (on the stack), so the address alone would take a second press to the same widget for the first
// one travelling on. Every key press is offered as a shortcut (ShortcutOverride) before it is
// delivered: that offer starts a new press.
class KeyDeliveries
{
public:
    // To be called with every event the filter sees. True for a key press or release arriving at
    // its first receiver (a widget); false for the same event at a parent, and for any other event.
    bool isFirstDelivery(QObject *watched, const QEvent *event);

private:
    const QEvent *m_event = nullptr;
    QEvent::Type m_type = QEvent::None;
    int m_key = 0;
    Qt::KeyboardModifiers m_modifiers;
    QPointer<QWidget> m_receiver;
};

} // namespace qv::platform::keys

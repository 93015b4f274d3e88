/*
 * Translates between Qt keys and the virtual-key codes of keycodes.h in both directions. Letters,
 * digits and F1..F24 follow from ranges. Everything else comes from two tables: kKeypad, searched
 * first and only for keypad keys, and kTable for the rest, where shifted and unshifted symbols
 * share a code. fromKeyEvent, fromKeySequence and toKeySequence combine these mappings with a
 * Shift/Ctrl/Alt mask. KeyDeliveries remembers the last key event it saw, so an event filter can
 * tell a first delivery from the same event climbing to a parent.
 */
#include "platform/ui/keycodes.h"

#include <QKeyEvent>
#include <QWidget>

namespace qv::platform::keys {

namespace {

// One table row. Several rows may share a code; going from code to Qt key, the first row of that
// code wins.
struct Pair
{
    int qt;
    int vk;
};

// Keys whose codes do not follow from a range.
constexpr Pair kTable[] = {
    {Qt::Key_Backspace, 8},   {Qt::Key_Tab, 9},         {Qt::Key_Backtab, 9},    {Qt::Key_Clear, 12},
    {Qt::Key_Return, 13},     {Qt::Key_Enter, 13},      {Qt::Key_Shift, 16},     {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18},        {Qt::Key_AltGr, 18},      {Qt::Key_Pause, 19},     {Qt::Key_CapsLock, 20},
    {Qt::Key_Escape, 27},     {Qt::Key_Space, 32},      {Qt::Key_PageUp, 33},    {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},        {Qt::Key_Home, 36},       {Qt::Key_Left, 37},      {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},      {Qt::Key_Down, 40},       {Qt::Key_Print, 44},     {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},     {Qt::Key_Help, 47},       {Qt::Key_Meta, 91},      {Qt::Key_Menu, 93},
    {Qt::Key_NumLock, 144},   {Qt::Key_ScrollLock, 145}, {Qt::Key_Semicolon, 186}, {Qt::Key_Colon, 186},
    {Qt::Key_Equal, 187},     {Qt::Key_Plus, 187},      {Qt::Key_Comma, 188},    {Qt::Key_Less, 188},
    {Qt::Key_Minus, 189},     {Qt::Key_Underscore, 189}, {Qt::Key_Period, 190},  {Qt::Key_Greater, 190},
    {Qt::Key_Slash, 191},     {Qt::Key_Question, 191},  {Qt::Key_QuoteLeft, 192}, {Qt::Key_AsciiTilde, 192},
    {Qt::Key_BracketLeft, 219}, {Qt::Key_BraceLeft, 219}, {Qt::Key_Backslash, 220}, {Qt::Key_Bar, 220},
    {Qt::Key_BracketRight, 221}, {Qt::Key_BraceRight, 221}, {Qt::Key_Apostrophe, 222}, {Qt::Key_QuoteDbl, 222},
    // Shifted digits of the usual layout.
    {Qt::Key_Exclam, '1'},    {Qt::Key_At, '2'},        {Qt::Key_NumberSign, '3'}, {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},   {Qt::Key_AsciiCircum, '6'}, {Qt::Key_Ampersand, '7'}, {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'}, {Qt::Key_ParenRight, '0'},
};

// Keypad keys: Qt reports the character with the keypad modifier.
constexpr Pair kKeypad[] = {
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107}, {Qt::Key_Minus, 109}, {Qt::Key_Period, 110},
    {Qt::Key_Comma, 110},    {Qt::Key_Slash, 111}, {Qt::Key_Enter, 13},
};

// Maps a modifier key's own code to its shift bit, and any other key to 0. fromKeyEvent uses it to
// correct the state for the modifier just pressed or released.
int bitOfModifierKey(int vk)
{
    switch (vk) {
    case VkShift: return ShiftBit;
    case VkControl: return CtrlBit;
    case VkMenu: return AltBit;
    default: return 0;
    }
}

// Only Shift, Control and Alt set bits; Meta and the keypad modifier add nothing.
int shiftOf(Qt::KeyboardModifiers modifiers)
{
    int shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= ShiftBit;
    if (modifiers & Qt::ControlModifier)
        shift |= CtrlBit;
    if (modifiers & Qt::AltModifier)
        shift |= AltBit;
    return shift;
}

} // namespace

int virtualKeyFromQtKey(int qtKey, bool keypad)
{
    // Keypad digits map to 96..105, e.g. keypad 7 gives 96 + 7 = 103. Other keypad keys come from
    // kKeypad, and a keypad key found in neither falls through to the main-key rules.
    if (keypad) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return 96 + (qtKey - Qt::Key_0);
        for (const Pair &p : kKeypad) {
            if (p.qt == qtKey)
                return p.vk;
        }
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return qtKey;   // Qt's letter keys are the upper-case codes 65..90, as the virtual keys
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return qtKey;
    // The function keys run contiguously in both numberings: F5 gives VkF1 + 4 = 116.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return VkF1 + (qtKey - Qt::Key_F1);
    for (const Pair &p : kTable) {
        if (p.qt == qtKey)
            return p.vk;
    }
    // 0 means no virtual key, which fromKeyEvent passes on as the state's code.
    return 0;
}

int qtKeyFromVirtualKey(int keyCode)
{
    // Letters and digits have the same numbers in both schemes, so they pass through unchanged.
    if ((keyCode >= 'A' && keyCode <= 'Z') || (keyCode >= '0' && keyCode <= '9'))
        return keyCode;
    if (keyCode >= 96 && keyCode <= 105)
        return Qt::Key_0 + (keyCode - 96);
    if (keyCode >= VkF1 && keyCode <= VkF1 + 23)
        return Qt::Key_F1 + (keyCode - VkF1);
    for (const Pair &p : kKeypad) {
        // Skipping 13 lets kTable's Return win over keypad Enter. Other keypad codes map back to
        // their character keys, e.g. 107 to Key_Plus.
        if (p.vk == keyCode && keyCode != 13)
            return p.qt;
    }
    for (const Pair &p : kTable) {
        if (p.vk == keyCode)
            return p.qt;   // the first entry of a code is its unshifted key
    }
    return Qt::Key_unknown;
}

KeyState fromKeyEvent(const QKeyEvent *event)
{
    if (!event)
        return {};
    // The keypad modifier selects the keypad mapping: keypad plus gives 107, main plus 187.
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    KeyState state{virtualKeyFromQtKey(event->key(), keypad), shiftOf(event->modifiers())};
    // A modifier key counts in the state after its own event: held once pressed, gone once released.
    if (const int bit = bitOfModifierKey(state.keyCode)) {
        if (event->type() == QEvent::KeyRelease)
            state.shift &= ~bit;
        else
            state.shift |= bit;
    }
    return state;
}

KeyState fromKeySequence(const QKeySequence &sequence)
{
    if (sequence.isEmpty())
        return {};
    // Only the first key combination of a multi-key sequence counts.
    const QKeyCombination combo = sequence[0];
    return KeyState{virtualKeyFromQtKey(int(combo.key()), combo.keyboardModifiers() & Qt::KeypadModifier),
                    shiftOf(combo.keyboardModifiers())};
}

QKeySequence toKeySequence(int keyCode, int shift)
{
    const int key = qtKeyFromVirtualKey(keyCode);
    if (key == Qt::Key_unknown)
        return {};
    Qt::KeyboardModifiers modifiers;
    if (shift & ShiftBit)
        modifiers |= Qt::ShiftModifier;
    if (shift & CtrlBit)
        modifiers |= Qt::ControlModifier;
    if (shift & AltBit)
        modifiers |= Qt::AltModifier;
    // 96..111 is the range that keypad keys map to, so the keypad modifier is put back for a round
    // trip. 13 gets no modifier, so keypad Enter comes back as Return.
    if (keyCode >= 96 && keyCode <= 111)
        modifiers |= Qt::KeypadModifier;
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key)));
}

// Compares the event with the one remembered from the previous call, then always remembers the
// current one.
bool KeyDeliveries::isFirstDelivery(QObject *watched, const QEvent *event)
{
    const QEvent::Type type = event->type();
    // Forgetting the remembered event here lets a new press at the same address, with the same
    // key, count as a first delivery.
    if (type == QEvent::ShortcutOverride) {
        m_event = nullptr;
        m_receiver = nullptr;
        return false;
    }
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    const auto *keyEvent = static_cast<const QKeyEvent *>(event);
    // Propagation is recognised only when every field matches and the widget now seen is the
    // previous receiver's parent, one step up the chain. m_receiver is a QPointer, so a receiver
    // destroyed meanwhile reads null and the delivery counts as first.
    const bool passingOn = m_event == event && m_type == type && m_key == keyEvent->key()
                           && m_modifiers == keyEvent->modifiers() && m_receiver
                           && m_receiver->parentWidget() == widget;
    m_event = event;
    m_type = type;
    m_key = keyEvent->key();
    m_modifiers = keyEvent->modifiers();
    // The next step up the chain is then matched against this widget's parent.
    m_receiver = widget;
    return !passingOn;
}

} // namespace qv::platform::keys

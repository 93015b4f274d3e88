/*
 * Implements the voucher editor widget, which has a title label and a label showing the last key
 * press. Show copies the caption and an F12 hint onto the hosting form object through
 * dispatch::set. Both NotifyMessage overloads feed one bounded message list. keyPressEvent records
 * each real key so that LastKey and LastKeyText can report it.
 */
#include "suite/VoucherEditLib/voucheredit.h"

#include "platform/com/comerror.h"
#include "platform/com/dispatch.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QVBoxLayout>

namespace qv::suite {

using namespace qv::platform;

VoucherEdit::VoucherEdit(const QString &caption, QWidget *parent) : QWidget(parent), m_caption(caption)
{
    setObjectName(QStringLiteral("VoucherEdit"));
    // StrongFocus lets the widget take focus by tab or click, so key presses reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(caption, this);
    title->setObjectName(QStringLiteral("lblTitle"));
    m_lastKeyLabel = new QLabel(QStringLiteral("最后按键："), this);
    m_lastKeyLabel->setObjectName(QStringLiteral("lblLastKey"));
    layout->addWidget(title);
    layout->addWidget(m_lastKeyLabel);
    layout->addStretch();
}

bool VoucherEdit::Show(QObject *thisForm, const QVariant &)
{
    if (!thisForm)
        raiseError(err::InvalidCall, QStringLiteral("VoucherEdit"), QStringLiteral("没有窗体对象"));
    dispatch::set(thisForm, QStringLiteral("Caption"), m_caption);
    dispatch::set(thisForm, QStringLiteral("StatusString"), QStringLiteral("按 F12 转到下一行"));
    return true;
}

void VoucherEdit::rememberMessage(const QString &msg)
{
    // The window sends a message on every activation: only the latest are kept.
    if (m_messages.size() >= kMaxMessages)
        m_messages.removeFirst();
    m_messages << msg;
}

void VoucherEdit::NotifyMessage(const QString &msg)
{
    rememberMessage(msg);
}

// The cancel and mode arguments are ignored; only the text is kept, the same as in the
// one-argument overload.
void VoucherEdit::NotifyMessage(const QString &msg, QVariant &, QVariant &)
{
    rememberMessage(msg);
}

QString VoucherEdit::lastKeyText() const
{
    // m_lastKey stays 0 until the first accepted key press, so the properties report an empty text
    // before then.
    if (!m_lastKey)
        return QString();
    return QKeySequence(QKeyCombination(m_lastModifiers, Qt::Key(m_lastKey))).toString(QKeySequence::PortableText);
}

void VoucherEdit::keyPressEvent(QKeyEvent *event)
{
    // Unknown or zero key codes go to QWidget's handler, which ignores them. The last key shown
    // stays unchanged.
    if (event->key() == Qt::Key_unknown || event->key() == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    m_lastKey = event->key();
    // Only the keypad flag tells keypad plus from the main keyboard's plus.
    m_lastModifiers = event->modifiers() & Qt::KeypadModifier;
    m_lastKeyLabel->setText(QStringLiteral("最后按键：") + lastKeyText());
    // Accepting stops the press from propagating to the parent window.
    event->accept();
}

} // namespace qv::suite

#include "moc_voucheredit.cpp"

/*
 * Chooses and runs the program's message boxes. A process-wide pointer holds the installed
 * presenter. current() falls back to a QMessageBox-based presenter, PresenterScope swaps a
 * presenter in for a block, and RecordingPresenter answers from a queue and records each box.
 * ActionMessageScope installs itself for the length of an action, passes boxes on to the presenter
 * it replaced, and shows each OK-only text at most once per action. yieldDepth and liveScopes let
 * nested scopes tell their own action's boxes from those of work that runs inside a box's message
 * loop.
 */
#include "platform/ui/messagepresenter.h"

#include "platform/com/comerror.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMessageBox>

namespace qv::platform {

namespace {

Q_LOGGING_CATEGORY(lcMessages, "qv.messages")

MessagePresenter *&installed()
{
    // Null means nothing is installed; current() then uses its own widget presenter.
    static MessagePresenter *presenter = nullptr;
    return presenter;
}

// Yields of running actions entered and not yet left: a box shown at another depth than its
// action's comes from other work.
int &yieldDepth()
{
    static int depth = 0;
    return depth;
}

// The action scopes alive, innermost last.
QList<MessagePresenter *> &liveScopes()
{
    static QList<MessagePresenter *> scopes;
    return scopes;
}

// The result codes of a button set, in button order. The first is the affirmative result and the
// default; the last is taken when a box closes without a button. No set is empty.
QList<int> resultsOf(MessagePresenter::Buttons buttons)
{
    using B = MessagePresenter::Buttons;
    using R = MessagePresenter::Result;
    switch (buttons) {
    case B::OK: return {R::OK};
    case B::OKCancel: return {R::OK, R::Cancel};
    case B::AbortRetryIgnore: return {R::Abort, R::Retry, R::Ignore};
    case B::YesNoCancel: return {R::Yes, R::No, R::Cancel};
    case B::YesNo: return {R::Yes, R::No};
    case B::RetryCancel: return {R::Retry, R::Cancel};
    }
    return {R::OK};
}

QMessageBox::StandardButton standardButton(int result)
{
    switch (result) {
    case MessagePresenter::OK: return QMessageBox::Ok;
    case MessagePresenter::Cancel: return QMessageBox::Cancel;
    case MessagePresenter::Abort: return QMessageBox::Abort;
    case MessagePresenter::Retry: return QMessageBox::Retry;
    case MessagePresenter::Ignore: return QMessageBox::Ignore;
    case MessagePresenter::Yes: return QMessageBox::Yes;
    case MessagePresenter::No: return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

} // namespace

int MessagePresenter::showStyle(const QString &text, int style, const QString &title)
{
    // Besides buttons and icon, a style may carry the default-button, modality, help, foreground
    // and right-to-left bits: accepted, and left to the box.
    constexpr int kOtherBits = 0x300 | 0x1000 | 0x4000 | 0x10000 | 0x80000 | 0x100000;
    // Buttons are the low four bits and the icon is bits 0x70: style 0x24 gives buttons 4 and icon
    // 32. A button value above 5, an icon value above 64, or any bit outside these and kOtherBits
    // goes to raiseError.
    const int buttons = style & 0x0F;
    const int icon = style & 0x70;
    if (buttons > 5 || icon > 64 || (style & ~(0x7F | kOtherBits)) != 0)
        raiseError(err::InvalidCall, QStringLiteral("QvMain.MessagePresenter"),
                   QStringLiteral("无效的消息框样式: %1").arg(style));
    return current()->show(text, title, Icon(icon), Buttons(buttons));
}

MessagePresenter *MessagePresenter::current()
{
    static WidgetMessagePresenter widgets;
    // An installed presenter wins. The widget presenter is built on first use and lives until the
    // process ends.
    return installed() ? installed() : &widgets;
}

void MessagePresenter::setCurrent(MessagePresenter *presenter)
{
    installed() = presenter;
}

int MessagePresenter::affirmative(Buttons buttons)
{
    return resultsOf(buttons).constFirst();
}

bool MessagePresenter::offers(Buttons buttons, int result)
{
    return resultsOf(buttons).contains(result);
}

// Fits text into kBoxTextRows rows of kBoxRowColumns columns. A character at or above U+1100 takes
// two columns and a newline starts a row. At the first character that would open a row past the
// limit, the text is cut and an ellipsis appended.
QString MessagePresenter::boxText(const QString &text)
{
    const auto cutAt = [&text](qsizetype at) {
        // A cut between a surrogate pair would leave half a character, so the cut moves back
        // before the high surrogate.
        if (at > 0 && text.at(at - 1).isHighSurrogate())
            --at;
        return text.left(at) + QStringLiteral("……");
    };
    int row = 1;
    int column = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const int width = c == QLatin1Char('\n') ? 0 : c.unicode() >= 0x1100 ? 2 : 1;
        // A two-column character with only one column left wraps to a new row, leaving that column
        // empty.
        if (width == 0 || column + width > kBoxRowColumns) {
            if (++row > kBoxTextRows)
                return cutAt(i);
            column = 0;
        }
        column += width;
    }
    return text;
}

int WidgetMessagePresenter::show(const QString &text, const QString &title, Icon icon, Buttons buttons)
{
    // Parented to the active window, which may be null when no window of the application is
    // active.
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    const QString shown = boxText(text);
    if (shown != text)
        qCInfo(lcMessages).noquote() << "message shortened for its box; the whole text:" << text;
    box.setText(shown);
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    }
    const QList<int> results = resultsOf(buttons);
    for (int result : results)
        box.addButton(standardButton(result));
    // The first result becomes the default, e.g. Yes for YesNoCancel.
    box.setDefaultButton(standardButton(results.constFirst()));
    // Escape gives Cancel where there is one, else the only button of an OK box.
    if (results.contains(Cancel))
        box.setEscapeButton(standardButton(Cancel));
    else if (results.size() == 1)
        box.setEscapeButton(standardButton(results.constFirst()));
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    // clickedButton is null when the box closed without any button.
    const QMessageBox::StandardButton pressed = clicked ? box.standardButton(clicked) : QMessageBox::NoButton;
    for (int result : results) {
        if (standardButton(result) == pressed)
            return result;
    }
    // Closed without a button (no escape button): the last button of the set, the "negative" one.
    return results.constLast();
}

int RecordingPresenter::show(const QString &text, const QString &title, Icon icon, Buttons buttons)
{
    // Queued answers are used in order, then m_defaultAnswer. An answer of 0 stands for the set's
    // affirmative result, e.g. Retry for RetryCancel.
    int answer = m_answers.isEmpty() ? m_defaultAnswer : m_answers.takeFirst();
    if (answer == 0)
        answer = affirmative(buttons);
    m_boxes.append(Box{text, title, icon, buttons, answer});
    return answer;
}

void RecordingPresenter::clear()
{
    m_boxes.clear();
    m_answers.clear();
}

// Saves the raw installed pointer rather than current(), so the destructor restores "none
// installed" instead of installing the fallback presenter.
PresenterScope::PresenterScope(MessagePresenter *presenter) : m_previous(installed())
{
    MessagePresenter::setCurrent(presenter);
}

PresenterScope::~PresenterScope()
{
    MessagePresenter::setCurrent(m_previous);
}

// Raises the process-wide yield depth for the Yield's lifetime; each scope compares that depth
// with the one it was created at.
ActionMessageScope::Yield::Yield()
{
    ++yieldDepth();
}

ActionMessageScope::Yield::~Yield()
{
    --yieldDepth();
}

// m_next, the presenter boxes are passed to, may be the fallback; m_installed is what the
// destructor restores. Scopes therefore need to end in reverse order of creation.
ActionMessageScope::ActionMessageScope()
    : m_next(MessagePresenter::current()), m_installed(installed()), m_yieldDepth(yieldDepth())
{
    // A scope that a step of the running action opens (not other work in one of its yields) hands
    // what it lets through to the action's scope, which counts it too.
    m_partOfAction = liveScopes().contains(m_next)
                     && static_cast<ActionMessageScope *>(m_next)->m_yieldDepth == m_yieldDepth;
    liveScopes().append(static_cast<MessagePresenter *>(this));
    MessagePresenter::setCurrent(this);
}

ActionMessageScope::~ActionMessageScope()
{
    liveScopes().removeOne(static_cast<MessagePresenter *>(this));
    MessagePresenter::setCurrent(m_installed);
}

int ActionMessageScope::show(const QString &text, const QString &title, Icon icon, Buttons buttons)
{
    // Boxes with a choice, and boxes raised at another yield depth by work running inside a box's
    // loop, pass straight through without de-duplication.
    if (buttons != Buttons::OK || yieldDepth() != m_yieldDepth)
        return m_next->show(text, title, icon, buttons);
    // Repeated identical text within one action is only logged, and answered OK as an OK box would
    // be.
    if (m_shown.contains(text)) {
        qCInfo(lcMessages).noquote() << "message not shown again in the same action:" << text;
        return OK;
    }
    m_shown.append(text);
    // A nested scope of the same action defers to the outer scope. The outer scope checks and
    // records the text as well, and yields around the box itself.
    if (m_partOfAction)
        return m_next->show(text, title, icon, buttons);
    // The box's own message loop runs other work meanwhile.
    Yield whileUp;
    return m_next->show(text, title, icon, buttons);
}

} // namespace qv::platform

// Message boxes of the console: one presenter shows every box and answers with the number of the
// button that was pressed (1 OK, 2 Cancel, 6 Yes, 7 No, ...). Production shows a QMessageBox;
// tests install a RecordingPresenter that keeps every box and answers from a queue.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qv::platform {

class MessagePresenter
{
public:
    enum class Icon { None = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
    enum class Buttons { OK = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5 };
    enum Result { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

    virtual ~MessagePresenter() = default;

    // Shows a box and returns the result of the button pressed.
    virtual int show(const QString &text, const QString &title, Icon icon, Buttons buttons) = 0;

    // A box described by a combined style number: buttons (0..5) plus icon (16, 32, 48, 64),
    // e.g. 4 + 32 for a Yes/No question; the default-button and modality bits are accepted and
    // not used. ComError 5 for a style outside these values.
    static int showStyle(const QString &text, int style, const QString &title);

    // The presenter in use: the one set last, else the QMessageBox presenter.
    static MessagePresenter *current();
    // Null restores the QMessageBox presenter. The caller keeps ownership.
    static void setCurrent(MessagePresenter *presenter);

    // The result the box gives when the user accepts it: OK, Yes or Retry (Abort for Abort/Retry/Ignore).
    static int affirmative(Buttons buttons);
    // Whether a result is one of the buttons of the set.
    static bool offers(Buttons buttons, int result);

    // The part of a text that a box shows: the text itself when it fits, else its beginning up to
    // kBoxTextRows rows of kBoxRowColumns columns, followed by "……". A Chinese (wide) character takes
    // two columns, any other one; a line break starts a new row.
    static QString boxText(const QString &text);
    // A box's text wraps at about 27 Chinese characters a row on a small screen (a box is no wider
    // than half of it); 24 rows with the icon, title and button keep the box on an 800 x 600 screen.
    static constexpr int kBoxRowColumns = 40;
    static constexpr int kBoxTextRows = 24;
};

// QMessageBox, parented to the active window. A text longer than a box shows is shortened (boxText)
// and written whole to the log (category "qv.messages").
class WidgetMessagePresenter : public MessagePresenter
{
public:
    int show(const QString &text, const QString &title, Icon icon, Buttons buttons) override;
};

// For tests: records every box and answers from a queue of preset answers; when the queue is
// empty, with the default answer (0 = the affirmative button of the box, OK or Yes).
class RecordingPresenter : public MessagePresenter
{
public:
    struct Box
    {
        QString text;
        QString title;
        Icon icon;
        Buttons buttons;
        int answer;
    };

    int show(const QString &text, const QString &title, Icon icon, Buttons buttons) override;

    void enqueueAnswer(int result) { m_answers.append(result); }
    void setDefaultAnswer(int result) { m_defaultAnswer = result; }

    const QList<Box> &boxes() const { return m_boxes; }
    int count() const { return int(m_boxes.size()); }
    const Box &last() const { return m_boxes.constLast(); }
    int pendingAnswers() const { return int(m_answers.size()); }
    void clear();

private:
    QList<Box> m_boxes;
    QList<int> m_answers;
    int m_defaultAnswer = 0;
};

// Installs a presenter for its lifetime and puts the previous one back.
class PresenterScope
{
public:
    explicit PresenterScope(MessagePresenter *presenter);
    ~PresenterScope();
    PresenterScope(const PresenterScope &) = delete;
    PresenterScope &operator=(const PresenterScope &) = delete;

private:
    MessagePresenter *m_previous;
};

// For one user action or one refresh whose steps each report their own failure: a box with only an
// OK button whose text was already shown in the same action is logged and not shown, since a common
// cause such as a database that went away fails every step alike and the same box again tells the
// user nothing more; a box with another text shows. Questions always show. Work that runs while the
// action yields (under one of its boxes, or inside a Yield) is not the action's: its boxes pass
// through, counted by that work's own scope if it has one. Installed for its lifetime; scopes nest.
class ActionMessageScope : private MessagePresenter
{
public:
    ActionMessageScope();
    ~ActionMessageScope() override;
    ActionMessageScope(const ActionMessageScope &) = delete;
    ActionMessageScope &operator=(const ActionMessageScope &) = delete;

    // Held while the running action lets the pending events be processed: what they start is
    // other work, with boxes of its own.
    class Yield
    {
    public:
        Yield();
        ~Yield();
        Yield(const Yield &) = delete;
        Yield &operator=(const Yield &) = delete;
    };

private:
    int show(const QString &text, const QString &title, Icon icon, Buttons buttons) override;

    MessagePresenter *m_next;      // shows what this scope lets through
    MessagePresenter *m_installed; // put back at the end
    QStringList m_shown;           // the texts shown in this action
    int m_yieldDepth;              // how deep in yields the action itself runs
    bool m_partOfAction = false;   // opened by a step of an action whose scope is m_next
};

} // namespace qv::platform

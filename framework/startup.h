// The program's entry point and start-up sequence: one console per session, the automation-server
// start ("-Embedding") that waits for a client, and the fixed sequence that logs in and shows the
// main window.
#pragma once

#include <QApplication>
#include <QString>
#include <functional>
#include <optional>

class QLocale;
class QMdiSubWindow;
class QWidget;

namespace qv::platform {
class Dictionary;
}

namespace qv::framework {

inline const QString kMainWindowTitle = QStringLiteral("宁伽QAV锐阁版曜岚报表 - [主界面]");

// Runs at process start. True when the toolkit's loop takes over (the console runs, or an automation
// start waits for a client); False when the instance check ended this start, whatever its command line.
bool Main();
// True when this is the only instance. False when another instance was brought to the front.
// Ends the process when another instance runs whose main window cannot be found.
bool CheckPrevInstance();
// Starts the console (login dictionary or null); errors reach the caller unchanged. Refused while
// a start is under way.
void StartConsole(platform::Dictionary *dictLoginInfo);
void SetAppTexts();
void PreloadComponents();
void StartInteractive();
bool CanWriteRegistry();
// Message box with the exclamation icon, titled by the system's code page.
int ShowWarning(const QString &text);
void ActivateWindow(QWidget *window);
// The show-window command "restore" for a minimised window: it comes back in the state it had
// before it was minimised (a maximised one maximised). A child window of a multiple-document area
// forgets that state when it is minimised, so the area's owner has it kept (KeepRestoreState).
void RestoreWindow(QWidget *window);
void KeepRestoreState(QMdiSubWindow *window);

bool isEmbeddingStart(const QString &commandLine);
// True when the locale is simplified Chinese: on Windows its ANSI code page is 936.
bool isCodePage936(const QLocale &systemLocale);
bool isConsoleStarting();

// Texts of the two dialogs shown while a call to another component is pending or its server is busy.
struct BusyDialogTexts
{
    QString appTitle;
    QString titleA;
    QString textA;
    QString titleB;
    QString textB;
    int timeoutA = 0;
    int timeoutB = 0;
};
const BusyDialogTexts &busyDialogTexts();

// Ends the console: the toolkit's loop stops once control returns to it, and the process with it
// (a refresh of the environment that failed and unloaded the main window). Tests replace it to
// observe the request.
void endConsole();
void setConsoleEnder(std::function<void()> ender);
// True once the console has been asked to end (endConsole): nothing more is started in it.
bool isConsoleEnding();

// The events being handled right now, nested ones included (0 outside the console's application
// object): more than one means a handler let pending events in (a message box, a dialog, a yield).
int eventsBeingHandled();

// Ends the process at once (start-up refusals): nothing more of the console runs. Tests replace it
// to observe the request. Where no event is handled and no loop nested between the request and the
// start that ConsoleApplication::run runs straight from main(), or a client's call that
// runCatchingProcessEnd serves inside the loop, it unwinds there as ProcessEnd, and the process ends
// as at any other end: run() returns the code, the application and its windows destroyed. Anywhere
// else unwinding would cross the toolkit's frames, and the process exits without it.
using ProcessEnder = std::function<void(int code)>;
void setProcessEnder(ProcessEnder ender);
[[noreturn]] void endProcessNow(int code = 0);

// Runs call, a client's call served inside the toolkit's loop, as a place that an end of the process
// requested inside it unwinds to: the loop is then asked to quit with the end's code, and False
// comes back (the call has ended the process; nothing more of it runs). Errors reach the caller.
bool runCatchingProcessEnd(const std::function<void()> &call);

// Not an error: nothing on the way may catch it (no catch (...) that swallows).
struct ProcessEnd
{
    int code = 0;
};

// The console's application object.
class ConsoleApplication : public QApplication
{
public:
    ConsoleApplication(int &argc, char **argv);
    // Runs start (the start-up before the loop; False: no loop follows), then the loop; returns the
    // process's exit code, also for an end of the process requested by the start or by a call
    // served in the loop.
    int run(const std::function<bool()> &start);
    // Runs call as a place that endProcessNow may unwind to (runCatchingProcessEnd); False when it
    // ended the process.
    bool catchProcessEnd(const std::function<void()> &call);
    // Whether endProcessNow may unwind now: to run() or to catchProcessEnd().
    bool canUnwind() const;
    int eventsBeingHandled() const { return m_handling; }

protected:
    bool notify(QObject *receiver, QEvent *event) override;

private:
    // Where an end of the process may unwind to: the events being handled and the loops nested there.
    struct UnwindPoint
    {
        int handling = 0;
        int loopLevel = 0;
    };
    std::optional<UnwindPoint> m_unwindPoint; // the innermost one, for as long as it runs
    int m_handling = 0; // events being handled, nested ones included
    std::optional<int> m_endCode; // an end of the process requested inside the loop
};

} // namespace qv::framework

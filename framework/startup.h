// The program's entry point and start-up sequence: one console per session, the automation-server
// start ("-Embedding") that waits for a client, and the fixed sequence that logs in and shows the
// main window.
#pragma once

#include <QString>
#include <functional>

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

// Ends the process at once (start-up refusals). Tests replace it to observe the request.
using ProcessEnder = std::function<void(int code)>;
void setProcessEnder(ProcessEnder ender);
[[noreturn]] void endProcessNow(int code = 0);

} // namespace qv::framework

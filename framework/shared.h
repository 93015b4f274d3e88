// Small routines the whole console shares: the program directory, the two message boxes,
// creating suite components by ProgID, the nesting hourglass, the standard grid look, two questions
// about the account set's periods, the web links, and closing windows of the suite's other programs.
#pragma once

#include "platform/com/comptr.h"

#include <QString>
#include <functional>

namespace qv::framework {

class CacheWrapper;

// The program directory with exactly one trailing "/". $QV_APP_DIR overrides the executable's
// directory (an installation that keeps its data files elsewhere, and the tests).
QString GetAppPath();

// The title of the console's message boxes, "宁伽提示", never translated.
QString PromptTitle();

// Message boxes titled "宁伽提示": information icon when bInfo, critical icon otherwise.
void ShowMsg(const QString &text, bool bInfo);
void ShowInfo(const QString &text);

// Creates a component by ProgID. On failure: with bRaise the error is raised again with " - " and
// the ProgID added to its description; without, null is returned.
platform::ComPtr CreateObjectEx(const QString &progId, bool bRaise = true);

// A new cache wrapper at the given call level.
std::shared_ptr<CacheWrapper> NewCache(int level);

// Nesting hourglass: only the outermost pair changes the pointer.
void BeginWaitCursor() noexcept;
void EndWaitCursor() noexcept;
int waitCursorDepth();

// Holds one Begin/End pair for its lifetime.
class WaitCursor
{
public:
    WaitCursor() { BeginWaitCursor(); }
    ~WaitCursor() { EndWaitCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// The standard look of the console's grids, set by property name on whatever grid is passed.
void InitGridStyle(QObject *grid);

// True when the current inventory period is past the start period and receivables/payables are
// not closed; reports its own failure and answers False.
bool IsPastStartPeriod();
bool IsArApInitialized();

// 0: the product portal's home page; 1: the maker's online-service site; anything else: nothing.
void OpenWebSite(int index);
using UrlOpener = std::function<bool(const QString &url)>;
void setUrlOpener(UrlOpener opener); // the default opens the desktop's browser
bool openUrl(const QString &url);
QString portalHomeAddress();
QString onlineServiceAddress();
QString portalLoginAddress();

// Closes the console's help windows whose title contains the family's (bAll) or this edition's
// help title, and asks the suite's other programs to do the same.
bool CloseHelpWindows(bool bAll);
void CloseOfflineSyncWindow();

} // namespace qv::framework

#pragma once
// The one seam between the processing engine and the user. Every question,
// message, progress report and message pumping of a session goes through
// these two interfaces; a scripted implementation drives the tests, a console
// one the command-line program and Windows forms the desktop program.
//
// Implementations only show and ask; they raise nothing for an answer. The
// engine turns Abort answers into EUserAbort and wraps every question in the
// progress window's taskbar state (error for errors, paused for questions).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/session_command.h"

namespace kv {

enum class TOsErrorAnswer { Retry, Skip, Abort };
enum class TWrongKeyAnswer { ReenterKey, Skip, Repair, Abort };
// Overwrite and newer-version questions; closing the window counts as Abort.
enum class TQuestionAnswer { Yes, No, YesToAll, Abort };
enum class TMessageIcon { Error, Warning };
// Changes in the file system that the desktop's views should learn of.
enum class TShellChange { FileCreated, FileDeleted, Renamed, FolderCreated };

// Taskbar states of the progress window.
enum : int { kTaskbarIndeterminate = 0, kTaskbarNormal = 1, kTaskbarError = 2, kTaskbarPaused = 3 };

// The progress window of one session. Destroying it removes the window.
class CProgressView {
public:
    virtual ~CProgressView() = default;
    virtual void SetAction(int action) = 0;  // shows the window; the session uses action 1 (decrypt)
    virtual void ShowPreparing() = 0;
    virtual void SetItemCount(int count) = 0;
    virtual void ShowAlgorithms(const std::vector<std::string>& names) = 0;
    virtual void ShowPath(const std::string& path) = 0;
    virtual void SetPercent(int percent) = 0;  // 0..100
    virtual int TaskbarState() const = 0;
    virtual void SetTaskbarState(int state) = 0;
    // The user confirmed Cancel; the session notices it at its next CheckAbort.
    virtual bool AbortRequested() const = 0;
};

// Where a dialog goes: centred over the progress window when there is one,
// else on ParentRect when ParentWindow is set, else on the screen of the
// active window.
struct TDialogPlacement {
    const CProgressView* Progress = nullptr;
    std::uintptr_t ParentWindow = 0;
    TWindowRect ParentRect;
};

class CUserInteraction {
public:
    virtual ~CUserInteraction() = default;

    // A new progress window, placed by `placement` (its Progress is null);
    // null where the front end shows no progress window.
    virtual std::unique_ptr<CProgressView> CreateProgress(const TDialogPlacement& placement) = 0;
    // Handles pending window messages (keeps the interface alive during work).
    virtual void PumpMessages() = 0;
    // The application is closing: the session stops at its next CheckAbort.
    virtual bool Terminating() = 0;

    // A failed system call on `path`: Retry, Skip File or Abort. `code` is the system's error number.
    virtual TOsErrorAnswer AskOsError(const TDialogPlacement& placement, const std::string& path, int code) = 0;
    // Wrong passphrase or damaged file: Reenter Key, Skip File, Abort, or the hidden Repair.
    virtual TWrongKeyAnswer AskWrongKey(const TDialogPlacement& placement, const std::string& path) = 0;
    virtual TQuestionAnswer AskOverwrite(const TDialogPlacement& placement, int operation, const std::string& path) = 0;
    // A message with the application's title and an OK button.
    virtual void ShowMessageBox(const std::string& text, TMessageIcon icon) = 0;
    // A file written by a newer format version than this program's: decrypt anyway?
    virtual TQuestionAnswer AskNewerVersion(const TDialogPlacement& placement, const std::string& path, int major,
                                            int minor) = 0;
    // A file of an obsolete format version; the session ends after it.
    virtual void ShowObsoleteVersion(const TDialogPlacement& placement, const std::string& path, int major, int minor) = 0;
    // The session created, deleted or renamed a file (`newPath`: the new
    // name of a rename, else empty) or created a folder. Front ends without
    // a desktop to refresh ignore it.
    virtual void NotifyShell(TShellChange /*change*/, const std::string& /*path*/, const std::string& /*newPath*/) {}
};

}  // namespace kv

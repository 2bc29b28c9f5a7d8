#pragma once
// The one seam between the processing engine and the user. Every question,
// message and progress report of a session goes through these two
// interfaces, in the engine's own terms (plain values); a scripted
// implementation drives the tests, a console one the command-line program and
// forms the desktop program. Where a question appears, what keeps the
// interface responsive and whom else to tell about a changed file is each
// front end's business.
//
// Implementations only show and ask; they raise nothing for an answer. The
// engine turns Abort answers into EUserAbort and puts the progress in the
// error state while an error is asked about, paused while a question is.
#include <memory>
#include <string>
#include <vector>

#include "engine/notice.h"

namespace kv {

class CKey;

enum class TOsErrorAnswer { Retry, Skip, Abort };
enum class TWrongKeyAnswer { ReenterKey, Skip, Repair, Abort };
// Overwrite and newer-version questions; dismissing the question counts as Abort.
enum class TQuestionAnswer { Yes, No, YesToAll, Abort };
enum class TMessageIcon { Error, Warning };
// What the session did to the file system: created, deleted or renamed a
// file, created a folder.
enum class TFileChange { FileCreated, FileDeleted, Renamed, FolderCreated };
// The state of a session's progress: Preparing until the first percent
// (nothing measurable yet), then Normal; Error while an error is shown,
// Paused while the user is asked.
enum class TProgressState { Preparing, Normal, Error, Paused };

// The progress display of one session. Destroying it removes the display.
class CProgressView {
public:
    virtual ~CProgressView() = default;
    virtual void SetAction(int action) = 0;  // shows the display; the session uses action 1 (decrypt)
    virtual void ShowPreparing() = 0;
    virtual void SetItemCount(int count) = 0;
    virtual void ShowAlgorithms(const std::vector<std::string>& names) = 0;
    virtual void ShowPath(const std::string& path) = 0;
    virtual void SetPercent(int percent) = 0;  // 0..100; the state becomes Normal
    virtual TProgressState State() const = 0;
    virtual void SetState(TProgressState state) = 0;
    // The user confirmed Cancel; the session notices it at its next CheckAbort.
    virtual bool AbortRequested() const = 0;
};

class CUserInteraction {
public:
    virtual ~CUserInteraction() = default;

    // A new progress display; null where the front end shows none.
    virtual std::unique_ptr<CProgressView> CreateProgress() = 0;
    // Asked often while the session works (before it goes on): true when it
    // should stop, e.g. the application is closing. A front end whose
    // interface runs on the session's thread keeps itself responsive here.
    virtual bool StopRequested() = 0;

    // The session needs the passphrase: true with `key` filled, false when
    // the user gives none (the run then ends as aborted).
    virtual bool RequestKey(CKey& key) = 0;
    // A failed system call on `path`: Retry, Skip File or Abort. `code` is the system's error number.
    virtual TOsErrorAnswer AskOsError(const std::string& path, int code) = 0;
    // Wrong passphrase or damaged file: Reenter Key, Skip File, Abort, or the hidden Repair.
    virtual TWrongKeyAnswer AskWrongKey(const std::string& path) = 0;
    virtual TQuestionAnswer AskOverwrite(int operation, const std::string& path) = 0;
    // A message with the application's title and an OK button.
    virtual void ShowMessageBox(const TNotice& notice, TMessageIcon icon) = 0;
    // A file written by a newer format version than this program's: decrypt anyway?
    virtual TQuestionAnswer AskNewerVersion(const std::string& path, int major, int minor) = 0;
    // A file of an obsolete format version; the session ends after it.
    virtual void ShowObsoleteVersion(const std::string& path, int major, int minor) = 0;
    // The session changed the file system (`newPath`: the new name of a
    // rename, else empty). Front ends with nothing to refresh ignore it.
    virtual void FileSystemChanged(TFileChange /*change*/, const std::string& /*path*/,
                                   const std::string& /*newPath*/) {}
};

}  // namespace kv

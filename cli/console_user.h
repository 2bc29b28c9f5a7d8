#pragma once
// The engine's user seam on a terminal. Interactive (standard input and error
// are terminals): questions are prompts answered by a key, and a progress line
// is redrawn on standard error. Every question answers with the same keys
// (in English y yes, n no, r retry or reenter, s skip, p repair, a abort; the upper-case
// key answers for every later file too). Non-interactive: nothing is ever asked;
// overwrite and newer-version questions answer No (Yes to All with --yes), a
// wrong passphrase or an I/O error skips the file (--repair: keeps a
// "Repair_" file). Messages go to standard error, one line each.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/user_interaction.h"

namespace kv::cli {

// The line about a failed system call on `path`: the system's sentence and its code.
std::string OsErrorLine(const std::string& path, int code);

struct TConsoleSettings {
    bool Interactive = false;
    bool Quiet = false;
    bool Yes = false;
    bool Repair = false;
    bool OverwriteIsHarmless = false;  // --test: nothing is written, so overwriting is not asked
    bool Verifying = false;            // --test: the progress line says "Verifying"
    bool ProgressForced = false;       // --progress: the progress line also when not interactive or quiet
    bool ProgressOnTerminal = false;   // standard error is a terminal: the line is redrawn, else one line at a time
};

// One answer of a question on the terminal: what it says and the key that gives it.
struct TChoice {
    std::string Caption;
    char Key;
};

class CConsoleUser : public CUserInteraction {
public:
    explicit CConsoleUser(const TConsoleSettings& settings) : settings_(settings) {}

    // Bytes of the run done and in all, for the speed and time shown.
    std::function<void(std::uint64_t& done, std::uint64_t& total)> WorkSource;

    // Every message line as it is written, with the encrypted file being
    // processed then (empty before the first); for --json.
    std::function<void(const std::string& item, const std::string& text)> OnMessage;
    // Each encrypted file as its processing starts; for --json.
    std::function<void(const std::string& item)> OnItemStarted;
    // The progress view tells which encrypted file is being processed.
    void ItemStarted(const std::string& path) {
        currentItem_ = path;
        if (OnItemStarted) OnItemStarted(path);
    }

    // The run ended by the user: an Abort answer or a signal.
    bool Aborted() const { return aborted_; }
    // Ends the run at the next file (or the next question) because the batch
    // cannot succeed: `line` is said now, `reason` is for logs.
    void StopRun(const std::string& line, const std::string& reason);
    // Why the run was stopped early ("" when it was not).
    const std::string& StopReason() const { return stopReason_; }
    bool SawObsoleteFile() const { return obsolete_; }
    // Writes one message line on standard error (after clearing the progress line).
    void Error(const std::string& text);
    void ClearProgressLine();

    // Reads the passphrase when the session asks for it: true with the key
    // filled; false when none was given. Unset: the session gets none.
    std::function<bool(CKey& key)> ReadKey;

    std::unique_ptr<CProgressView> CreateProgress() override;
    bool StopRequested() override;
    bool RequestKey(CKey& key) override;
    TOsErrorAnswer AskOsError(const std::string& path, int code) override;
    TWrongKeyAnswer AskWrongKey(const std::string& path) override;
    TQuestionAnswer AskOverwrite(int operation, const std::string& path) override;
    void ShowMessageBox(const TNotice& notice, TMessageIcon icon) override;
    TQuestionAnswer AskNewerVersion(const std::string& path, int major, int minor) override;
    void ShowObsoleteVersion(const std::string& path, int major, int minor) override;

    // Used by the progress line.
    void DrawProgress(const std::string& line);
    const TConsoleSettings& Settings() const { return settings_; }

private:
    // Error, with the message's encrypted file (or other path) for OnMessage.
    void Say(const std::string& item, const std::string& text);
    // Shows the choices and waits for one of their keys (as typed: 's' skips
    // this file, 'S' every file); -1 when input ends or Ctrl-C is pressed.
    int Choose(const std::vector<TChoice>& choices);
    // Yes / Yes to all / No / No to all / Abort; an "all" answer is kept in `forAll`.
    TQuestionAnswer AskYesNo(std::optional<TQuestionAnswer>& forAll);

    TConsoleSettings settings_;
    bool aborted_ = false;
    std::string stopReason_;
    bool obsolete_ = false;
    bool lineShown_ = false;
    std::string currentItem_;
    // The "all" answers given so far: each holds for the rest of the run.
    std::optional<TQuestionAnswer> overwriteForAll_;
    std::optional<TQuestionAnswer> newerForAll_;
    bool skipAllOsErrors_ = false;
    std::optional<TWrongKeyAnswer> wrongKeyForAll_;
};

}  // namespace kv::cli

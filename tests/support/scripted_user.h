#pragma once
// The user seam for tests: answers come from queues filled by the test, and
// every question, message and progress call is written to Log as one line
// ("os-error <path> <code>", "message error: <text>", "percent 42", ...).
// A question with no answer queued fails the test and answers Abort.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/user_interaction.h"

namespace kv::test {

class CScriptedUser : public CUserInteraction {
public:
    std::deque<TOsErrorAnswer> OsErrorAnswers;
    std::deque<TWrongKeyAnswer> WrongKeyAnswers;
    std::deque<TQuestionAnswer> OverwriteAnswers;
    std::deque<TQuestionAnswer> NewerVersionAnswers;
    // Passphrase requests take these in order (nullopt: the user gives none;
    // "": the answer is yes but the key stays empty);
    // once they are used up, Passphrase answers every request (unset: none given).
    std::deque<std::optional<std::string>> PassphraseAnswers;
    std::optional<std::string> Passphrase;

    std::vector<std::string> Log;
    std::vector<int> Percents;     // every SetPercent, in order
    int StopChecks = 0;            // StopRequested calls
    bool CancelConfirmed = false;  // the progress window's abort flag
    bool Closing = false;          // the application is terminating
    int ProgressWindows = 0;       // progress windows alive now

    // The Log lines that start with `prefix`.
    std::vector<std::string> Lines(const std::string& prefix) const;

    std::unique_ptr<CProgressView> CreateProgress() override;
    bool StopRequested() override {
        ++StopChecks;
        return Closing;
    }
    // Logged as "key requested".
    bool RequestKey(CKey& key) override;
    TOsErrorAnswer AskOsError(const std::string& path, int code) override;
    TWrongKeyAnswer AskWrongKey(const std::string& path) override;
    TQuestionAnswer AskOverwrite(int operation, const std::string& path) override;
    // Logged with the text as the console words it.
    void ShowMessageBox(const TNotice& notice, TMessageIcon icon) override;
    TQuestionAnswer AskNewerVersion(const std::string& path, int major, int minor) override;
    void ShowObsoleteVersion(const std::string& path, int major, int minor) override;
    // Logged as "shell created|deleted|folder <path>" or "shell renamed <from> -> <to>".
    void FileSystemChanged(TFileChange change, const std::string& path, const std::string& newPath) override;
};

}  // namespace kv::test

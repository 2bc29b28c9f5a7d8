#pragma once
// The user seam for tests: answers come from queues filled by the test, and
// every question, message and progress call is written to Log as one line
// ("os-error <path> <code>", "message error: <text>", "percent 42", ...).
// A question with no answer queued fails the test and answers Abort.
#include <deque>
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

    std::vector<std::string> Log;
    std::vector<int> Percents;     // every SetPercent, in order
    int Pumps = 0;
    bool CancelConfirmed = false;  // the progress window's abort flag
    bool Closing = false;          // the application is terminating
    int ProgressWindows = 0;       // progress windows alive now

    // The Log lines that start with `prefix`.
    std::vector<std::string> Lines(const std::string& prefix) const;

    std::unique_ptr<CProgressView> CreateProgress(const TDialogPlacement& placement) override;
    void PumpMessages() override { ++Pumps; }
    bool Terminating() override { return Closing; }
    TOsErrorAnswer AskOsError(const TDialogPlacement& placement, const std::string& path, int code) override;
    TWrongKeyAnswer AskWrongKey(const TDialogPlacement& placement, const std::string& path) override;
    TQuestionAnswer AskOverwrite(const TDialogPlacement& placement, int operation, const std::string& path) override;
    void ShowMessageBox(const std::string& text, TMessageIcon icon) override;
    TQuestionAnswer AskNewerVersion(const TDialogPlacement& placement, const std::string& path, int major,
                                    int minor) override;
    void ShowObsoleteVersion(const TDialogPlacement& placement, const std::string& path, int major, int minor) override;
    // Logged as "shell created|deleted|folder <path>" or "shell renamed <from> -> <to>".
    void NotifyShell(TShellChange change, const std::string& path, const std::string& newPath) override;
};

}  // namespace kv::test

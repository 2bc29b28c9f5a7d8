/*
 * Plays the user's part in a run without any window. Each question first writes its line to Log,
 * then takes the front answer of its own queue through Next, so Log shows the order of events even
 * when no answer was left. CreateProgress hands out a view that holds no record of its own: it
 * writes into the same Log, Percents and ProgressWindows of the user that made it, which must
 * therefore outlive the view.
 */
#include "tests/support/scripted_user.h"

#include <gtest/gtest.h>

#include "crypto/use/key.h"

namespace kv::test {

namespace {

const char* StateName(TProgressState state) {
    switch (state) {
        case TProgressState::Preparing: return "preparing";
        case TProgressState::Normal: return "normal";
        case TProgressState::Error: return "error";
        case TProgressState::Paused: return "paused";
    }
    return "?";
}

class CScriptedProgress : public CProgressView {
public:
    // The constructor and destructor keep ProgressWindows equal to the number of living views, so
    // a test can tell whether a view was released.
    explicit CScriptedProgress(CScriptedUser& user) : user_(user) { ++user_.ProgressWindows; }
    ~CScriptedProgress() override {
        --user_.ProgressWindows;
        user_.Log.push_back("progress destroyed");
    }
    void SetAction(int action) override { user_.Log.push_back("progress action " + std::to_string(action)); }
    void ShowPreparing() override { user_.Log.push_back("progress preparing"); }
    void SetItemCount(int count) override { user_.Log.push_back("progress items " + std::to_string(count)); }
    void ShowAlgorithms(const std::vector<std::string>& names) override {
        std::string line = "progress algorithms";
        for (const auto& name : names) line += " " + name;
        user_.Log.push_back(line);
    }
    void ShowPath(const std::string& path) override { user_.Log.push_back("progress path " + path); }
    // Kept twice: as numbers in Percents for checks of range or order, and in Log to place it
    // among the other events.
    void SetPercent(int percent) override {
        user_.Percents.push_back(percent);
        user_.Log.push_back("percent " + std::to_string(percent));
    }
    TProgressState State() const override { return state_; }
    // State() gives back only what was last set here. ShowPreparing writes a line but leaves the
    // state alone.
    void SetState(TProgressState state) override {
        state_ = state;
        user_.Log.push_back(std::string("state ") + StateName(state));
    }
    // Read afresh on every call, so a test can raise CancelConfirmed in the middle of a run.
    bool AbortRequested() const override { return user_.CancelConfirmed; }

private:
    CScriptedUser& user_;
    TProgressState state_ = TProgressState::Preparing;
};

// Takes one answer off the queue. An empty queue marks the test as failed but still returns the
// fallback, so the code under test can run to its end instead of waiting or crashing.
template <class T>
T Next(std::deque<T>& answers, T fallback, const std::string& question) {
    if (answers.empty()) {
        ADD_FAILURE() << "no answer scripted for: " << question;
        return fallback;
    }
    T answer = answers.front();
    answers.pop_front();
    return answer;
}

}  // namespace

std::vector<std::string> CScriptedUser::Lines(const std::string& prefix) const {
    std::vector<std::string> found;
    // A line shorter than the prefix does not match, and an empty prefix returns the whole Log.
    for (const auto& line : Log)
        if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
    return found;
}

std::unique_ptr<CProgressView> CScriptedUser::CreateProgress() {
    Log.push_back("progress created");
    return std::make_unique<CScriptedProgress>(*this);
}

bool CScriptedUser::RequestKey(CKey& key) {
    Log.push_back("key requested");
    // Starts from a copy of the standing Passphrase, which is never used up. A queued entry
    // replaces it even when that entry is nullopt, so one refusal can be scripted ahead of later
    // consent.
    std::optional<std::string> answer = Passphrase;
    if (!PassphraseAnswers.empty()) {
        answer = PassphraseAnswers.front();
        PassphraseAnswers.pop_front();
    }
    if (!answer) return false;
    if (!answer->empty()) key.SetKey(answer->c_str());  // "": says yes but leaves the key empty
    return true;
}

TOsErrorAnswer CScriptedUser::AskOsError(const std::string& path, int code) {
    // The same text serves as the Log line and as the name of the question in the failure message,
    // so an unexpected question can be found in Log.
    const std::string line = "os-error " + path + " " + std::to_string(code);
    Log.push_back(line);
    return Next(OsErrorAnswers, TOsErrorAnswer::Abort, line);
}

TWrongKeyAnswer CScriptedUser::AskWrongKey(const std::string& path) {
    const std::string line = "wrong-key " + path;
    Log.push_back(line);
    return Next(WrongKeyAnswers, TWrongKeyAnswer::Abort, line);
}

TQuestionAnswer CScriptedUser::AskOverwrite(int operation, const std::string& path) {
    const std::string line = "overwrite " + std::to_string(operation) + " " + path;
    Log.push_back(line);
    return Next(OverwriteAnswers, TQuestionAnswer::Abort, line);
}

void CScriptedUser::ShowMessageBox(const TNotice& notice, TMessageIcon icon) {
    Log.push_back(std::string(icon == TMessageIcon::Error ? "message error: " : "message warning: ") +
                  NoticeText(notice));
}

TQuestionAnswer CScriptedUser::AskNewerVersion(const std::string& path, int major, int minor) {
    const std::string line = "newer " + path + " " + std::to_string(major) + "." + std::to_string(minor);
    Log.push_back(line);
    return Next(NewerVersionAnswers, TQuestionAnswer::Abort, line);
}

void CScriptedUser::ShowObsoleteVersion(const std::string& path, int major, int minor) {
    Log.push_back("obsolete " + path + " " + std::to_string(major) + "." + std::to_string(minor));
}

void CScriptedUser::FileSystemChanged(TFileChange change, const std::string& path, const std::string& newPath) {
    switch (change) {
        case TFileChange::FileCreated: Log.push_back("shell created " + path); break;
        case TFileChange::FileDeleted: Log.push_back("shell deleted " + path); break;
        case TFileChange::Renamed: Log.push_back("shell renamed " + path + " -> " + newPath); break;
        case TFileChange::FolderCreated: Log.push_back("shell folder " + path); break;
    }
}

}  // namespace kv::test

#pragma once
// The page's side of the user seam for one attempt on one file. The Worker
// cannot wait for the page while the module runs (no shared memory from
// file://), so a question ends the attempt: the answer the page already has
// is given, otherwise the question is noted, the file is skipped and the page
// asks its user and starts a new attempt with the answer. Messages and
// progress go to the page as they come.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/user_interaction.h"

namespace kv::web {

// What the page already answered about one file (bit flags of DecryptAttempt's `answers`).
enum : int {
    kAnswerNewerYes = 1,  // decrypt a file of a newer version
};

// What the page hears while an attempt runs: messages and the percent of the file.
class CPageEvents {
public:
    virtual ~CPageEvents() = default;
    virtual void Message(const std::string& text) = 0;
    virtual void Percent(int percent) = 0;
};

class CPageUser : public CUserInteraction {
public:
    CPageUser(CPageEvents& events, int answers) : events_(events), answers_(answers) {}

    // The questions this attempt could not answer.
    bool AskedWrongKey() const { return askedWrongKey_; }
    bool AskedNewer() const { return askedNewer_; }
    bool SawObsolete() const { return sawObsolete_; }

    std::unique_ptr<CProgressView> CreateProgress() override;
    // Cancel ends the Worker itself: the session is never asked to stop.
    bool StopRequested() override { return false; }
    // The passphrase comes with the attempt; a session that still needs one gets none.
    bool RequestKey(CKey&) override { return false; }
    TOsErrorAnswer AskOsError(const std::string& path, int code) override;
    TWrongKeyAnswer AskWrongKey(const std::string& path) override;
    TQuestionAnswer AskOverwrite(int operation, const std::string& path) override;
    void ShowMessageBox(const TNotice& notice, TMessageIcon icon) override;
    TQuestionAnswer AskNewerVersion(const std::string& path, int major, int minor) override;
    void ShowObsoleteVersion(const std::string& path, int major, int minor) override;

private:
    CPageEvents& events_;
    int answers_;
    bool askedWrongKey_ = false;
    bool askedNewer_ = false;
    bool sawObsolete_ = false;
};

}  // namespace kv::web

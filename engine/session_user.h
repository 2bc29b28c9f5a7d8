#pragma once
// What a session asks of the user and shows them, with its progress: owns the
// progress display, the work counters behind its percent and the throttle of
// its reports, and goes through the user seam for every question and
// message. While an error is asked about the progress shows its error state,
// while a question is asked it shows paused; an Abort answer, a confirmed
// Cancel or a closing application become EUserAbort.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/file_outcome.h"
#include "engine/notice.h"
#include "engine/progress_tracking.h"
#include "engine/user_interaction.h"

namespace kv {

class CClock;
class CKey;

class CSessionUser {
public:
    CSessionUser(CUserInteraction& user, CClock& clock);
    CSessionUser(const CSessionUser&) = delete;
    CSessionUser& operator=(const CSessionUser&) = delete;

    // --- progress -------------------------------------------------------------
    // A run starts: no display, no work counted, the throttle starts now.
    void StartRun();
    // Creates and shows the progress display when `wanted` and there is none.
    void EnsureProgress(bool wanted);
    // Puts the progress display in its preparing state, once per display.
    void ShowPreparing();
    void DestroyProgress();
    // The progress display, while there is one.
    CProgressView* Progress() const { return progress_.get(); }
    // Reports the percent done to the progress display when it changed or
    // 200 ms after the last report, then CheckAbort. Nothing without a display.
    void UpdateProgress();
    // EUserAbort when the progress display's Cancel was confirmed or the
    // user's side asks the session to stop (the application is closing).
    void CheckAbort();

    // --- the work counters (bytes) ---------------------------------------------
    void AddWork(std::uint64_t size) { workLeft_ += size; }
    void TakeWork(std::uint64_t size) { workLeft_ -= size; }
    // Back to an earlier count, when a file's work is done again or given up.
    void RestoreWorkLeft(std::uint64_t left) { workLeft_ = left; }
    // What is left now becomes the whole (at least 1 byte).
    void FixWorkTotal() { workTotal_ = workLeft_ == 0 ? 1 : workLeft_; }
    std::uint64_t WorkLeft() const { return workLeft_; }
    std::uint64_t WorkTotal() const { return workTotal_; }

    // --- questions and messages -----------------------------------------------
    // Asks for the passphrase into `key` (progress paused meanwhile).
    // EUserAbort when the user gives none or the key is still empty afterwards.
    void RequestKey(CKey& key);
    // Retry or Skip; EUserAbort on Abort.
    TOsErrorAnswer AskOsError(const std::string& path, int code);
    // ReenterKey, Skip or Repair; EUserAbort on Abort.
    TWrongKeyAnswer AskWrongKey(const std::string& path);
    TQuestionAnswer AskOverwrite(int operation, const std::string& path);
    void ShowMessageBox(const TNotice& notice, TMessageIcon icon);

    // --- the file in work ---------------------------------------------------------
    // A new file is in work: no message shown for it yet.
    void StartItem() {
        firstItemMessage_.clear();
        firstReason_ = TFileReason::None;
        firstReasonCode_ = 0;
    }
    // The first message shown since StartItem (its outcome's reason); empty: none.
    const std::string& FirstItemMessage() const { return firstItemMessage_; }
    // Records why the file in work is not decrypted, unless a cause was met before.
    void NoteReason(TFileReason reason, int systemCode = 0);
    TFileReason FirstReason() const { return firstReason_; }
    int FirstReasonCode() const { return firstReasonCode_; }

private:
    CUserInteraction& user_;
    CClock& clock_;
    std::unique_ptr<CProgressView> progress_;
    bool preparingShown_ = false;
    TProgressTracking tracking_;
    std::uint64_t workLeft_ = 0;
    std::uint64_t workTotal_ = 1;  // never 0 while processing
    std::string firstItemMessage_;
    TFileReason firstReason_ = TFileReason::None;
    int firstReasonCode_ = 0;
};

}  // namespace kv

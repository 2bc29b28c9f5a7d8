/*
 * Turns byte counts into throttled progress reports and the user's answers into results or an
 * EUserAbort. AddWork must have counted the run's files before FixWorkTotal freezes the total;
 * UpdateProgress then derives the percent from both counters. Questions hold a scoped progress
 * state while they are open. The first cause noted for a file stays until StartItem clears it, so
 * later messages cannot hide it.
 */
#include "engine/session_user.h"

#include "base/errors.h"
#include "crypto/use/key.h"
#include "engine/scoped_progress_state.h"
#include "engine/session_command.h"
#include "platform/clock.h"

namespace kv {

namespace {

// The cause a table message stands for; None for one that is not a cause.
TFileReason ReasonOfNotice(const TNotice& notice) {
    // None is harmless to pass on, since NoteReason ignores it.
    if (!notice.Id) return TFileReason::None;
    switch (*notice.Id) {
        case IDS_UNSAFE_STORED_NAME: return TFileReason::UnsafeName;
        case IDS_NO_TEMPORARY_NAME: return TFileReason::NoTemporaryName;
        case IDS_OUTPUT_IS_SOURCE:
        case IDS_OUTPUT_IS_INPUT:
        case IDS_OUTPUT_WRITTEN_THIS_RUN: return TFileReason::OutputConflict;
        case IDS_FILE_REPLACED: return TFileReason::FileReplaced;
        case IDS_SOURCE_NOT_DELETED:
        case IDS_SOURCE_REPLACED: return TFileReason::NotDeleted;
        default: return TFileReason::None;
    }
}

}  // namespace

CSessionUser::CSessionUser(CUserInteraction& user, CClock& clock) : user_(user), clock_(clock) {}

// With LastPercent at 0 and the tick set to now, a first 0% waits out the 200 ms, while 1% is
// reported at once.
void CSessionUser::StartRun() {
    workLeft_ = 0;
    workTotal_ = 1;
    tracking_.LastPercent = 0;
    tracking_.StartTick = clock_.TickCount();
    DestroyProgress();
}

void CSessionUser::EnsureProgress(bool wanted) {
    if (progress_ || !wanted) return;
    // CreateProgress may give null, so every later use tests the pointer.
    progress_ = user_.CreateProgress();
    preparingShown_ = false;
    if (progress_) progress_->SetAction(kOperationDecrypt);
}

void CSessionUser::ShowPreparing() {
    if (!progress_ || preparingShown_) return;
    progress_->ShowPreparing();
    preparingShown_ = true;
}

void CSessionUser::DestroyProgress() {
    progress_.reset();
    preparingShown_ = false;
}

void CSessionUser::UpdateProgress() {
    if (!progress_) return;
    const int percent = ProgressPercent(workLeft_, workTotal_);
    // A throttled call also skips CheckAbort. With 500 of 2000 bytes left the percent is 75; asked
    // again 50 ms later at 75, it returns here.
    if (!tracking_.TakeReport(percent, clock_.TickCount())) return;
    progress_->SetPercent(percent);
    CheckAbort();
}

void CSessionUser::CheckAbort() {
    // The user's side first: a desktop handles its pending messages there,
    // and one of them may be the confirmed Cancel.
    const bool stop = user_.StopRequested();
    if (stop || (progress_ && progress_->AbortRequested())) throw EUserAbort();
}

void CSessionUser::RequestKey(CKey& key) {
    bool given = false;
    {
        TScopedProgressState paused(progress_.get(), TProgressState::Paused);
        given = user_.RequestKey(key);
    }
    // An empty key counts as a refusal even when the user's side reports success.
    if (!given || key.Length() == 0) throw EUserAbort();
}

TOsErrorAnswer CSessionUser::AskOsError(const std::string& path, int code) {
    TScopedProgressState error(progress_.get(), TProgressState::Error);
    const TOsErrorAnswer answer = user_.AskOsError(path, code);
    if (answer != TOsErrorAnswer::Retry && answer != TOsErrorAnswer::Skip) throw EUserAbort();
    // Only Skip leaves a cause: one noted on Retry would stick even if the next attempt succeeded.
    if (answer == TOsErrorAnswer::Skip) NoteReason(TFileReason::SystemError, code);
    return answer;
}

TWrongKeyAnswer CSessionUser::AskWrongKey(const std::string& path) {
    TScopedProgressState error(progress_.get(), TProgressState::Error);
    const TWrongKeyAnswer answer = user_.AskWrongKey(path);
    switch (answer) {
        case TWrongKeyAnswer::ReenterKey:
        case TWrongKeyAnswer::Skip:
        case TWrongKeyAnswer::Repair: NoteReason(TFileReason::WrongKey); return answer;
        default: throw EUserAbort();
    }
}

TQuestionAnswer CSessionUser::AskOverwrite(int operation, const std::string& path) {
    TScopedProgressState paused(progress_.get(), TProgressState::Paused);
    const TQuestionAnswer answer = user_.AskOverwrite(operation, path);
    if (answer == TQuestionAnswer::No) NoteReason(TFileReason::OutputExists);
    return answer;
}

void CSessionUser::ShowMessageBox(const TNotice& notice, TMessageIcon icon) {
    if (firstItemMessage_.empty()) firstItemMessage_ = NoticeText(notice);
    // Text and cause are kept apart: a first message that maps to None supplies the text, and a
    // later one can still supply the cause.
    NoteReason(ReasonOfNotice(notice));
    user_.ShowMessageBox(notice, icon);
}

void CSessionUser::NoteReason(TFileReason reason, int systemCode) {
    // Reason and code are stored together: after SystemError with code 5, a later OutputExists
    // changes neither.
    if (firstReason_ != TFileReason::None || reason == TFileReason::None) return;
    firstReason_ = reason;
    firstReasonCode_ = systemCode;
}

}  // namespace kv

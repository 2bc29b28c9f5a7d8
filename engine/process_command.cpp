#include "engine/process_command.h"

#include "base/errors.h"
#include "crypto/cipher.h"
#include "crypto/random.h"
#include "engine/scoped_progress_state.h"
#include "platform/clock.h"

namespace kv {

TProcessCommand::TProcessCommand(const TSessionCommand& command, TOptions& options, const TSessionServices& services)
    : Command(&command), Options(&options), services_(services) {
    TempNameRandom = std::make_unique<TRandom_LFSR>(std::string(), 0, nullptr);
    TempNameRandom->Seed(nullptr, -1);
}

TProcessCommand::~TProcessCommand() {
    DestroyProgress();
    ReleaseChain();
}

void TProcessCommand::RequestKey() {
    bool given = false;
    {
        TScopedProgressState paused(Progress.get(), TProgressState::Paused);
        given = services_.User.RequestKey(Options->Key);
    }
    if (!given || Options->Key.Length() == 0) throw EUserAbort();
}

void TProcessCommand::CheckAbort() {
    // The user's side first: a desktop handles its pending messages there,
    // and one of them may be the confirmed Cancel.
    const bool stop = services_.User.StopRequested();
    if (stop || (Progress && Progress->AbortRequested())) throw EUserAbort();
}

void TProcessCommand::UpdateProgress() {
    if (!Progress) return;
    const int percent = ProgressPercent(WorkLeft, WorkTotal);
    if (!ProgressTracking.TakeReport(percent, services_.Clock.TickCount())) return;
    Progress->SetPercent(percent);
    CheckAbort();
}

void TProcessCommand::EnsureProgress() {
    if (Progress || !Options->ShowProgress) return;
    Progress = services_.User.CreateProgress();
    preparingShown_ = false;
    if (Progress) Progress->SetAction(kOperationDecrypt);
}

void TProcessCommand::ShowPreparing() {
    if (!Progress || preparingShown_) return;
    Progress->ShowPreparing();
    preparingShown_ = true;
}

void TProcessCommand::DestroyProgress() {
    Progress.reset();
    preparingShown_ = false;
}

}  // namespace kv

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
    if (!OnRequestKey) throw EUserAbort();
    {
        TScopedProgressState paused(Progress.get(), kTaskbarPaused);
        OnRequestKey(Options->Key);
    }
    if (Options->Key.Length() == 0) throw EUserAbort();
}

void TProcessCommand::CheckAbort() {
    services_.User.PumpMessages();
    if ((Progress && Progress->AbortRequested()) || services_.User.Terminating()) throw EUserAbort();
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
    TDialogPlacement placement = DialogOwner();
    Progress = services_.User.CreateProgress(placement);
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

TDialogPlacement TProcessCommand::DialogOwner() const {
    TDialogPlacement placement;
    placement.Progress = Progress.get();
    placement.ParentWindow = Command->ParentWindow;
    placement.ParentRect = Command->ParentRect;
    return placement;
}

}  // namespace kv

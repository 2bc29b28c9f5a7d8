#include "engine/process_command.h"

#include "base/errors.h"
#include "crypto/random.h"
#include "engine/header_reader.h"
#include "engine/reading_services.h"
#include "engine/scoped_progress_state.h"
#include "platform/clock.h"

namespace kv {

// Reading a container goes through the session's own questions, retry loop
// and progress, with the session's dialog placement.
class TProcessCommand::CReadingAdapter : public CReadingServices {
public:
    explicit CReadingAdapter(TProcessCommand& session) : session_(session) {}

    bool Retrying(const std::string& path, CFileCallRef call) override {
        return session_.Retrying(path, call);
    }
    TQuestionAnswer AskNewerVersion(const std::string& path, int major, int minor) override {
        return session_.services_.User.AskNewerVersion(path, major, minor);
    }
    void ShowObsoleteVersion(const std::string& path, int major, int minor) override {
        session_.services_.User.ShowObsoleteVersion(path, major, minor);
    }
    void ShowMessageBox(const TNotice& notice, TMessageIcon icon) override { session_.ShowMessageBox(notice, icon); }
    void TakeWork(std::uint64_t count) override { session_.TakeWork(count); }
    void UpdateProgress() override { session_.UpdateProgress(); }

private:
    TProcessCommand& session_;
};

TProcessCommand::TProcessCommand(const TSessionCommand& command, TOptions& options, const TSessionServices& services)
    : Command(&command), Options(&options), services_(services) {
    TempNameRandom = std::make_unique<TRandom_LFSR>(std::string(), 0, nullptr);
    TempNameRandom->Seed(nullptr, -1);
    reading_ = std::make_unique<CReadingAdapter>(*this);
    headerReader_ = std::make_unique<CHeaderReader>(*reading_);
}

TProcessCommand::~TProcessCommand() { DestroyProgress(); }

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

/*
 * Builds the session and connects it to the code that reads containers. The adapter passes file
 * calls, questions, messages and progress on to the session, so the reader needs to know only
 * CReadingServices. For version problems it also notes the reason with the session's user object.
 */
#include "engine/process_command.h"

#include "crypto/random.h"
#include "engine/header_reader.h"
#include "engine/reading_services.h"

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
        const TQuestionAnswer answer = session_.services_.User.AskNewerVersion(path, major, minor);
        // Only a refusal is noted, because after Yes or YesToAll the file goes on being read.
        if (answer == TQuestionAnswer::No) session_.user_.NoteReason(TFileReason::NewerVersion);
        return answer;
    }
    void ShowObsoleteVersion(const std::string& path, int major, int minor) override {
        session_.user_.NoteReason(TFileReason::ObsoleteVersion);
        session_.services_.User.ShowObsoleteVersion(path, major, minor);
    }
    void ShowMessageBox(const TNotice& notice, TMessageIcon icon) override {
        session_.user_.ShowMessageBox(notice, icon);
    }
    void TakeWork(std::uint64_t count) override { session_.user_.TakeWork(count); }
    void UpdateProgress() override { session_.user_.UpdateProgress(); }

private:
    TProcessCommand& session_;
};

// Command, options and services are held by pointer or reference, not copied, so they must outlive
// the session.
TProcessCommand::TProcessCommand(const TSessionCommand& command, TOptions& options, const TSessionServices& services)
    : Command(&command), Options(&options), services_(services), user_(services.User, services.Clock) {
    TempNameRandom = std::make_unique<TRandom_LFSR>(std::string(), 0, nullptr);
    TempNameRandom->Seed(nullptr, -1);
    reading_ = std::make_unique<CReadingAdapter>(*this);
    // The reader keeps a reference to the adapter, so the adapter is created first; being declared
    // first, it is also destroyed after the reader.
    headerReader_ = std::make_unique<CHeaderReader>(*reading_);
}

// Defined here because the unique_ptr members need complete types to delete, and the class header
// only forward-declares some of them.
TProcessCommand::~TProcessCommand() = default;

}  // namespace kv

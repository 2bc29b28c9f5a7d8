// The session's side of decoding a body: its file calls, work accounting and
// progress feed the payload decoder, and the decoder's outcome becomes the
// KeyFailed flag or an "Invalid file" message.
#include "base/errors.h"
#include "engine/process_command.h"
#include "payload/body_channel.h"
#include "payload/body_decoder.h"

namespace kv {

namespace {

class CSessionBodyChannel : public CBodyChannel {
public:
    CSessionBodyChannel(TProcessCommand& session, CFile& source, CFile& target)
        : session_(session), source_(source), target_(target) {}

    bool Read(void* buffer, std::uint32_t count, std::uint32_t& done) override {
        return session_.ReadBlock(source_, buffer, done, count);
    }
    bool Write(const void* data, std::uint32_t count) override { return session_.WriteBlock(target_, data, count); }
    void Consumed(std::uint32_t count) override { session_.TakeWork(count); }
    void Progress() override { session_.UpdateProgress(); }

private:
    TProcessCommand& session_;
    CFile& source_;
    CFile& target_;
};

}  // namespace

bool TProcessCommand::DecodeBody(CFile& source, CFile& target, bool compressed, std::uint64_t contentLength,
                                 std::string& storedName) {
    if (!Cipher) throw CLogicError("A body cannot be decoded without a cipher chain.");
    TBodySettings settings;
    settings.Compressed = compressed;
    settings.CompressionLevel = Options->CompressionLevel;
    settings.NameStored = DecryptHelper.NameStored;
    settings.RepairMode = DecryptHelper.RepairMode;
    settings.ContentLength = contentLength;

    CSessionBodyChannel channel(*this, source, target);
    const TBodyOutcome outcome = DecodePayload(*Cipher, channel, settings, storedName);
    if (outcome == TBodyOutcome::Ok) return true;
    if (outcome == TBodyOutcome::KeyFailed || (compressed && InvalidFileCode(outcome) != 0)) {
        DecryptHelper.KeyFailed = true;
    } else if (const int code = InvalidFileCode(outcome)) {
        ShowMessageBox(FixedNotice("[E:" + std::to_string(code) + "] Invalid file %s", {CurrentPath}),
                       TMessageIcon::Error);
    }
    return false;
}

}  // namespace kv

/*
 * Runs one body decode: builds the cipher chain, copies values from the header and the request
 * into decoder settings, and hands DecodePayload a channel to the two files. The channel sends
 * reads and writes through the services' Retrying under the name to be shown, and passes on
 * progress. DecodeBody then reduces the decoder's outcome to three results.
 */
#include "engine/body_decoding.h"

#include "engine/cipher_chain.h"
#include "payload/body_channel.h"
#include "payload/body_decoder.h"

namespace kv {

namespace {

// Reads name the container, writes the output as the user knows it (its
// temporary name means nothing to them).
class CRetryingBodyChannel : public CBodyChannel {
public:
    CRetryingBodyChannel(CReadingServices& services, const std::string& path, const std::string& outputPath,
                         CFile& source, CFile& target)
        : services_(services), path_(path), outputPath_(outputPath), source_(source), target_(target) {}

    bool Read(void* buffer, std::uint32_t count, std::uint32_t& done) override {
        return services_.Retrying(path_, [&] { return source_.Read(buffer, count, done); });
    }
    bool Write(const void* data, std::uint32_t count) override {
        return services_.Retrying(outputPath_, [&] { return target_.Write(data, count); });
    }
    void Consumed(std::uint32_t count) override { services_.TakeWork(count); }
    void Progress() override { services_.UpdateProgress(); }

private:
    // References only: the objects and both path strings must outlive the channel, which exists
    // for one DecodeBody call.
    CReadingServices& services_;
    const std::string& path_;
    const std::string& outputPath_;
    CFile& source_;
    CFile& target_;
};

}  // namespace

TBodyResult DecodeBody(CReadingServices& services, const CKey& key, CFile& source, CFile& target,
                       const std::string& path, const TFileHeader& header, const TBodyRequest& request,
                       std::string& storedName) {
    const TCipherChain chain = CreateChain(key, header.Algorithms, header.IV);
    TBodySettings settings;
    settings.Compressed = header.Compressed;
    settings.CompressionLevel = request.CompressionLevel;
    settings.NameStored = header.NameStored;
    settings.RepairMode = request.RepairMode;
    settings.ContentLength = header.ContentLength;

    // Both branches are const std::string lvalues, so the channel's reference binds to the
    // caller's string; a branch yielding a temporary would leave it dangling.
    CRetryingBodyChannel channel(services, path, request.OutputPath.empty() ? path : request.OutputPath, source, target);
    const TBodyOutcome outcome = DecodePayload(*chain, channel, settings, storedName);
    if (outcome == TBodyOutcome::Ok) return TBodyResult::Decoded;
    const int invalidCode = InvalidFileCode(outcome);
    // A compressed body's trailer fault ends here without a message, and the caller can ask for
    // the passphrase again; for a stored body the code is shown below and the result is Failed.
    if (outcome == TBodyOutcome::KeyFailed || (header.Compressed && invalidCode != 0)) return TBodyResult::KeyFailed;
    if (invalidCode != 0)
        services.ShowMessageBox(FixedNotice("[E:" + std::to_string(invalidCode) + "] Invalid file %s", {path}),
                                TMessageIcon::Error);
    return TBodyResult::Failed;
}

}  // namespace kv

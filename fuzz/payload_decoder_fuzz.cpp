// The body decoder with the fixed passphrase over mutated bodies. The first
// byte chooses the settings (compressed, name stored, repair mode, and
// whether the rest is the body as stored or the stream to encrypt first, so
// that mutations also reach the decoder behind a successful decryption);
// the second and third give the header's content length.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "base/errors.h"
#include "crypto/cipher.h"
#include "crypto/use/algorithms.h"
#include "crypto/use/key.h"
#include "fuzz/fuzz_support.h"
#include "payload/body_channel.h"
#include "payload/body_decoder.h"
#include "tests/support/chain_encoder.h"

namespace {

const std::uint8_t kIV[16] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};

class CChannel : public kv::CBodyChannel {
public:
    explicit CChannel(const std::string& body) : body_(body) {}
    bool Read(void* buffer, std::uint32_t count, std::uint32_t& done) override {
        done = static_cast<std::uint32_t>(std::min<std::size_t>(count, body_.size() - position_));
        std::memcpy(buffer, body_.data() + position_, done);
        position_ += done;
        return true;
    }
    bool Write(const void*, std::uint32_t count) override {
        written += count;
        return true;
    }
    void Consumed(std::uint32_t) override {}
    void Progress() override {}
    std::uint64_t written = 0;

private:
    const std::string& body_;
    std::size_t position_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kv;
    fuzz::CInput input(data, size);
    const std::uint8_t flags = input.Byte();
    TBodySettings settings;
    settings.Compressed = (flags & 1) != 0;
    settings.NameStored = (flags & 2) != 0;
    settings.RepairMode = (flags & 4) != 0;
    const bool encryptFirst = (flags & 8) != 0;
    static const char* const kChains[] = {"B", "R", "BRTG", "GT"};
    const std::string initials = kChains[(flags >> 4) & 3];
    settings.ContentLength = input.Byte();
    settings.ContentLength |= static_cast<std::uint64_t>(input.Byte()) << 8;
    std::string body = input.Rest();
    if (encryptFirst && !body.empty()) {
        std::vector<std::uint8_t> bytes(body.begin(), body.end());
        test::EncryptBody(fuzz::kPassphrase, initials, kIV, bytes);
        body.assign(bytes.begin(), bytes.end());
    }
    static CKey key;
    static bool keyed = false;
    if (!keyed) key.SetKey(fuzz::kPassphrase), keyed = true;
    STRINGS names;
    SetAlgorithmsList(initials, names);
    std::unique_ptr<TCipher> chain(CreateCipher(key, names, kIV));
    CChannel channel(body);
    std::string storedName;
    const TBodyOutcome outcome = DecodePayload(*chain, channel, settings, storedName);
    // The target holds CONTENT only: never more than the header says.
    if (channel.written > settings.ContentLength) std::abort();
    if (outcome == TBodyOutcome::Ok && !settings.RepairMode && channel.written != settings.ContentLength) std::abort();
    chain->Protect();
    return 0;
}

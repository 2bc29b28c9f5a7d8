/*
 * Turns a passphrase and a string of initials into a list of CBC ciphers and runs buffers through
 * it in place. The keys are derived once, one cipher is made per initial and kept in naming order,
 * and encryption walks that list backwards. EncryptBody does the same for a single buffer with a
 * temporary encryptor.
 */
#include "tests/support/chain_encoder.h"

#include <memory>
#include <stdexcept>

#include "crypto/cipher.h"
#include "crypto/use/algorithms.h"
#include "crypto/use/key.h"

namespace kv::test {

CBodyEncryptor::CBodyEncryptor(const std::string& passphrase, const std::string& initials, const std::uint8_t iv[16]) {
    CKey key;
    key.SetKey(passphrase.c_str());
    std::vector<std::vector<std::uint8_t>> keys;
    DeriveAlgorithmKeys(key, keys);

    std::vector<bool> used(kAlgorithmCount, false);
    for (std::size_t j = 0; j < initials.size(); ++j) {
        const int index = FindAlgorithmByInitial(initials[j]);
        if (index < 0) throw std::invalid_argument("unknown initial");
        auto cipher = std::unique_ptr<TCipher>(CreateCipherByIndex(index));
        cipher->Mode = cmCBC;
        // A copy, so zeroing it for a repeated initial leaves the derived key alone: in "BB" the
        // first cipher gets the derived key, the second zeros of the same length.
        std::vector<std::uint8_t> k = keys[static_cast<std::size_t>(index)];
        if (used[static_cast<std::size_t>(index)]) k.assign(k.size(), 0);
        used[static_cast<std::size_t>(index)] = true;
        cipher->Init(k.data(), static_cast<int>(k.size()), j == 0 ? iv : nullptr);
        ciphers_.push_back(std::move(cipher));
    }
}

// Defined here because the header only forward-declares TCipher, and unique_ptr needs the whole
// type to delete it.
CBodyEncryptor::~CBodyEncryptor() = default;

void CBodyEncryptor::Encrypt(std::uint8_t* data, std::size_t size) {
    for (auto it = ciphers_.rbegin(); it != ciphers_.rend(); ++it)
        (*it)->EncodeBuffer(data, data, static_cast<int>(size));
}

void EncryptBody(const std::string& passphrase, const std::string& initials, const std::uint8_t iv[16],
                 std::vector<std::uint8_t>& data) {
    CBodyEncryptor(passphrase, initials, iv).Encrypt(data.data(), data.size());
}

std::vector<std::string> AllAlgorithmStrings() {
    std::vector<std::string> all;
    std::vector<std::string> level = {""};
    // Each round extends the strings of the round before, so shorter ones come first: 4, 16, 64,
    // then 256.
    for (int length = 1; length <= kMaxChainLength; ++length) {
        std::vector<std::string> next;
        for (const auto& prefix : level)
            for (const AlgorithmInfo& algorithm : kAlgorithms) next.push_back(prefix + algorithm.Initial);
        all.insert(all.end(), next.begin(), next.end());
        level = std::move(next);
    }
    return all;
}

}  // namespace kv::test

#pragma once
// CRC-32 of IEEE 802.3 and zlib: reflected, polynomial 0xEDB88320.
#include <cstddef>
#include <cstdint>

#include "crypto/hash.h"

namespace kv {

// Advances the reflected CRC-32 register `crc` over `size` bytes at `data` and
// returns it. No initial or final inversion happens here: callers wanting the
// usual CRC-32 start from 0xFFFFFFFF and complement the result, and may split
// the data anywhere (CRC32(CRC32(c, a), b) equals CRC32(c, a + b)). size 0
// returns crc unchanged and does not read `data`. No allocation. It runs over
// every decrypted byte, so it folds with the carry-less multiply instruction
// where the CPU has it (chosen once, at start-up) and otherwise runs zlib's
// crc32, which beats our table code there; all give the same results.
std::uint32_t CRC32(std::uint32_t crc, const void* data, std::size_t size);

// The portable form of CRC32: 16 bytes per step (slicing-by-16, 16 KiB of
// tables). For tests and benchmarks, and for the folding code's short ends.
std::uint32_t CRC32Portable(std::uint32_t crc, const void* data, std::size_t size);

// CRC32 through zlib's crc32 (same contract): the choice on CPUs without the
// carry-less multiply.
std::uint32_t CRC32Zlib(std::uint32_t crc, const void* data, std::size_t size);

// Which form CRC32 runs on this CPU: "carry-less multiply" or "zlib".
const char* CRC32Method();

// The payload checksum as a hash object: Init sets the register to 0xFFFFFFFF,
// Calc advances it, Done complements it; the digest is the 4 bytes of the
// final value in little-endian order (CRC-32 of "123456789" = 0xCBF43926 gives
// the bytes 26 39 F4 CB). No length padding, so any split of the input gives
// the same digest.
class THash_CRC32 : public THash {
public:
    static constexpr const char* kClassName = "THash_CRC32";
    static constexpr int kDigestSize = 4;

    THash_CRC32() = default;
    ~THash_CRC32() override;

    const char* ClassName() const override { return kClassName; }
    static const std::uint8_t* TestVector();
    static bool SelfTest() { return HashSelfTest<THash_CRC32>(); }

    void Init() override;
    void Calc(const void* data, int size) override;
    void Done() override;
    const std::uint8_t* DigestKey() const override { return digest_; }
    int DigestKeySize() const override { return kDigestSize; }

private:
    std::uint32_t value_ = 0xFFFFFFFFu;
    std::uint8_t digest_[kDigestSize] = {};
};

}  // namespace kv

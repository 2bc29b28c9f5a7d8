#pragma once
// The pseudo-random generator behind temporary file names, and the time seed
// and byte scrambler it shares with the cipher framework. Nothing
// cryptographic depends on it: its output never reaches a key, an IV or a
// file's contents.
#include <cstdint>
#include <string>

#include "crypto/protection.h"

namespace kv {

// Seconds-of-day in milliseconds (UTC) XOR both halves of a high-resolution counter.
std::uint32_t RndTimeSeed();

// For each byte x: seed = ((seed ^ x in its low byte) * 134775813 + 1) mod 2^32;
// the byte becomes the top 8 bits of the new seed. Returns the final seed.
std::uint32_t RndXORBuffer(std::uint32_t seed, void* buffer, int size);

class TRandom : public TProtection {
public:
    explicit TRandom(std::string name = {}, TProtection* protection = nullptr)
        : TProtection(protection), Name(std::move(name)) {}

    // size > 0: seed from the bytes; size < 0: seed from the clock; 0: reset.
    virtual void Seed(const void* data, int size) = 0;
    // Fills dest from its last byte towards its first.
    virtual void Buffer(void* dest, int size) = 0;
    // A number in [0, range); 0 when range <= 0 (nothing is drawn then).
    virtual int MyInt(int range);

    std::uint32_t SeedValue = 0;
    std::string Name;
    int Produced = 0;
    int SizeBits = -1;
    static constexpr std::uint32_t BaseSeed = 0x5A17C3E9u;
};

// A byte-wise Galois linear feedback register: 128 bits by default, over the
// primitive polynomial x^128 + x^7 + x^2 + x + 1, so every non-zero state runs
// through the full period 2^128 - 1.
class TRandom_LFSR : public TRandom {
public:
    // bits <= 0 selects 128.
    explicit TRandom_LFSR(std::string name = {}, int bits = 0, TProtection* protection = nullptr);
    ~TRandom_LFSR() override;

    void SetSize(int bits);
    void Seed(const void* data, int size) override;
    void Buffer(void* dest, int size) override;

private:
    std::uint8_t register_[256] = {};
    int position_ = 0;
    int lastIndex_ = 15;
    std::uint16_t feedback_[256] = {};
};

}  // namespace kv

/*
 * Supplies a clock-based seed, an in-place byte scrambler and a pseudo-random generator built on a
 * 16-byte circular shift register. Seed fills and scrambles the register, Buffer steps it once per
 * output byte, and MyInt reduces four such bytes to a range. An all-zero register yields only
 * zeros, so Seed has to run before Buffer.
 */
#include "crypto/random.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "base/wipe_memory.h"

namespace kv {

std::uint32_t RndTimeSeed() {
    using namespace std::chrono;
    const auto now = system_clock::now().time_since_epoch();
    const auto msOfDay = static_cast<std::uint32_t>(duration_cast<milliseconds>(now).count() % 86400000);
    const auto counter = static_cast<std::uint64_t>(high_resolution_clock::now().time_since_epoch().count());
    return msOfDay ^ static_cast<std::uint32_t>(counter) ^ static_cast<std::uint32_t>(counter >> 32);
}

std::uint32_t RndXORBuffer(std::uint32_t seed, void* buffer, int size) {
    auto* p = static_cast<std::uint8_t*>(buffer);
    for (int i = 0; i < size; ++i) {
        // Each byte feeds into the seed for the next, so order matters. With seed 0 and byte 1 the
        // new seed is 0x08088406, and the byte becomes 0x08.
        seed = ((seed ^ p[i]) * 134775813u + 1u);
        p[i] = static_cast<std::uint8_t>(seed >> 24);
    }
    return seed;
}

int TRandom::MyInt(int range) {
    if (range <= 0) return 0;
    std::uint8_t bytes[4];
    Buffer(bytes, 4);
    const auto r = static_cast<std::int32_t>(std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
                                             std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24);
    Produced += 4;
    if (r == 0) return 0;
    // Widened to 64 bits because the magnitude of the lowest 32-bit value does not fit an int. For
    // example, r = -7 with range 5 gives 2.
    const std::int64_t magnitude = std::llabs(static_cast<long long>(r));
    return static_cast<int>(magnitude % range);
}

TRandom_LFSR::TRandom_LFSR(std::string name, int bits, TProtection* protection)
    : TRandom(std::move(name), protection) {
    SetSize(bits);
}

TRandom_LFSR::~TRandom_LFSR() {
    Seed(nullptr, 0);
    SecureZero(register_, sizeof register_);
}

void TRandom_LFSR::SetSize(int bits) {
    // One register size is offered; every request maps to it.
    (void)bits;
    SizeBits = 128;
    lastIndex_ = SizeBits / 8 - 1;
    // The bits shifted out of the top byte re-enter as b * (x^7 + x^2 + x + 1):
    // a carry-less product of at most 15 bits.
    for (unsigned b = 0; b < 256; ++b) {
        unsigned v = 0;
        for (unsigned tap : {7u, 2u, 1u, 0u})
            v ^= b << tap;
        // For example, b = 3 gives 0x180 ^ 0x0C ^ 0x06 ^ 0x03 = 0x189; Buffer uses the low and
        // high bytes separately.
        feedback_[b] = static_cast<std::uint16_t>(v);
    }
    position_ = 0;
}

void TRandom_LFSR::Seed(const void* data, int size) {
    position_ = 0;
    const int length = SizeBits / 8;
    if (size > 0 && data != nullptr) {
        std::memset(register_, 0, sizeof register_);
        const auto* p = static_cast<const std::uint8_t*>(data);
        // Seed data longer than 16 bytes wraps around and is added modulo 256, so byte 16 lands on
        // byte 0.
        for (int i = 0; i < size; ++i) register_[i % length] = std::uint8_t(register_[i % length] + p[i]);
    } else if (size < 0) {
        // The old register contents are scrambled rather than cleared, so earlier state carries
        // into the new one.
        RndXORBuffer(RndTimeSeed() + static_cast<std::uint32_t>(Produced) + 1u, register_, 256);
    } else {
        std::memset(register_, 0, sizeof register_);
    }
    RndXORBuffer(BaseSeed, register_, 256);
}

void TRandom_LFSR::Buffer(void* dest, int size) {
    auto* out = static_cast<std::uint8_t*>(dest);
    for (int i = size - 1; i >= 0; --i) {
        const std::uint8_t top = register_[position_];
        out[i] = top;
        const std::uint16_t fb = feedback_[top];
        register_[position_] = static_cast<std::uint8_t>(fb);
        // Moving position_ replaces shifting the whole register. The low feedback byte takes the
        // slot just read, and the high byte is XORed into the slot before it, wrapping from 0 to
        // lastIndex_.
        const int before = position_ == 0 ? lastIndex_ : position_ - 1;
        register_[before] ^= static_cast<std::uint8_t>(fb >> 8);
        position_ = position_ == lastIndex_ ? 0 : position_ + 1;
    }
    if (size > 0) Produced += size;
}

}  // namespace kv

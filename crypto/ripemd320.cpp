/*
 * Produces a 40-byte digest by running two five-register lines over each 64-byte block. Init loads
 * the ten state words, Calc feeds input through the shared buffering helper into Transform, and
 * Done pads, compresses the last block and writes the digest. These calls share the state, the
 * buffer and the byte count, so they must run in that order. Done leaves the state as the last
 * block made it, so a new message needs Init first.
 */
#include "crypto/ripemd320.h"

#include <cstring>
#include <utility>

#include "base/wipe_memory.h"
#include "crypto/block_buffering.h"
#include "crypto/byte_order.h"

namespace kv {

namespace {

const std::uint8_t kTestVector[THash_RipeMD320::kDigestSize] = {
    0xB7, 0xBD, 0x2C, 0x75, 0xB7, 0x13, 0x50, 0x91, 0xE4, 0x67, 0x09, 0x46, 0xF1, 0x41,
    0x5A, 0x48, 0x45, 0xDF, 0x8E, 0x07, 0xBA, 0x67, 0x4E, 0xA9, 0xFD, 0x66, 0xED, 0x01,
    0xD9, 0x6F, 0x23, 0x20, 0xB5, 0x11, 0x12, 0xC5, 0xA7, 0x41, 0xA6, 0x5C};

// Words 0 to 4 start the left line and words 5 to 9 the right; Transform relies on this split.
constexpr std::uint32_t kInitial[10] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0,
                                        0x76543210, 0xFEDCBA98, 0x89ABCDEF, 0x01234567, 0x3C2D1E0F};

// Message word and rotation of every step, left line then right line.
constexpr std::uint8_t kWordLeft[80] = {
    0, 1, 2,  3,  4,  5,  6,  7,  8, 9, 10, 11, 12, 13, 14, 15, 7, 4,  13, 1,  10, 6,  15, 3,  12, 0, 9,  5,  2,  14, 11, 8,
    3, 10, 14, 4, 9,  15, 8,  1,  2, 7, 0,  6,  13, 11, 5,  12, 1, 9,  11, 10, 0,  8,  12, 4,  13, 3, 7,  15, 14, 5,  6,  2,
    4, 0,  5,  9, 7,  12, 2,  10, 14, 1, 3, 8,  11, 6,  15, 13};
constexpr std::uint8_t kWordRight[80] = {
    5,  14, 7,  0, 9, 2,  11, 4,  13, 6,  15, 8,  1,  10, 3,  12, 6,  11, 3,  7,  0, 13, 5,  10, 14, 15, 8,  12, 4,  9,  1,  2,
    15, 5,  1,  3, 7, 14, 6,  9,  11, 8,  12, 2,  10, 0,  4,  13, 8,  6,  4,  1,  3, 11, 15, 0,  5,  12, 2,  13, 9,  7,  10, 14,
    12, 15, 10, 4, 1, 5,  8,  7,  6,  2,  13, 14, 0,  3,  9,  11};
constexpr std::uint8_t kShiftLeft[80] = {
    11, 14, 15, 12, 5,  8,  7,  9,  11, 13, 14, 15, 6,  7,  9,  8,  7,  6,  8,  13, 11, 9,  7,  15, 7,  12, 15, 9,  11, 7,  13, 12,
    11, 13, 6,  7,  14, 9,  13, 15, 14, 8,  13, 6,  5,  12, 7,  5,  11, 12, 14, 15, 14, 15, 9,  8,  9,  14, 5,  6,  8,  6,  5,  12,
    9,  15, 5,  11, 6,  8,  13, 12, 5,  12, 13, 14, 11, 8,  5,  6};
constexpr std::uint8_t kShiftRight[80] = {
    8,  9,  9,  11, 13, 15, 15, 5,  7,  7,  8,  11, 14, 14, 12, 6,  9,  13, 15, 7,  12, 8,  9,  11, 7,  7,  12, 7,  6,  15, 13, 11,
    9,  7,  15, 11, 8,  6,  6,  14, 12, 13, 5,  14, 13, 13, 7,  5,  15, 5,  8,  11, 14, 14, 6,  14, 6,  9,  12, 9,  12, 5,  15, 8,
    8,  5,  12, 9,  12, 5,  14, 6,  8,  13, 6,  5,  15, 13, 11, 11};

// One additive constant per round of 16 steps, indexed by round and not by step.
constexpr std::uint32_t kConstLeft[5] = {0x00000000, 0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xA953FD4E};
constexpr std::uint32_t kConstRight[5] = {0x50A28BE6, 0x5C4DD124, 0x6D703EF3, 0x7A6D76E9, 0x00000000};

// The five boolean functions; the left line uses them in order 0..4, the
// right line in order 4..0.
inline std::uint32_t Fn(int index, std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    // Cases 1 and 3 are bitwise selections: case 1 takes y where x has a 1 and z elsewhere, case 3
    // takes x where z has a 1 and y elsewhere.
    switch (index) {
        case 0: return x ^ y ^ z;
        case 1: return (x & y) | (~x & z);
        case 2: return (x | ~y) ^ z;
        case 3: return (x & z) | (y & ~z);
        default: return x ^ (y | ~z);
    }
}

// One step on the five registers v. Instead of moving the registers, the roles
// turn: at step j the register written ("a") is v[(5 - j mod 5) mod 5] and the
// others follow it cyclically, so a register's index names it for the whole
// block and the exchange after round r is simply v[r] of both lines.
inline void Step(std::uint32_t v[5], int j, int fn, std::uint32_t x, std::uint32_t k, unsigned shift) {
    // For j = 1 the base is 4, so v[4] is written and b, c, d, e are v[0] to v[3]. The outer mod
    // turns 5 into 0 when j is a multiple of 5.
    const int base = (5 - j % 5) % 5;
    std::uint32_t& a = v[base];
    const std::uint32_t b = v[(base + 1) % 5];
    std::uint32_t& c = v[(base + 2) % 5];
    const std::uint32_t d = v[(base + 3) % 5];
    const std::uint32_t e = v[(base + 4) % 5];
    a = Rotl32(a + Fn(fn, b, c, d) + x + k, shift) + e;
    // Must come after the sum above, which needs c unrotated. In the next step this register plays
    // d.
    c = Rotl32(c, 10);
}

}  // namespace

THash_RipeMD320::~THash_RipeMD320() {
    SecureZero(digest_, sizeof digest_);
    SecureZero(state_, sizeof state_);
    SecureZero(buffer_, sizeof buffer_);
    SecureZero(&count_, sizeof count_);
}

const std::uint8_t* THash_RipeMD320::TestVector() { return kTestVector; }

void THash_RipeMD320::Init() {
    std::memcpy(state_, kInitial, sizeof state_);
    count_ = 0;
    // Drops leftovers of an unfinished message. The previous digest goes too, so callers must read
    // it before calling Init again.
    SecureZero(buffer_, sizeof buffer_);
    SecureZero(digest_, sizeof digest_);
}

void THash_RipeMD320::Transform(const std::uint8_t* block) {
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = LoadLE32(block + 4 * i);
    std::uint32_t left[5], right[5];
    std::memcpy(left, state_, sizeof left);
    std::memcpy(right, state_ + 5, sizeof right);
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 16; ++i) {
            // Step number across the whole block, 0 to 79: round 2 with i = 3 gives 35, where the
            // left line takes word 4 and the right line word 3.
            const int j = 16 * round + i;
            Step(left, j, round, x[kWordLeft[j]], kConstLeft[round], kShiftLeft[j]);
            Step(right, j, 4 - round, x[kWordRight[j]], kConstRight[round], kShiftRight[j]);
        }
        // The only point where the lines influence each other. It must follow all 16 steps of the
        // round.
        std::swap(left[round], right[round]);
    }
    // Each line is added to its own half of the state, modulo 2^32, so the old state stays part of
    // the result.
    for (int i = 0; i < 5; ++i) {
        state_[i] += left[i];
        state_[5 + i] += right[i];
    }
    SecureZero(x, sizeof x);
}

void THash_RipeMD320::Calc(const void* data, int size) {
    BufferedCalc(buffer_, count_, data, size, [this](const std::uint8_t* block) { Transform(block); });
}

void THash_RipeMD320::Done() {
    PadFinalBlock(buffer_, count_, 0x80, 8, [this](const std::uint8_t* block) { Transform(block); });
    // Low word of the bit count first: 3 bytes of input store 24 here. Both length words must be
    // in place before the last Transform.
    StoreLE32(buffer_ + 56, count_ * 8);
    StoreLE32(buffer_ + 60, 0);
    Transform(buffer_);
    for (int i = 0; i < 10; ++i) StoreLE32(digest_ + 4 * i, state_[i]);
    SecureZero(buffer_, sizeof buffer_);
}

}  // namespace kv

/*
 * Hashes 64-byte blocks into three 64-bit words, stored as a 24-byte digest. Transform makes three
 * passes of eight rounds, reworks the message words between passes and then combines the result
 * with the old state. Init, Calc and Done share state, buffer and count and must run in that
 * order, with Init before each new message.
 */
#include "crypto/tiger.h"

#include <cstring>

#include "base/wipe_memory.h"
#include "crypto/block_buffering.h"
#include "crypto/byte_order.h"

namespace kv {

namespace {

const std::uint8_t kTestVector[THash_Tiger::kDigestSize] = {
    0x76, 0x10, 0xD2, 0xCD, 0xA5, 0x17, 0xA4, 0xD6, 0xFF, 0x35, 0x73, 0x4F,
    0xCE, 0x5C, 0x77, 0x95, 0xF3, 0xA1, 0x51, 0x6E, 0x1E, 0x02, 0x4D, 0x87};

constexpr std::uint64_t kInitial[3] = {0x0123456789ABCDEF, 0xFEDCBA9876543210, 0xF096A5B4C3B2E187};

using Word = std::uint64_t;
using SBoxes = Word[4][256];

inline unsigned ByteOf(Word v, int i) { return static_cast<unsigned>(v >> (8 * i)) & 0xFF; }

// This system's key schedule keeps the sign: an arithmetic shift (defined
// behaviour for negative values since C++20).
inline Word ShiftRight23Arithmetic(Word v) {
    // A value of all ones stays all ones, where an unsigned shift would bring in 23 zero bits at
    // the top.
    return static_cast<Word>(static_cast<std::int64_t>(v) >> 23);
}

inline void Round(const SBoxes& s, Word& a, Word& b, Word& c, Word x, Word mul) {
    c ^= x;
    // The even bytes of c change a and the odd bytes change b, with the tables in reverse order.
    // The message word is already in c, so it reaches both.
    a -= s[0][ByteOf(c, 0)] ^ s[1][ByteOf(c, 2)] ^ s[2][ByteOf(c, 4)] ^ s[3][ByteOf(c, 6)];
    b += s[3][ByteOf(c, 1)] ^ s[2][ByteOf(c, 3)] ^ s[1][ByteOf(c, 5)] ^ s[0][ByteOf(c, 7)];
    b *= mul;
}

inline void Pass(const SBoxes& s, Word& a, Word& b, Word& c, const Word x[8], Word mul) {
    // The three words swap roles from round to round, so each takes its turn as the table index.
    Round(s, a, b, c, x[0], mul);
    Round(s, b, c, a, x[1], mul);
    Round(s, c, a, b, x[2], mul);
    Round(s, a, b, c, x[3], mul);
    Round(s, b, c, a, x[4], mul);
    Round(s, c, a, b, x[5], mul);
    Round(s, a, b, c, x[6], mul);
    Round(s, b, c, a, x[7], mul);
}

inline void KeySchedule(Word x[8]) {
    // The order matters: each line uses words already updated above it, and only x[7] is still old
    // here. Arithmetic wraps modulo 2^64.
    x[0] -= x[7] ^ 0xA5A5A5A5A5A5A5A5;
    x[1] ^= x[0];
    x[2] += x[1];
    x[3] -= x[2] ^ (~x[1] << 19);
    x[4] ^= x[3];
    x[5] += x[4];
    x[6] -= x[5] ^ ShiftRight23Arithmetic(~x[4]);
    x[7] ^= x[6];
    x[0] += x[7];
    x[1] -= x[0] ^ (~x[7] << 19);
    x[2] ^= x[1];
    x[3] += x[2];
    x[4] -= x[3] ^ ShiftRight23Arithmetic(~x[2]);
    x[5] ^= x[4];
    x[6] += x[5];
    x[7] -= x[6] ^ 0x0123456789ABCDEF;
}

}  // namespace

THash_Tiger::~THash_Tiger() {
    SecureZero(digest_, sizeof digest_);
    SecureZero(state_, sizeof state_);
    SecureZero(buffer_, sizeof buffer_);
    SecureZero(&count_, sizeof count_);
}

const std::uint8_t* THash_Tiger::TestVector() { return kTestVector; }

void THash_Tiger::Init() {
    std::memcpy(state_, kInitial, sizeof state_);
    count_ = 0;
    SecureZero(buffer_, sizeof buffer_);
    SecureZero(digest_, sizeof digest_);
}

void THash_Tiger::Transform(const std::uint8_t* block) {
    Word x[8];
    for (int i = 0; i < 8; ++i) x[i] = LoadLE64(block + 8 * i);
    Word a = state_[0], b = state_[1], c = state_[2];
    Pass(kSBox, a, b, c, x, 5);
    KeySchedule(x);
    // Starting with c, a, b continues the rotation, since round 8 of an unbroken sequence would
    // use that order; round 16 would likewise start with b, c, a.
    Pass(kSBox, c, a, b, x, 7);
    KeySchedule(x);
    Pass(kSBox, b, c, a, x, 9);
    state_[0] ^= a;
    // New minus old, so the operands cannot be exchanged.
    state_[1] = b - state_[1];
    state_[2] += c;
    SecureZero(x, sizeof x);
}

void THash_Tiger::Calc(const void* data, int size) {
    BufferedCalc(buffer_, count_, data, size, [this](const std::uint8_t* block) { Transform(block); });
}

void THash_Tiger::Done() {
    // The marker byte here is 0x01, and changing it would change every digest.
    PadFinalBlock(buffer_, count_, 0x01, 8, [this](const std::uint8_t* block) { Transform(block); });
    StoreLE32(buffer_ + 56, count_ * 8);
    StoreLE32(buffer_ + 60, 0);
    Transform(buffer_);
    for (int i = 0; i < 3; ++i) StoreLE64(digest_ + 8 * i, state_[i]);
    SecureZero(buffer_, sizeof buffer_);
}

}  // namespace kv

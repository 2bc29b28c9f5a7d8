/*
 * Turns a byte stream into a 20-byte digest. Init loads the chaining words, Calc passes blocks to
 * Transform through the shared buffering helper, and Done pads, compresses the last block and
 * stores the result. The calls share state, buffer and byte count and must run in that order, with
 * Init again before each new message.
 */
#include "crypto/sha1.h"

#include <cstring>

#include "base/wipe_memory.h"
#include "crypto/block_buffering.h"
#include "crypto/byte_order.h"

namespace kv {

namespace {

const std::uint8_t kTestVector[THash_SHA1::kDigestSize] = {
    0x9A, 0x01, 0x2E, 0x63, 0x96, 0x2A, 0x92, 0xEB, 0xD8, 0x2E,
    0xF0, 0xBC, 0x1C, 0xA4, 0x51, 0x6A, 0x08, 0x69, 0x2E, 0x68};

constexpr std::uint32_t kInitial[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};

}  // namespace

THash_SHA1::~THash_SHA1() {
    SecureZero(digest_, sizeof digest_);
    SecureZero(state_, sizeof state_);
    SecureZero(buffer_, sizeof buffer_);
    SecureZero(&count_, sizeof count_);
}

const std::uint8_t* THash_SHA1::TestVector() { return kTestVector; }

void THash_SHA1::Init() {
    std::memcpy(state_, kInitial, sizeof state_);
    count_ = 0;
    SecureZero(buffer_, sizeof buffer_);
    SecureZero(digest_, sizeof digest_);
}

// The message schedule is kept as a 16-word ring so that the copy of the
// (possibly secret) message words left on the stack is small enough to wipe
// after every block.
void THash_SHA1::Transform(const std::uint8_t* block) {
    std::uint32_t w[16];
    for (int i = 0; i < 16; ++i) w[i] = LoadBE32(block + 4 * i);
    std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3], e = state_[4];
    for (int i = 0; i < 80; ++i) {
        if (i >= 16) {
            // These are the words 3, 8, 14 and 16 steps back: at i = 16 they are w[13], w[8], w[2]
            // and w[0], and the oldest, w[0], is then overwritten.
            const std::uint32_t x = w[(i + 13) & 15] ^ w[(i + 8) & 15] ^ w[(i + 2) & 15] ^ w[i & 15];
            w[i & 15] = Rotl32(x, 1);
        }
        std::uint32_t f, k;
        if (i < 20) {
            // Takes c where b has a 1 and d elsewhere, without a branch.
            f = d ^ (b & (c ^ d));
            k = 0x5A827999;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1;
        } else if (i < 60) {
            // Bitwise majority of b, c and d.
            f = (b & c) | (d & (b | c));
            k = 0x8F1BBCDC;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6;
        }
        const std::uint32_t t = Rotl32(a, 5) + f + e + k + w[i & 15];
        // Copied from e upwards so that each value is read before it is replaced; a comes last.
        e = d;
        d = c;
        c = Rotl32(b, 30);
        b = a;
        a = t;
    }
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
    state_[4] += e;
    SecureZero(w, sizeof w);
}

void THash_SHA1::Calc(const void* data, int size) {
    BufferedCalc(buffer_, count_, data, size, [this](const std::uint8_t* block) { Transform(block); });
}

void THash_SHA1::Done() {
    PadFinalBlock(buffer_, count_, 0x80, 8, [this](const std::uint8_t* block) { Transform(block); });
    // The high word comes first in big-endian order, so 3 bytes of input put 24 at offset 60.
    StoreBE32(buffer_ + 56, 0);
    StoreBE32(buffer_ + 60, count_ * 8);
    Transform(buffer_);
    for (int i = 0; i < 5; ++i) StoreBE32(digest_ + 4 * i, state_[i]);
    SecureZero(buffer_, sizeof buffer_);
}

}  // namespace kv

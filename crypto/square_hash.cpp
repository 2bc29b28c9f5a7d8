#include "crypto/square_hash.h"

#include <cstring>

#include "base/wipe_memory.h"
#include "crypto/block_buffering.h"
#include "crypto/byte_order.h"

namespace kv {

namespace {

const std::uint8_t kTestVector[THash_Square::kDigestSize] = {
    0x80, 0x8F, 0x35, 0xEA, 0x00, 0xA7, 0x77, 0x33, 0x37, 0xCE, 0x55, 0x98, 0x26, 0xDD, 0xB3, 0x24};

// MD4's initial values.
constexpr std::uint32_t kInitial[4] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};

constexpr std::uint8_t kSBox[256] = {
    177, 206, 195, 149, 90,  173, 231, 2,   77,  68,  251, 145, 12,  135, 161, 80,
    203, 103, 84,  221, 70,  143, 225, 78,  240, 253, 252, 235, 249, 196, 26,  110,
    94,  245, 204, 141, 28,  86,  67,  254, 7,   97,  248, 117, 89,  255, 3,   34,
    138, 209, 19,  238, 136, 0,   14,  52,  21,  128, 148, 227, 237, 181, 83,  35,
    75,  71,  23,  167, 144, 53,  171, 216, 184, 223, 79,  87,  154, 146, 219, 27,
    60,  200, 153, 4,   142, 224, 215, 125, 133, 187, 64,  44,  58,  69,  241, 66,
    101, 32,  65,  24,  114, 37,  147, 112, 54,  5,   242, 11,  163, 121, 236, 8,
    39,  49,  50,  182, 124, 176, 10,  115, 91,  123, 183, 129, 210, 13,  106, 38,
    158, 88,  156, 131, 116, 179, 172, 48,  122, 105, 119, 15,  174, 33,  222, 208,
    46,  151, 16,  164, 152, 168, 212, 104, 45,  98,  41,  109, 22,  73,  118, 199,
    232, 193, 150, 55,  229, 202, 244, 233, 99,  18,  194, 166, 20,  188, 211, 40,
    175, 47,  230, 36,  82,  198, 160, 9,   189, 140, 207, 93,  17,  95,  1,   197,
    159, 61,  162, 155, 201, 59,  190, 81,  25,  31,  63,  92,  178, 239, 74,  205,
    191, 186, 111, 100, 217, 243, 62,  180, 170, 220, 213, 6,   192, 126, 246, 102,
    108, 132, 113, 56,  185, 29,  127, 157, 72,  139, 42,  218, 165, 51,  130, 57,
    214, 120, 134, 250, 228, 43,  169, 30,  137, 96,  107, 234, 85,  76,  247, 226};

constexpr int kRounds = 8;

// Multiplication by x in GF(2^8) modulo x^8 + x^7 + x^6 + x^5 + x^4 + x^2 + 1.
inline std::uint32_t Times2(std::uint32_t b) { return ((b << 1) ^ ((b & 0x80) ? 0xF5u : 0u)) & 0xFF; }

// The linear mixing of one column: output byte j = 2*b[j] ^ 3*b[j+1] ^ b[j+2]
// ^ b[j+3] (indices mod 4, byte 0 least significant), i.e. the products with
// the coefficients (2, 1, 1, 3).
inline std::uint32_t Theta(std::uint32_t w) {
    std::uint32_t b[4], out = 0;
    for (int j = 0; j < 4; ++j) b[j] = (w >> (8 * j)) & 0xFF;
    for (int j = 0; j < 4; ++j) {
        const std::uint32_t b1 = b[(j + 1) & 3];
        const std::uint32_t v = Times2(b[j]) ^ Times2(b1) ^ b1 ^ b[(j + 2) & 3] ^ b[(j + 3) & 3];
        out |= v << (8 * j);
    }
    return out;
}

// Substitution combined with the transposition: byte i of w[j] is the S-box
// image of byte j of s[i].
inline void Substitute(const std::uint32_t s[4], std::uint32_t w[4]) {
    for (int j = 0; j < 4; ++j) {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t(kSBox[(s[i] >> (8 * j)) & 0xFF]) << (8 * i);
        w[j] = v;
    }
}

// Round keys 0..8 as 36 words; the first eight round keys get theta (applied
// only after they have served to compute their successor), the last does not.
void ExpandKey(const std::uint32_t chain[4], std::uint32_t k[4 * (kRounds + 1)]) {
    for (int j = 0; j < 4; ++j) k[j] = chain[j];
    for (int t = 1; t <= kRounds; ++t) {
        std::uint32_t* cur = k + 4 * t;
        std::uint32_t* prev = cur - 4;
        cur[0] = Rotr32(prev[3], 8) ^ prev[0] ^ (1u << (t - 1));
        cur[1] = prev[1] ^ cur[0];
        cur[2] = prev[2] ^ cur[1];
        cur[3] = prev[3] ^ cur[2];
        for (int j = 0; j < 4; ++j) prev[j] = Theta(prev[j]);
    }
}

}  // namespace

void THash_Square::Compress(std::uint32_t chain[4], const std::uint8_t* block, const std::uint8_t* feedForward) {
    std::uint32_t k[4 * (kRounds + 1)];
    ExpandKey(chain, k);
    std::uint32_t s[4], w[4];
    for (int i = 0; i < 4; ++i) s[i] = LoadLE32(block + 4 * i) ^ k[i];
    for (int t = 1; t < kRounds; ++t) {
        Substitute(s, w);
        for (int j = 0; j < 4; ++j) s[j] = Theta(w[j]) ^ k[4 * t + j];
    }
    Substitute(s, w);
    for (int j = 0; j < 4; ++j) chain[j] = w[j] ^ k[4 * kRounds + j] ^ feedForward[j];
    SecureZero(k, sizeof k);
    SecureZero(s, sizeof s);
    SecureZero(w, sizeof w);
}

THash_Square::~THash_Square() {
    SecureZero(digest_, sizeof digest_);
    SecureZero(state_, sizeof state_);
    SecureZero(buffer_, sizeof buffer_);
    SecureZero(&count_, sizeof count_);
}

const std::uint8_t* THash_Square::TestVector() { return kTestVector; }

void THash_Square::Init() {
    std::memcpy(state_, kInitial, sizeof state_);
    count_ = 0;
    SecureZero(buffer_, sizeof buffer_);
    SecureZero(digest_, sizeof digest_);
}

void THash_Square::Calc(const void* data, int size) {
    // Blocks of the caller's data are compressed in place; their feed-forward
    // comes from whatever Buffer holds at that moment.
    BufferedCalc(buffer_, count_, data, size,
                 [this](const std::uint8_t* block) { Compress(state_, block, buffer_); });
}

void THash_Square::Done() {
    // With 8 or more bytes left, the marker's block is compressed on its own
    // and the bit count goes into a second, zeroed block.
    PadFinalBlock(buffer_, count_, 0x80, 8, [this](const std::uint8_t* block) { Compress(state_, block, buffer_); });
    StoreLE32(buffer_ + 8, count_ * 8);
    StoreLE32(buffer_ + 12, 0);
    Compress(state_, buffer_, buffer_);
    SecureZero(buffer_, sizeof buffer_);
    for (int j = 0; j < 4; ++j) StoreLE32(digest_ + 4 * j, state_[j]);
}

}  // namespace kv

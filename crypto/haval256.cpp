/*
 * Computes a 256-bit HAVAL digest with five passes of 32 steps over each 128-byte block. Init
 * loads the starting state, Calc feeds bytes through BufferedCalc, and Done pads, compresses the
 * last block and copies the state to the digest; both reach Transform through a lambda. Transform
 * works on a copy of the state and adds the result back at the end. Init must come before the
 * first Calc, as a newly built object has an all-zero state, and again before the next message,
 * since Done does not reset the state.
 */
#include "crypto/haval256.h"

#include <cstring>

#include "base/wipe_memory.h"
#include "crypto/block_buffering.h"
#include "crypto/byte_order.h"

namespace kv {

namespace {

const std::uint8_t kTestVector[THash_Haval256::kDigestSize] = {
    0xE9, 0x92, 0xC1, 0xFB, 0x79, 0xE9, 0xBA, 0xA8, 0x28, 0x5C, 0x7A, 0x73, 0x0B, 0xEB, 0x0C, 0x7C,
    0xAD, 0xF3, 0xF7, 0xAD, 0x26, 0xD7, 0xEF, 0xE2, 0x1F, 0xF4, 0xBF, 0x67, 0x57, 0x69, 0xD5, 0x9A};

// The initial state and the step constants are consecutive 32-bit words of
// the fraction of pi: words 0..7, then 8..135 for passes 2 to 5.
constexpr std::uint32_t kInitial[8] = {0x243F6A88, 0x85A308D3, 0x13198A2E, 0x03707344,
                                       0xA4093822, 0x299F31D0, 0x082EFA98, 0xEC4E6C89};

constexpr std::uint32_t kConstants[4][32] = {
    {0x452821E6, 0x38D01377, 0xBE5466CF, 0x34E90C6C, 0xC0AC29B7, 0xC97C50DD, 0x3F84D5B5, 0xB5470917,
     0x9216D5D9, 0x8979FB1B, 0xD1310BA6, 0x98DFB5AC, 0x2FFD72DB, 0xD01ADFB7, 0xB8E1AFED, 0x6A267E96,
     0xBA7C9045, 0xF12C7F99, 0x24A19947, 0xB3916CF7, 0x0801F2E2, 0x858EFC16, 0x636920D8, 0x71574E69,
     0xA458FEA3, 0xF4933D7E, 0x0D95748F, 0x728EB658, 0x718BCD58, 0x82154AEE, 0x7B54A41D, 0xC25A59B5},
    {0x9C30D539, 0x2AF26013, 0xC5D1B023, 0x286085F0, 0xCA417918, 0xB8DB38EF, 0x8E79DCB0, 0x603A180E,
     0x6C9E0E8B, 0xB01E8A3E, 0xD71577C1, 0xBD314B27, 0x78AF2FDA, 0x55605C60, 0xE65525F3, 0xAA55AB94,
     0x57489862, 0x63E81440, 0x55CA396A, 0x2AAB10B6, 0xB4CC5C34, 0x1141E8CE, 0xA15486AF, 0x7C72E993,
     0xB3EE1411, 0x636FBC2A, 0x2BA9C55D, 0x741831F6, 0xCE5C3E16, 0x9B87931E, 0xAFD6BA33, 0x6C24CF5C},
    {0x7A325381, 0x28958677, 0x3B8F4898, 0x6B4BB9AF, 0xC4BFE81B, 0x66282193, 0x61D809CC, 0xFB21A991,
     0x487CAC60, 0x5DEC8032, 0xEF845D5D, 0xE98575B1, 0xDC262302, 0xEB651B88, 0x23893E81, 0xD396ACC5,
     0x0F6D6FF3, 0x83F44239, 0x2E0B4482, 0xA4842004, 0x69C8F04A, 0x9E1F9B5E, 0x21C66842, 0xF6E96C9A,
     0x670C9C61, 0xABD388F0, 0x6A51A0D2, 0xD8542F68, 0x960FA728, 0xAB5133A3, 0x6EEF0B6C, 0x137A3BE4},
    {0xBA3BF050, 0x7EFB2A98, 0xA1F1651D, 0x39AF0176, 0x66CA593E, 0x82430E88, 0x8CEE8619, 0x456F9FB4,
     0x7D84A5C3, 0x3B8B5EBE, 0xE06F75D8, 0x85C12073, 0x401A449F, 0x56C16AA6, 0x4ED3AA62, 0x363F7706,
     0x1BFEDF72, 0x429B023D, 0x37D0D724, 0xD00A1248, 0xDB0FEAD3, 0x49F1C09B, 0x075372C9, 0x80991B7B,
     0x25D479D8, 0xF6E8DEF7, 0xE3FE501A, 0xB6794C3B, 0x976CE0BD, 0x04C006BA, 0xC1A94FB6, 0x409F60C4}};

// Message word order of passes 2 to 5 (pass 1 takes the words in order).
constexpr std::uint8_t kOrder[4][32] = {
    {5, 14, 26, 18, 11, 28, 7, 16, 0, 23, 20, 22, 1, 10, 4, 8, 30, 3, 21, 9, 17, 24, 29, 6, 19, 12, 15, 13, 2, 25, 31, 27},
    {19, 9, 4, 20, 28, 17, 8, 22, 29, 14, 25, 12, 24, 30, 16, 26, 31, 15, 7, 3, 1, 0, 18, 27, 13, 6, 21, 10, 23, 11, 5, 2},
    {24, 4, 0, 14, 2, 7, 28, 23, 26, 6, 30, 20, 18, 25, 19, 3, 22, 11, 31, 21, 8, 27, 12, 9, 1, 29, 5, 15, 17, 10, 16, 13},
    {27, 3, 21, 26, 17, 11, 20, 29, 19, 0, 12, 7, 13, 8, 31, 10, 5, 9, 14, 30, 18, 6, 28, 24, 2, 23, 16, 22, 4, 1, 25, 15}};

using Word = std::uint32_t;

// The five boolean functions, parameters named x6..x0 as in the HAVAL paper,
// in forms that need fewer operations than their algebraic normal forms.
inline Word F1(Word x6, Word x5, Word x4, Word x3, Word x2, Word x1, Word x0) {
    return (x1 & (x0 ^ x4)) ^ (x2 & x5) ^ (x3 & x6) ^ x0;
}
inline Word F2(Word x6, Word x5, Word x4, Word x3, Word x2, Word x1, Word x0) {
    // a & ~b equals a ^ (a & b), so x2 & x1 & ~x3 yields both the x1x2 and the x1x2x3 term.
    return (x2 & ((x1 & ~x3) ^ (x4 & x5) ^ x6 ^ x0)) ^ (x4 & (x1 ^ x5)) ^ (x3 & x5) ^ x0;
}
inline Word F3(Word x6, Word x5, Word x4, Word x3, Word x2, Word x1, Word x0) {
    return (x3 & ((x1 & x2) ^ x6 ^ x0)) ^ (x1 & x4) ^ (x2 & x5) ^ x0;
}
inline Word F4(Word x6, Word x5, Word x4, Word x3, Word x2, Word x1, Word x0) {
    return (x4 & ((x5 & ~x2) ^ (x3 & ~x6) ^ x1 ^ x6 ^ x0)) ^ (x3 & ((x1 & x2) ^ x5 ^ x6)) ^ (x2 & x6) ^ x0;
}
inline Word F5(Word x6, Word x5, Word x4, Word x3, Word x2, Word x1, Word x0) {
    // x0 & ~x5 stands for x0 ^ x0x5, so the lone x0 term is already included.
    return (x0 & ((x1 & x2 & x3) ^ ~x5)) ^ (x1 & x4) ^ (x2 & x5) ^ (x3 & x6);
}

// One pass of 32 steps. Step i writes register (7 - i) mod 8 and sees
// register (n - i) mod 8 as x_n, so the eight registers turn without being
// moved. `phi` applies the pass's input permutation for 5-pass HAVAL.
template <class Phi>
inline void Pass(Word t[8], const Word w[32], const std::uint8_t* order, const Word* k, Phi phi) {
    for (int i = 0; i < 32; ++i) {
        // x0 is the newest register and x7 the oldest. Step 0 writes t[7]; step 1 reads it as x0,
        // since -1 & 7 is 7, and writes t[6]. After 32 steps, four full turns, the numbering is
        // back at the start, so the next pass can begin again with i = 0.
        const Word f = phi(t[(6 - i) & 7], t[(5 - i) & 7], t[(4 - i) & 7], t[(3 - i) & 7], t[(2 - i) & 7],
                           t[(1 - i) & 7], t[(0 - i) & 7]);
        Word& x7 = t[(7 - i) & 7];
        // Uses the old x7, which phi never sees, before overwriting it. In pass 1 the null order
        // and k mean words in sequence and no constant; step 0 of pass 2 takes w[5].
        x7 = Rotr32(f, 7) + Rotr32(x7, 11) + w[order ? order[i] : i] + (k ? k[i] : 0);
    }
}

}  // namespace

THash_Haval256::~THash_Haval256() {
    SecureZero(digest_, sizeof digest_);
    SecureZero(state_, sizeof state_);
    SecureZero(buffer_, sizeof buffer_);
    SecureZero(&count_, sizeof count_);
}

const std::uint8_t* THash_Haval256::TestVector() { return kTestVector; }

void THash_Haval256::Init() {
    std::memcpy(state_, kInitial, sizeof state_);
    count_ = 0;
    SecureZero(buffer_, sizeof buffer_);
    SecureZero(digest_, sizeof digest_);
}

void THash_Haval256::Transform(const std::uint8_t* block) {
    Word w[32];
    for (int i = 0; i < 32; ++i) w[i] = LoadLE32(block + 4 * i);
    Word t[8];
    std::memcpy(t, state_, sizeof t);
    // The lambda's names are registers and the argument positions are F1's x6 to x0, so register
    // x6 lands in F1's x0. These permutations belong to the five-pass form; another pass count
    // needs others.
    Pass(t, w, nullptr, nullptr, [](Word x6, Word x5, Word x4, Word x3, Word x2, Word x1, Word x0) {
        return F1(x3, x4, x1, x0, x5, x2, x6);
    });
    Pass(t, w, kOrder[0], kConstants[0], [](Word x6, Word x5, Word x4, Word x3, Word x2, Word x1, Word x0) {
        return F2(x6, x2, x1, x0, x3, x4, x5);
    });
    Pass(t, w, kOrder[1], kConstants[1], [](Word x6, Word x5, Word x4, Word x3, Word x2, Word x1, Word x0) {
        return F3(x2, x6, x0, x4, x3, x1, x5);
    });
    Pass(t, w, kOrder[2], kConstants[2], [](Word x6, Word x5, Word x4, Word x3, Word x2, Word x1, Word x0) {
        return F4(x1, x5, x3, x2, x0, x4, x6);
    });
    Pass(t, w, kOrder[3], kConstants[3], [](Word x6, Word x5, Word x4, Word x3, Word x2, Word x1, Word x0) {
        return F5(x2, x5, x0, x6, x4, x3, x1);
    });
    // With a known block the passes alone could be run backwards; adding the old state prevents
    // that. t[i] lines up with state_[i] because each pass ends on a whole turn.
    for (int i = 0; i < 8; ++i) state_[i] += t[i];
    SecureZero(w, sizeof w);
}

void THash_Haval256::Calc(const void* data, int size) {
    // The block pointer may lead into buffer_ or into the caller's data, so Transform must only
    // read from it.
    BufferedCalc(buffer_, count_, data, size, [this](const std::uint8_t* block) { Transform(block); });
}

void THash_Haval256::Done() {
    constexpr std::uint32_t kTail = 10;  // two parameter bytes and the bit count
    // Up to 117 leftover bytes, the 0x01 byte and the 10-byte tail fit in one block; with 118 or
    // more another block is needed, which is why Transform is passed in.
    PadFinalBlock(buffer_, count_, 0x01, kTail, [this](const std::uint8_t* block) { Transform(block); });
    // 0x29 is version 1 plus 5 passes << 3 (1 + 40), with the low two bits of 256, both zero, on
    // top; 0x40 is 256 >> 2.
    buffer_[118] = 0x29;
    buffer_[119] = 0x40;
    StoreLE32(buffer_ + 120, count_ * 8);
    StoreLE32(buffer_ + 124, 0);
    // The state is final only after this call, so the digest is read below it.
    Transform(buffer_);
    for (int i = 0; i < 8; ++i) StoreLE32(digest_ + 4 * i, state_[i]);
    SecureZero(buffer_, sizeof buffer_);
}

}  // namespace kv

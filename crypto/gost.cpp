/*
 * Encrypts and decrypts 8-byte blocks with a 32-round Feistel network whose S-boxes and 11-bit
 * rotation are folded into four byte-indexed tables at compile time. Init places the key in
 * UserData, and the block methods load the eight subkeys from there, so Init must come before
 * them. Encode and Decode run the same rounds and differ only in subkey order. CBC decoding takes
 * a batch of four through interleaved rounds and any other batch block by block, with the chaining
 * left to DecodeCBC64.
 */
#include "crypto/gost.h"

#include <cstring>

#include "base/wipe_memory.h"
#include "crypto/byte_order.h"
#include "crypto/cbc_lanes.h"

namespace kv {

namespace {

const std::uint8_t kTestVector[32] = {
    0xB3, 0x03, 0xA0, 0x3F, 0xB5, 0x7B, 0x91, 0x4D, 0x97, 0x51, 0x24, 0x40, 0xBD, 0xCF, 0x25, 0x15,
    0x34, 0x05, 0x9C, 0xF8, 0xAB, 0x10, 0x86, 0x9F, 0xF2, 0x80, 0x47, 0x84, 0x47, 0x9B, 0x1A, 0xD1,
};

// id-GostR3411-94-TestParamSet: row i is box K(i+1), applied to bits 4i..4i+3.
constexpr std::uint8_t kSBox[8][16] = {
    {4, 10, 9, 2, 13, 8, 0, 14, 6, 11, 1, 12, 7, 15, 5, 3},
    {14, 11, 4, 12, 6, 13, 15, 10, 2, 3, 8, 1, 0, 7, 5, 9},
    {5, 8, 1, 13, 10, 3, 4, 2, 14, 15, 12, 7, 6, 0, 9, 11},
    {7, 13, 10, 1, 0, 8, 9, 15, 14, 4, 6, 12, 11, 2, 5, 3},
    {6, 12, 7, 1, 5, 15, 13, 8, 4, 10, 9, 14, 0, 3, 11, 2},
    {4, 11, 10, 0, 7, 2, 1, 13, 3, 6, 8, 5, 9, 12, 15, 14},
    {13, 11, 4, 1, 3, 15, 5, 9, 0, 10, 14, 7, 6, 8, 2, 12},
    {1, 15, 13, 0, 5, 7, 10, 4, 9, 2, 3, 14, 6, 11, 8, 12},
};

// T[j][b]: byte j of the 32-bit value (two S-boxes) substituted, put in
// place and rotated left by 11, so f(x) is the XOR of four look-ups.
struct Tables {
    std::uint32_t T[4][256];
};

constexpr Tables Build() {
    Tables t{};
    for (int j = 0; j < 4; ++j) {
        for (int b = 0; b < 256; ++b) {
            // The cast comes before the shift by 8 * j, so for j = 3 a set top bit does not
            // overflow an int. j = 0, b = 0 gives 14 << 4 | 4 = 0xE4, which the rotation turns
            // into 0x72000.
            const std::uint32_t s = std::uint32_t(kSBox[2 * j + 1][b >> 4] << 4 | kSBox[2 * j][b & 15]) << (8 * j);
            t.T[j][b] = (s << 11) | (s >> 21);
        }
    }
    return t;
}

constexpr Tables kTables = Build();

inline std::uint32_t F(std::uint32_t x) {
    return kTables.T[0][x & 0xFF] ^ kTables.T[1][(x >> 8) & 0xFF] ^ kTables.T[2][(x >> 16) & 0xFF] ^
           kTables.T[3][x >> 24];
}

// Two rounds with the subkeys a then b.
inline void TwoRounds(std::uint32_t& n1, std::uint32_t& n2, std::uint32_t a, std::uint32_t b) {
    // The halves swap roles instead of places, so the second line must use the n2 just changed.
    // The sums wrap modulo 2^32, as the cipher requires.
    n2 ^= F(n1 + a);
    n1 ^= F(n2 + b);
}

inline void LoadKey(const std::uint8_t* userData, std::uint32_t (&k)[8]) {
    for (int i = 0; i < 8; ++i) k[i] = LoadLE32(userData + 4 * i);
}

// Decryption of n blocks at `blocks`, their rounds interleaved.
template <std::size_t n>
inline void DecryptBlocks(const std::uint32_t (&k)[8], std::uint8_t* blocks) {
    std::uint32_t n1[n], n2[n];
    for (std::size_t j = 0; j < n; ++j) {
        n1[j] = LoadLE32(blocks + 8 * j);
        n2[j] = LoadLE32(blocks + 8 * j + 4);
    }
    // The lanes share no data, so the processor can overlap their look-ups; each lane still
    // finishes its first round before its second.
    auto twoRounds = [&](std::uint32_t a, std::uint32_t b) {
#pragma GCC unroll 8
        for (std::size_t j = 0; j < n; ++j) n2[j] ^= F(n1[j] + a);
#pragma GCC unroll 8
        for (std::size_t j = 0; j < n; ++j) n1[j] ^= F(n2[j] + b);
    };
    for (int i = 0; i < 8; i += 2) twoRounds(k[i], k[i + 1]);
    for (int pass = 0; pass < 3; ++pass)
        for (int i = 7; i > 0; i -= 2) twoRounds(k[i], k[i - 1]);
    for (std::size_t j = 0; j < n; ++j) {
        StoreLE32(blocks + 8 * j, n2[j]);
        StoreLE32(blocks + 8 * j + 4, n1[j]);
    }
}

constexpr std::size_t kLanes = 4;

}  // namespace

const std::uint8_t* TCipher_Gost::TestVector() { return kTestVector; }

void TCipher_Gost::Init(const void* key, int size, const void* iv) {
    // InitBegin goes first: it zeroes UserData and deals with overlong keys, and the copy below
    // has no limit of its own.
    InitBegin(size);
    // The test keeps an empty key, whose pointer may be null, away from memcpy.
    if (size > 0) std::memcpy(UserData, key, static_cast<std::size_t>(size));
    InitEnd(iv);
}

void TCipher_Gost::Encode(std::uint8_t* block) {
    std::uint32_t k[8];
    LoadKey(UserData, k);
    std::uint32_t n1 = LoadLE32(block), n2 = LoadLE32(block + 4);
    for (int pass = 0; pass < 3; ++pass)
        for (int i = 0; i < 8; i += 2) TwoRounds(n1, n2, k[i], k[i + 1]);
    for (int i = 7; i > 0; i -= 2) TwoRounds(n1, n2, k[i], k[i - 1]);
    // Storing the halves crosswise gives Decode the roles it needs: its first round, with k[0],
    // undoes the last one here.
    StoreLE32(block, n2);
    StoreLE32(block + 4, n1);
}

void TCipher_Gost::Decode(std::uint8_t* block) {
    std::uint32_t k[8];
    LoadKey(UserData, k);
    std::uint32_t n1 = LoadLE32(block), n2 = LoadLE32(block + 4);
    for (int i = 0; i < 8; i += 2) TwoRounds(n1, n2, k[i], k[i + 1]);
    for (int pass = 0; pass < 3; ++pass)
        for (int i = 7; i > 0; i -= 2) TwoRounds(n1, n2, k[i], k[i - 1]);
    StoreLE32(block, n2);
    StoreLE32(block + 4, n1);
}

void TCipher_Gost::DecodeBlocksCBC(std::uint8_t* feedback, const std::uint8_t* source, std::uint8_t* dest,
                                   std::size_t count) {
    std::uint32_t k[8];
    LoadKey(UserData, k);
    DecodeCBC64<kLanes>(
        [&k](std::uint8_t* blocks, std::size_t n) {
            if (n == kLanes) {
                DecryptBlocks<kLanes>(k, blocks);
                return;
            }
            for (std::size_t j = 0; j < n; ++j) DecryptBlocks<1>(k, blocks + 8 * j);
        },
        feedback, source, dest, count);
    // Wiped only after DecodeCBC64 returns, because the lambda reads k by reference.
    SecureZero(k, sizeof k);
}

}  // namespace kv

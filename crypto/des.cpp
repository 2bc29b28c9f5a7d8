#include "crypto/des.h"

#include <cstring>

#include "base/wipe_memory.h"
#include "crypto/byte_order.h"
#include "crypto/cbc_lanes.h"
#include "crypto/des_tables.h"

namespace kv {

namespace {

using des_detail::kTables;

const std::uint8_t kTestVector1DES[32] = {
    0xAD, 0x69, 0x42, 0xBB, 0xF6, 0x68, 0x20, 0x4D, 0x53, 0xCD, 0xC7, 0x62, 0x13, 0x93, 0x98, 0xC0,
    0x30, 0x0D, 0x85, 0x0B, 0xE2, 0xAA, 0x72, 0x09, 0x6F, 0xDB, 0x5F, 0x8E, 0xD3, 0xE4, 0xCF, 0x8A,
};

const std::uint8_t kTestVector3DES[32] = {
    0x07, 0x4C, 0x14, 0xF3, 0xE2, 0x2E, 0x08, 0xD9, 0x64, 0xBF, 0x6F, 0x82, 0xB5, 0xDF, 0xF0, 0xA2,
    0x2F, 0x2D, 0x3B, 0xDB, 0x17, 0xDB, 0x25, 0xB6, 0xB5, 0x1E, 0xFA, 0x71, 0x37, 0x2F, 0xD1, 0x72,
};


inline std::uint64_t Permute(const std::uint64_t (&table)[8][256], std::uint64_t x) {
    std::uint64_t out = 0;
    for (int k = 0; k < 8; ++k) out |= table[k][(x >> (56 - 8 * k)) & 0xFF];
    return out;
}

// The cipher function f(R, K): expansion E as eight overlapping 6-bit
// windows of R (window i starts at DES bit 4i, bit 0 meaning bit 32), each
// XORed with its key bits and sent through the combined S-box/P table. R
// rotated right by 27 holds windows 0, 6, 4, 2 in its bytes' low six bits
// (byte 0 to 3), R rotated right by 23 windows 1, 7, 5, 3; the round key
// holds the matching six key bits at the same places (see PackRoundKey).
inline std::uint32_t F(std::uint32_t r, const std::uint32_t* k) {
    const auto& sp = kTables.Sp;
    const std::uint32_t u = Rotr32(r, 27) ^ k[0];
    const std::uint32_t v = Rotr32(r, 23) ^ k[1];
    return sp[0][u & 0x3F] ^ sp[6][(u >> 8) & 0x3F] ^ sp[4][(u >> 16) & 0x3F] ^ sp[2][(u >> 24) & 0x3F] ^
           sp[1][v & 0x3F] ^ sp[7][(v >> 8) & 0x3F] ^ sp[5][(v >> 16) & 0x3F] ^ sp[3][(v >> 24) & 0x3F];
}

// The eight 6-bit S-box inputs of one round key as F reads them.
inline void PackRoundKey(const std::uint8_t (&b)[8], std::uint32_t* k) {
    k[0] = std::uint32_t(b[0]) | std::uint32_t(b[6]) << 8 | std::uint32_t(b[4]) << 16 | std::uint32_t(b[2]) << 24;
    k[1] = std::uint32_t(b[1]) | std::uint32_t(b[7]) << 8 | std::uint32_t(b[5]) << 16 | std::uint32_t(b[3]) << 24;
}

inline const std::uint32_t* RoundKeys(const std::uint8_t* schedule) {
    return reinterpret_cast<const std::uint32_t*>(schedule);
}

// `stages` times sixteen rounds on n blocks side by side; (l, r) in, the
// pre-output (R16, L16) out. The swap at the end of one stage and the
// permutations between two stages cancel, so they are skipped.
template <std::size_t n>
inline void Stages(const std::uint8_t* schedules, int stages, std::uint32_t (&l)[n], std::uint32_t (&r)[n]) {
    for (int s = 0; s < stages; ++s) {
        const std::uint32_t* k = RoundKeys(schedules + 128 * s);
        for (int i = 0; i < 16; i += 2, k += 4) {
#pragma GCC unroll 8
            for (std::size_t j = 0; j < n; ++j) l[j] ^= F(r[j], k);
#pragma GCC unroll 8
            for (std::size_t j = 0; j < n; ++j) r[j] ^= F(l[j], k + 2);
        }
        for (std::size_t j = 0; j < n; ++j) {
            const std::uint32_t t = l[j];
            l[j] = r[j];
            r[j] = t;
        }
    }
}

template <std::size_t n>
inline void CryptBlocks(const std::uint8_t* schedules, int stages, std::uint8_t* blocks) {
    std::uint32_t l[n], r[n];
    for (std::size_t j = 0; j < n; ++j) {
        const std::uint64_t x = Permute(kTables.Ip, LoadBE64(blocks + 8 * j));
        l[j] = std::uint32_t(x >> 32);
        r[j] = std::uint32_t(x);
    }
    Stages<n>(schedules, stages, l, r);
    for (std::size_t j = 0; j < n; ++j) {
        const std::uint64_t y = Permute(kTables.Fp, std::uint64_t(l[j]) << 32 | r[j]);
        StoreBE32(blocks + 8 * j, std::uint32_t(y >> 32));
        StoreBE32(blocks + 8 * j + 4, std::uint32_t(y));
    }
}

// Four blocks side by side: enough independent look-ups to fill the wait of
// each round's chain, with the eight halves still in registers on x86_64.
constexpr std::size_t kLanes = 4;

inline std::uint32_t Rotl28(std::uint32_t v, int s) { return ((v << s) | (v >> (28 - s))) & 0x0FFFFFFF; }

}  // namespace

const std::uint8_t* TCipher_1DES::TestVector() { return kTestVector1DES; }
const std::uint8_t* TCipher_3DES::TestVector() { return kTestVector3DES; }

void TCipher_1DES::MakeSchedule(const std::uint8_t* key8, bool decrypt, std::uint8_t* schedule) {
    using des_detail::kPC1;
    using des_detail::kPC2;
    const std::uint64_t key = LoadBE64(key8);
    std::uint64_t cd = 0;
    for (int i = 0; i < 56; ++i) cd |= ((key >> (64 - kPC1[i])) & 1) << (55 - i);
    std::uint32_t c = std::uint32_t(cd >> 28), d = std::uint32_t(cd & 0x0FFFFFFF);
    for (int round = 0; round < 16; ++round) {
        c = Rotl28(c, des_detail::kShifts[round]);
        d = Rotl28(d, des_detail::kShifts[round]);
        cd = std::uint64_t(c) << 28 | d;
        std::uint8_t k[8] = {};
        for (int i = 0; i < 48; ++i)
            k[i / 6] = std::uint8_t(k[i / 6] | ((cd >> (56 - kPC2[i])) & 1) << (5 - i % 6));
        std::uint32_t words[2];
        PackRoundKey(k, words);
        std::memcpy(schedule + 8 * (decrypt ? 15 - round : round), words, sizeof words);
        SecureZero(k, sizeof k);
        SecureZero(words, sizeof words);
    }
    SecureZero(&cd, sizeof cd);
    SecureZero(&c, sizeof c);
    SecureZero(&d, sizeof d);
}

void TCipher_1DES::Crypt(const std::uint8_t* schedules, int stages, std::uint8_t* block) {
    CryptBlocks<1>(schedules, stages, block);
}

void TCipher_1DES::DecodeBlocksCBC(std::uint8_t* feedback, const std::uint8_t* source, std::uint8_t* dest,
                                   std::size_t count) {
    const int stages = stages_;
    const std::uint8_t* schedules = UserData + kScheduleSize * stages;
    DecodeCBC64<kLanes>(
        [schedules, stages](std::uint8_t* blocks, std::size_t n) {
            if (n == kLanes) {
                CryptBlocks<kLanes>(schedules, stages, blocks);
                return;
            }
            for (std::size_t j = 0; j < n; ++j) CryptBlocks<1>(schedules, stages, blocks + 8 * j);
        },
        feedback, source, dest, count);
}

void TCipher_1DES::Init(const void* key, int size, const void* iv) {
    InitBegin(size);
    std::uint8_t key8[8] = {};
    if (size > 0) std::memcpy(key8, key, static_cast<std::size_t>(size));
    MakeSchedule(key8, false, UserData);
    MakeSchedule(key8, true, UserData + kScheduleSize);
    SecureZero(key8, sizeof key8);
    InitEnd(iv);
}

void TCipher_1DES::Encode(std::uint8_t* block) { Crypt(UserData, 1, block); }
void TCipher_1DES::Decode(std::uint8_t* block) { Crypt(UserData + kScheduleSize, 1, block); }

void TCipher_3DES::Init(const void* key, int size, const void* iv) {
    InitBegin(size);
    std::uint8_t key24[24] = {};
    if (size > 0) std::memcpy(key24, key, static_cast<std::size_t>(size));
    const std::uint8_t* k1 = key24;
    const std::uint8_t* k2 = key24 + 8;
    const std::uint8_t* k3 = key24 + 16;
    MakeSchedule(k1, false, UserData);
    MakeSchedule(k2, true, UserData + kScheduleSize);
    MakeSchedule(k3, false, UserData + 2 * kScheduleSize);
    MakeSchedule(k3, true, UserData + 3 * kScheduleSize);
    MakeSchedule(k2, false, UserData + 4 * kScheduleSize);
    MakeSchedule(k1, true, UserData + 5 * kScheduleSize);
    SecureZero(key24, sizeof key24);
    InitEnd(iv);
}

void TCipher_3DES::Encode(std::uint8_t* block) { Crypt(UserData, 3, block); }
void TCipher_3DES::Decode(std::uint8_t* block) { Crypt(UserData + 3 * kScheduleSize, 3, block); }

}  // namespace kv

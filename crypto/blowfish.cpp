/*
 * Implements Blowfish on a key schedule kept in the cipher's UserData. Init has to run first: it
 * mixes the key into the P-array and then replaces the whole schedule with the output of chained
 * encryptions. Encode and Decode work on one block in place, while DecodeBlocksCBC hands groups of
 * blocks to DecodeCBC64 with a decryptor that interleaves their rounds.
 */
#include "crypto/blowfish.h"

#include <cstring>

#include "crypto/blowfish_tables.h"
#include "crypto/byte_order.h"
#include "crypto/cbc_lanes.h"

namespace kv {

namespace {

constexpr int kRounds = 16;
// One word for each round, and two more that are XORed in before the first round and after the
// last.
constexpr int kPWords = kRounds + 2;

const std::uint8_t kTestVector[32] = {
    0x19, 0x71, 0xCA, 0xCD, 0x2B, 0x9C, 0x85, 0x29, 0xDA, 0x81, 0x47, 0xB7, 0xEB, 0xCE, 0x16, 0xC6,
    0x91, 0x0E, 0x1D, 0xC8, 0x40, 0x12, 0x3E, 0x35, 0x70, 0xED, 0xBC, 0x96, 0x4C, 0x13, 0xD0, 0xB8,
};

// The schedule as laid out in UserData: S[4][256] then P[18].
struct Schedule {
    std::uint32_t S[4][256];
    std::uint32_t P[kPWords];
};
// ScheduleOf lays this struct over UserData, so the sizes must agree: 4 * 256 * 4 + 18 * 4 = 4168
// bytes.
static_assert(sizeof(Schedule) == TCipher_Blowfish::Context.UserSize);

inline Schedule& ScheduleOf(std::uint8_t* userData) { return *reinterpret_cast<Schedule*>(userData); }

// Each byte of x picks a word from its own S-box. The additions wrap modulo 2^32, and mixing them
// with XOR makes the order of the steps matter.
inline std::uint32_t F(const Schedule& k, std::uint32_t x) {
    return ((k.S[0][x >> 24] + k.S[1][(x >> 16) & 0xFF]) ^ k.S[2][(x >> 8) & 0xFF]) + k.S[3][x & 0xFF];
}

// One encryption of the halves (l, r) in place.
inline void EncryptHalves(const Schedule& k, std::uint32_t& left, std::uint32_t& right) {
    std::uint32_t l = left ^ k.P[0];
    std::uint32_t r = right;
    // Two rounds a pass, with l and r trading roles, so no swap is needed between rounds.
    for (int i = 1; i <= kRounds; i += 2) {
        r ^= F(k, l) ^ k.P[i];
        l ^= F(k, r) ^ k.P[i + 1];
    }
    // The halves cross here, which leaves them in the order that DecryptHalves expects.
    left = r ^ k.P[kRounds + 1];
    right = l;
}

// The same network with the P words taken in reverse, from P[17] down to P[0].
inline void DecryptHalves(const Schedule& k, std::uint32_t& left, std::uint32_t& right) {
    std::uint32_t l = left ^ k.P[kRounds + 1];
    std::uint32_t r = right;
    for (int i = kRounds; i >= 1; i -= 2) {
        r ^= F(k, l) ^ k.P[i];
        l ^= F(k, r) ^ k.P[i - 1];
    }
    left = r ^ k.P[0];
    right = l;
}

// Decryption of n blocks at `blocks`, their rounds interleaved.
template <std::size_t n>
inline void DecryptBlocks(const Schedule& k, std::uint8_t* blocks) {
    std::uint32_t l[n], r[n];
    for (std::size_t j = 0; j < n; ++j) {
        l[j] = LoadBE32(blocks + 8 * j) ^ k.P[kRounds + 1];
        r[j] = LoadBE32(blocks + 8 * j + 4);
    }
    for (int i = kRounds; i >= 1; i -= 2) {
#pragma GCC unroll 8
        // The same steps as in DecryptHalves, with index j for the block. All of r must be done
        // before l, which reads the new r.
        for (std::size_t j = 0; j < n; ++j) r[j] ^= F(k, l[j]) ^ k.P[i];
#pragma GCC unroll 8
        for (std::size_t j = 0; j < n; ++j) l[j] ^= F(k, r[j]) ^ k.P[i - 1];
    }
    for (std::size_t j = 0; j < n; ++j) {
        StoreBE32(blocks + 8 * j, r[j] ^ k.P[0]);
        StoreBE32(blocks + 8 * j + 4, l[j]);
    }
}

// Four blocks side by side keep the eight halves in registers on x86_64.
constexpr std::size_t kLanes = 4;

}  // namespace

const std::uint8_t* TCipher_Blowfish::TestVector() { return kTestVector; }

void TCipher_Blowfish::Init(const void* key, int size, const void* iv) {
    InitBegin(size);
    Schedule& k = ScheduleOf(UserData);
    std::memcpy(k.S, blowfish_detail::kInitialS, sizeof k.S);
    std::memcpy(k.P, blowfish_detail::kInitialP, sizeof k.P);
    if (size > 0) {
        const auto* bytes = static_cast<const std::uint8_t*>(key);
        int j = 0;
        for (std::uint32_t& p : k.P) {
            std::uint32_t word = 0;
            for (int n = 0; n < 4; ++n) {
                word = word << 8 | bytes[j];
                // The index runs on from one P word to the next: a 3-byte key a, b, c gives the
                // words abca, bcab, cabc and so on.
                if (++j == size) j = 0;
            }
            p ^= word;
        }
    }
    // These halves are never reset. Each encryption starts from the previous output and uses the
    // words replaced so far, so the 9 + 512 encryptions must keep this order.
    std::uint32_t l = 0, r = 0;
    for (int i = 0; i < kPWords; i += 2) {
        EncryptHalves(k, l, r);
        k.P[i] = l;
        k.P[i + 1] = r;
    }
    for (auto& box : k.S) {
        for (int i = 0; i < 256; i += 2) {
            EncryptHalves(k, l, r);
            box[i] = l;
            box[i + 1] = r;
        }
    }
    InitEnd(iv);
}

void TCipher_Blowfish::Encode(std::uint8_t* block) {
    std::uint32_t l = LoadBE32(block), r = LoadBE32(block + 4);
    EncryptHalves(ScheduleOf(UserData), l, r);
    StoreBE32(block, l);
    StoreBE32(block + 4, r);
}

void TCipher_Blowfish::Decode(std::uint8_t* block) {
    std::uint32_t l = LoadBE32(block), r = LoadBE32(block + 4);
    DecryptHalves(ScheduleOf(UserData), l, r);
    StoreBE32(block, l);
    StoreBE32(block + 4, r);
}

void TCipher_Blowfish::DecodeBlocksCBC(std::uint8_t* feedback, const std::uint8_t* source, std::uint8_t* dest,
                                   std::size_t count) {
    const Schedule& k = ScheduleOf(UserData);
    DecodeCBC64<kLanes>(
        [&k](std::uint8_t* blocks, std::size_t n) {
            // The last group may be shorter and goes block by block: 5 blocks are decrypted as a
            // group of four and then one.
            if (n == kLanes) {
                DecryptBlocks<kLanes>(k, blocks);
                return;
            }
            for (std::size_t j = 0; j < n; ++j) DecryptBlocks<1>(k, blocks + 8 * j);
        },
        feedback, source, dest, count);
}

}  // namespace kv

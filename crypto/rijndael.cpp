/*
 * AES key setup and block coding, with a choice between CPU instructions and table lookups. Init
 * expands the key into two schedules in UserData, one for encryption and one for the equivalent
 * inverse cipher. Encode reads the first; Decode and DecodeBlocksCBC read the second, so a key
 * must be installed before any of them runs. The useHardware_ and useWide_ flags pick the
 * implementation on each call, and all of them share the same schedule layout, which is why
 * switching needs no new key setup.
 */
#include "crypto/rijndael.h"

#include <cstring>

#include "base/wipe_memory.h"
#include "crypto/byte_order.h"
#include "crypto/rijndael_aesni.h"
#include "crypto/rijndael_tables.h"
#include "crypto/rijndael_vaes.h"

namespace kv {

namespace {

using rijndael_detail::kTables;

constexpr int kMaxRounds = 14;
constexpr std::size_t kScheduleBytes = 16 * (kMaxRounds + 1);  // 240: one half of UserData
// Both schedules must fill UserData exactly: 2 * 240 = 480 bytes. Shorter keys use only the start
// of each half, for example 176 bytes with 10 rounds.
static_assert(2 * kScheduleBytes == TCipher_Rijndael::Context.UserSize);

const std::uint8_t kTestVector[32] = {
    0x94, 0x6D, 0x2B, 0x5E, 0xE0, 0xAD, 0x1B, 0x5C, 0xA5, 0x23, 0xA5, 0x13, 0x95, 0x8B, 0x3D, 0x2D,
    0x93, 0x87, 0xF3, 0x37, 0x45, 0x51, 0xF6, 0x58, 0x9B, 0xE7, 0x90, 0x1B, 0x36, 0x87, 0xF9, 0xA9,
};

// A state column is loaded as a little-endian word, so B0 to B3 pick its rows 0 to 3.
inline std::uint32_t B0(std::uint32_t w) { return w & 0xFF; }
inline std::uint32_t B1(std::uint32_t w) { return (w >> 8) & 0xFF; }
inline std::uint32_t B2(std::uint32_t w) { return (w >> 16) & 0xFF; }
inline std::uint32_t B3(std::uint32_t w) { return w >> 24; }

inline std::uint32_t SubWord(std::uint32_t w) {
    const auto& s = kTables.SBox;
    return std::uint32_t(s[B0(w)]) | std::uint32_t(s[B1(w)]) << 8 | std::uint32_t(s[B2(w)]) << 16 |
           std::uint32_t(s[B3(w)]) << 24;
}

// InvMixColumns of one column: Td of the S-box image undoes the inverse S-box.
inline std::uint32_t InvMixColumn(std::uint32_t w) {
    const auto& s = kTables.SBox;
    const auto& td = kTables.Td;
    return td[0][s[B0(w)]] ^ td[1][s[B1(w)]] ^ td[2][s[B2(w)]] ^ td[3][s[B3(w)]];
}

// Writes rounds + 1 round keys to each of enc and dec. The encryption schedule has to be complete
// first, because the decryption one is derived from it back to front.
void ExpandKey(const std::uint8_t* key32, int rounds, std::uint8_t* enc, std::uint8_t* dec) {
    const int nk = rounds - 6;  // 4, 6 or 8 key words
    const int words = 4 * (rounds + 1);
    std::memcpy(enc, key32, static_cast<std::size_t>(4 * nk));
    std::uint32_t rcon = 0x01;
    for (int i = nk; i < words; ++i) {
        std::uint32_t temp = LoadLE32(enc + 4 * (i - 1));
        if (i % nk == 0) {
            temp = SubWord(Rotr32(temp, 8)) ^ rcon;  // RotWord moves row 1 to row 0
            // Doubling in the AES field: after 0x80 the next constant is 0x100 ^ 0x11B = 0x1B,
            // which keeps it within one byte.
            rcon = (rcon << 1) ^ ((rcon & 0x80) ? 0x11B : 0);
        } else if (nk > 6 && i % nk == 4) {
            // Only 8-word keys get this extra substitution, halfway between two rotated words, at
            // i = 12, 20, 28 and so on.
            temp = SubWord(temp);
        }
        StoreLE32(enc + 4 * i, LoadLE32(enc + 4 * (i - nk)) ^ temp);
    }
    // Equivalent inverse cipher: round keys in reverse order, the inner ones
    // through InvMixColumns.
    std::memcpy(dec, enc + 16 * rounds, 16);
    // With 10 rounds, dec key 1 is enc key 9 through InvMixColumns. The two outer keys are copied
    // unchanged because they are not paired with a column mix.
    for (int r = 1; r < rounds; ++r)
        for (int c = 0; c < 4; ++c) StoreLE32(dec + 16 * r + 4 * c, InvMixColumn(LoadLE32(enc + 16 * (rounds - r) + 4 * c)));
    std::memcpy(dec + 16 * rounds, enc, 16);
}

// The whole input is loaded into s0..s3 before anything is stored, so in and out may be the same
// block.
void EncryptPortable(const std::uint8_t* rk, int rounds, const std::uint8_t* in, std::uint8_t* out) {
    const auto& te = kTables.Te;
    const auto& sb = kTables.SBox;
    std::uint32_t s0 = LoadLE32(in) ^ LoadLE32(rk), s1 = LoadLE32(in + 4) ^ LoadLE32(rk + 4);
    std::uint32_t s2 = LoadLE32(in + 8) ^ LoadLE32(rk + 8), s3 = LoadLE32(in + 12) ^ LoadLE32(rk + 12);
    for (int r = 1; r < rounds; ++r) {
        rk += 16;
        // ShiftRows is done by the choice of source columns: row 1 comes from the next column, row
        // 2 from two further on and row 3 from three. The tables combine the S-box with
        // MixColumns.
        const std::uint32_t t0 = te[0][B0(s0)] ^ te[1][B1(s1)] ^ te[2][B2(s2)] ^ te[3][B3(s3)] ^ LoadLE32(rk);
        const std::uint32_t t1 = te[0][B0(s1)] ^ te[1][B1(s2)] ^ te[2][B2(s3)] ^ te[3][B3(s0)] ^ LoadLE32(rk + 4);
        const std::uint32_t t2 = te[0][B0(s2)] ^ te[1][B1(s3)] ^ te[2][B2(s0)] ^ te[3][B3(s1)] ^ LoadLE32(rk + 8);
        const std::uint32_t t3 = te[0][B0(s3)] ^ te[1][B1(s0)] ^ te[2][B2(s1)] ^ te[3][B3(s2)] ^ LoadLE32(rk + 12);
        // The old columns are replaced only after all four new ones exist, since each new column
        // reads all four old ones.
        s0 = t0; s1 = t1; s2 = t2; s3 = t3;
    }
    rk += 16;
    // The final round has no MixColumns, so it uses the plain S-box and puts each substituted byte
    // back in its own row.
    auto last = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        return std::uint32_t(sb[B0(a)]) | std::uint32_t(sb[B1(b)]) << 8 | std::uint32_t(sb[B2(c)]) << 16 |
               std::uint32_t(sb[B3(d)]) << 24;
    };
    StoreLE32(out, last(s0, s1, s2, s3) ^ LoadLE32(rk));
    StoreLE32(out + 4, last(s1, s2, s3, s0) ^ LoadLE32(rk + 4));
    StoreLE32(out + 8, last(s2, s3, s0, s1) ^ LoadLE32(rk + 8));
    StoreLE32(out + 12, last(s3, s0, s1, s2) ^ LoadLE32(rk + 12));
}

// Same structure as EncryptPortable but with the inverse tables. It needs the dec schedule: the
// encryption keys, even in reverse order, would give wrong output because the inner keys must
// match the table-driven column mix.
void DecryptPortable(const std::uint8_t* dk, int rounds, const std::uint8_t* in, std::uint8_t* out) {
    const auto& td = kTables.Td;
    const auto& si = kTables.InvSBox;
    std::uint32_t s0 = LoadLE32(in) ^ LoadLE32(dk), s1 = LoadLE32(in + 4) ^ LoadLE32(dk + 4);
    std::uint32_t s2 = LoadLE32(in + 8) ^ LoadLE32(dk + 8), s3 = LoadLE32(in + 12) ^ LoadLE32(dk + 12);
    for (int r = 1; r < rounds; ++r) {
        dk += 16;
        // Rows shift the opposite way from encryption: row 1 now comes from the previous column,
        // so t0 takes it from s3 rather than s1.
        const std::uint32_t t0 = td[0][B0(s0)] ^ td[1][B1(s3)] ^ td[2][B2(s2)] ^ td[3][B3(s1)] ^ LoadLE32(dk);
        const std::uint32_t t1 = td[0][B0(s1)] ^ td[1][B1(s0)] ^ td[2][B2(s3)] ^ td[3][B3(s2)] ^ LoadLE32(dk + 4);
        const std::uint32_t t2 = td[0][B0(s2)] ^ td[1][B1(s1)] ^ td[2][B2(s0)] ^ td[3][B3(s3)] ^ LoadLE32(dk + 8);
        const std::uint32_t t3 = td[0][B0(s3)] ^ td[1][B1(s2)] ^ td[2][B2(s1)] ^ td[3][B3(s0)] ^ LoadLE32(dk + 12);
        s0 = t0; s1 = t1; s2 = t2; s3 = t3;
    }
    dk += 16;
    auto last = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        return std::uint32_t(si[B0(a)]) | std::uint32_t(si[B1(b)]) << 8 | std::uint32_t(si[B2(c)]) << 16 |
               std::uint32_t(si[B3(d)]) << 24;
    };
    StoreLE32(out, last(s0, s3, s2, s1) ^ LoadLE32(dk));
    StoreLE32(out + 4, last(s1, s0, s3, s2) ^ LoadLE32(dk + 4));
    StoreLE32(out + 8, last(s2, s1, s0, s3) ^ LoadLE32(dk + 8));
    StoreLE32(out + 12, last(s3, s2, s1, s0) ^ LoadLE32(dk + 12));
}

}  // namespace

const std::uint8_t* TCipher_Rijndael::TestVector() { return kTestVector; }

bool TCipher_Rijndael::HardwareSupported() { return rijndael_aesni::Supported(); }

// Both checks are needed because single blocks still go through the AES-NI functions when the wide
// CBC path is in use.
bool TCipher_Rijndael::WideHardwareSupported() { return rijndael_aesni::Supported() && rijndael_vaes::Supported(); }

void TCipher_Rijndael::Init(const void* key, int size, const void* iv) {
    InitBegin(size);
    std::uint8_t key32[32] = {};
    // The copy relies on size being at most 32 once InitBegin has returned. With size 0 the key is
    // never read and the area stays zero.
    if (size > 0) std::memcpy(key32, key, static_cast<std::size_t>(size));
    Rounds = size <= 16 ? 10 : size <= 24 ? 12 : 14;
    ExpandKey(key32, Rounds, UserData, UserData + kScheduleBytes);
    // The round keys now hold all that coding needs, so the stack copy of the key is wiped before
    // InitEnd receives the IV.
    SecureZero(key32, sizeof key32);
    InitEnd(iv);
}

void TCipher_Rijndael::Encode(std::uint8_t* block) {
    if (useHardware_)
        rijndael_aesni::EncryptBlock(UserData, Rounds, block, block);
    else
        EncryptPortable(UserData, Rounds, block, block);
}

void TCipher_Rijndael::Decode(std::uint8_t* block) {
    if (useHardware_)
        rijndael_aesni::DecryptBlock(UserData + kScheduleBytes, Rounds, block, block);
    else
        DecryptPortable(UserData + kScheduleBytes, Rounds, block, block);
}

void TCipher_Rijndael::DecodeBlocksCBC(std::uint8_t* feedback, const std::uint8_t* source, std::uint8_t* dest,
                                   std::size_t count) {
    const std::uint8_t* dk = UserData + kScheduleBytes;
    if (useHardware_) {
        if (useWide_)
            rijndael_vaes::DecryptCBC(dk, Rounds, feedback, source, dest, count);
        else
            rijndael_aesni::DecryptCBC(dk, Rounds, feedback, source, dest, count);
        return;
    }
    std::uint8_t cipherBlock[16];
    for (; count > 0; --count, source += 16, dest += 16) {
        // When source and dest are the same buffer, decoding overwrites this ciphertext, yet it is
        // still needed as the feedback for the next block.
        std::memcpy(cipherBlock, source, 16);
        DecryptPortable(dk, Rounds, cipherBlock, dest);
        for (int i = 0; i < 16; i += 4) StoreLE32(dest + i, LoadLE32(dest + i) ^ LoadLE32(feedback + i));
        // After the last block feedback holds the final ciphertext block, so a following call
        // continues the chain; a count of 0 leaves it unchanged.
        std::memcpy(feedback, cipherBlock, 16);
    }
}

}  // namespace kv

// The AES tables, computed at compile time from the field GF(2^8) modulo
// x^8 + x^4 + x^3 + x + 1 exactly as FIPS 197 defines them (multiplicative
// inverse followed by the affine map; MixColumns coefficients 2 3 1 1,
// InvMixColumns 14 11 13 9). Spot values are checked below and the whole
// cipher by the FIPS 197 known answers.
#include "crypto/rijndael_tables.h"

namespace kv::rijndael_detail {

namespace {

constexpr std::uint8_t XTime(std::uint8_t x) { return std::uint8_t((x << 1) ^ ((x & 0x80) ? 0x1B : 0x00)); }

constexpr std::uint8_t Mul(std::uint8_t a, std::uint8_t b) {
    std::uint8_t product = 0;
    for (; b != 0; b >>= 1, a = XTime(a))
        if (b & 1) product ^= a;
    return product;
}

constexpr std::uint8_t Rotl8(std::uint8_t x, int s) { return std::uint8_t((x << s) | (x >> (8 - s))); }

constexpr std::uint32_t Rotl32c(std::uint32_t x, int s) { return (x << s) | (x >> (32 - s)); }

constexpr std::uint32_t Column(std::uint8_t r0, std::uint8_t r1, std::uint8_t r2, std::uint8_t r3) {
    return std::uint32_t(r0) | std::uint32_t(r1) << 8 | std::uint32_t(r2) << 16 | std::uint32_t(r3) << 24;
}

constexpr Tables Build() {
    Tables t{};
    // Powers and logarithms of the generator 3 give the inverses.
    std::uint8_t exp[255] = {};
    std::uint8_t log[256] = {};
    std::uint8_t p = 1;
    for (int i = 0; i < 255; ++i) {
        exp[i] = p;
        log[p] = std::uint8_t(i);
        p = std::uint8_t(p ^ XTime(p));
    }
    for (int x = 0; x < 256; ++x) {
        const std::uint8_t inv = x == 0 ? 0 : exp[(255 - log[x]) % 255];
        const std::uint8_t s = std::uint8_t(inv ^ Rotl8(inv, 1) ^ Rotl8(inv, 2) ^ Rotl8(inv, 3) ^ Rotl8(inv, 4) ^ 0x63);
        t.SBox[x] = s;
        t.InvSBox[s] = std::uint8_t(x);
    }
    for (int x = 0; x < 256; ++x) {
        const std::uint8_t s = t.SBox[x];
        const std::uint8_t u = t.InvSBox[x];
        const std::uint32_t te = Column(Mul(s, 2), s, s, Mul(s, 3));
        const std::uint32_t td = Column(Mul(u, 14), Mul(u, 9), Mul(u, 13), Mul(u, 11));
        t.Te[0][x] = te;
        t.Td[0][x] = td;
        for (int r = 1; r < 4; ++r) {
            t.Te[r][x] = Rotl32c(te, 8 * r);
            t.Td[r][x] = Rotl32c(td, 8 * r);
        }
    }
    return t;
}

}  // namespace

constexpr Tables kTables = Build();

static_assert(kTables.SBox[0x00] == 0x63 && kTables.SBox[0x01] == 0x7C && kTables.SBox[0x53] == 0xED &&
              kTables.SBox[0xFF] == 0x16);
static_assert(kTables.InvSBox[0x00] == 0x52 && kTables.InvSBox[0x63] == 0x00 && kTables.InvSBox[0xFF] == 0x7D);
static_assert(kTables.Te[0][0x00] == 0xA56363C6u && kTables.Td[0][0x00] == 0x50A7F451u);

}  // namespace kv::rijndael_detail

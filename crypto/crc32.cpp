#include "crypto/crc32.h"

#include <zlib.h>

#include <array>

#include "base/wipe_memory.h"
#include "crypto/byte_order.h"
#include "crypto/crc32_clmul.h"

namespace kv {

namespace {

constexpr int kSlices = 16;
using CrcTables = std::array<std::array<std::uint32_t, 256>, kSlices>;

// Table s advances the register over a byte followed by s zero bytes, so the
// 16 lookups of one step can run independently and be combined by XOR.
constexpr CrcTables MakeTables() {
    CrcTables t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        t[0][i] = c;
    }
    for (std::uint32_t i = 0; i < 256; ++i) {
        for (int s = 1; s < kSlices; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    }
    return t;
}

constexpr CrcTables kTables = MakeTables();

const std::uint8_t kTestVector[THash_CRC32::kDigestSize] = {0x58, 0xEE, 0x1F, 0x31};

}  // namespace

std::uint32_t CRC32Portable(std::uint32_t crc, const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    const auto& t = kTables;
    while (size >= kSlices) {
        const std::uint32_t a = LoadLE32(p) ^ crc;
        const std::uint32_t b = LoadLE32(p + 4);
        const std::uint32_t c = LoadLE32(p + 8);
        const std::uint32_t d = LoadLE32(p + 12);
        crc = t[15][a & 0xFF] ^ t[14][(a >> 8) & 0xFF] ^ t[13][(a >> 16) & 0xFF] ^ t[12][a >> 24] ^
              t[11][b & 0xFF] ^ t[10][(b >> 8) & 0xFF] ^ t[9][(b >> 16) & 0xFF] ^ t[8][b >> 24] ^
              t[7][c & 0xFF] ^ t[6][(c >> 8) & 0xFF] ^ t[5][(c >> 16) & 0xFF] ^ t[4][c >> 24] ^
              t[3][d & 0xFF] ^ t[2][(d >> 8) & 0xFF] ^ t[1][(d >> 16) & 0xFF] ^ t[0][d >> 24];
        p += kSlices;
        size -= kSlices;
    }
    for (; size > 0; --size) crc = (crc >> 8) ^ t[0][(crc ^ *p++) & 0xFF];
    return crc;
}

std::uint32_t CRC32Zlib(std::uint32_t crc, const void* data, std::size_t size) {
    // zlib takes and returns the complemented register, and answers a null
    // buffer with its initial value: size 0 must leave the register alone.
    if (size == 0) return crc;
    return ~static_cast<std::uint32_t>(crc32_z(~crc & 0xFFFFFFFFu, static_cast<const Bytef*>(data), size));
}

namespace {

using CrcUpdate = std::uint32_t (*)(std::uint32_t, const void*, std::size_t);

// Chosen at start-up, before any decoding; the function-local static keeps
// the choice right even for a call from another file's static initialisation.
CrcUpdate ChosenUpdate() {
    static const CrcUpdate chosen = crc32_clmul::Supported() ? &crc32_clmul::Update : &CRC32Zlib;
    return chosen;
}
[[maybe_unused]] const CrcUpdate kChosenAtStartUp = ChosenUpdate();

}  // namespace

std::uint32_t CRC32(std::uint32_t crc, const void* data, std::size_t size) { return ChosenUpdate()(crc, data, size); }

const char* CRC32Method() { return crc32_clmul::Supported() ? "carry-less multiply" : "zlib"; }

THash_CRC32::~THash_CRC32() {
    SecureZero(digest_, sizeof digest_);
    SecureZero(&value_, sizeof value_);
}

const std::uint8_t* THash_CRC32::TestVector() { return kTestVector; }

void THash_CRC32::Init() {
    value_ = 0xFFFFFFFFu;
    SecureZero(digest_, sizeof digest_);
}

void THash_CRC32::Calc(const void* data, int size) {
    if (size <= 0) return;
    value_ = CRC32(value_, data, static_cast<std::size_t>(size));
}

void THash_CRC32::Done() {
    value_ = ~value_;
    StoreLE32(digest_, value_);
}

}  // namespace kv

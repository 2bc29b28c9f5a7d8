// Every form of the CRC-32 (the portable slicing-by-16, the carry-less
// multiply folding where the CPU has it, and the one CRC32 chose) against the
// one-bit-at-a-time definition of the reflected polynomial, for every length
// up to several folding steps at every alignment, so that each table slice,
// each folding stage and the short ends are exercised.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "crypto/crc32.h"
#include "crypto/crc32_clmul.h"

namespace kv {
namespace {

std::uint32_t BitwiseCrc32(std::uint32_t crc, const std::uint8_t* p, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= p[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return crc;
}

struct TCrcForm {
    const char* Name;
    std::uint32_t (*Update)(std::uint32_t, const void*, std::size_t);
    bool Available;
};

const TCrcForm kForms[] = {
    {"portable", &CRC32Portable, true},
    {"zlib", &CRC32Zlib, true},
    {"carry-less multiply", &crc32_clmul::Update, crc32_clmul::Supported()},
    {"chosen", &CRC32, true},
};

TEST(Crc32, EveryFormMatchesBitwiseDefinitionForAllLengthsAndAlignments) {
    std::mt19937 rng(5);
    std::vector<std::uint8_t> data(600);
    for (auto& b : data) b = static_cast<std::uint8_t>(rng());
    for (std::size_t offset = 0; offset < 8; ++offset) {
        for (std::size_t size = 0; size + offset <= data.size(); ++size) {
            const std::uint32_t start = rng();
            const std::uint32_t expected = BitwiseCrc32(start, data.data() + offset, size);
            for (const TCrcForm& form : kForms) {
                if (!form.Available) continue;
                ASSERT_EQ(form.Update(start, data.data() + offset, size), expected)
                    << form.Name << ", offset " << offset << ", size " << size;
            }
        }
    }
}

// A long input (many folding steps) split at odd places gives the register of
// the whole, in every form.
TEST(Crc32, LongInputInPiecesEqualsWhole) {
    std::vector<std::uint8_t> data(1 << 20);
    std::mt19937 rng(9);
    for (auto& b : data) b = static_cast<std::uint8_t>(rng());
    const std::uint32_t whole = BitwiseCrc32(0xFFFFFFFFu, data.data(), data.size());
    for (const TCrcForm& form : kForms) {
        if (!form.Available) continue;
        SCOPED_TRACE(form.Name);
        EXPECT_EQ(form.Update(0xFFFFFFFFu, data.data(), data.size()), whole);
        std::uint32_t crc = 0xFFFFFFFFu;
        for (std::size_t at = 0, piece = 1; at < data.size(); at += piece, piece = piece * 3 + 7)
            crc = form.Update(crc, data.data() + at, std::min(piece, data.size() - at));
        EXPECT_EQ(crc, whole);
    }
}

// No inversion inside: the register continues across calls, and the empty
// update returns the register unchanged.
TEST(Crc32, ContinuesAcrossCallsWithoutInversion) {
    const char text[] = "123456789";
    EXPECT_EQ(CRC32(0x12345678u, text, 0), 0x12345678u);
    EXPECT_EQ(~CRC32(0xFFFFFFFFu, text, 9), 0xCBF43926u);
    EXPECT_EQ(CRC32(CRC32(0xFFFFFFFFu, text, 4), text + 4, 5), CRC32(0xFFFFFFFFu, text, 9));
}

}  // namespace
}  // namespace kv

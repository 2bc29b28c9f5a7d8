// The sliced CRC-32 against the one-bit-at-a-time definition of the reflected
// polynomial, for every short length at every alignment, so that each table
// slice and the byte-wise tail are exercised.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "crypto/crc32.h"

namespace kv {
namespace {

std::uint32_t BitwiseCrc32(std::uint32_t crc, const std::uint8_t* p, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= p[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return crc;
}

TEST(Crc32, MatchesBitwiseDefinitionForAllLengthsAndAlignments) {
    std::mt19937 rng(5);
    std::vector<std::uint8_t> data(200);
    for (auto& b : data) b = static_cast<std::uint8_t>(rng());
    for (std::size_t offset = 0; offset < 8; ++offset) {
        for (std::size_t size = 0; size + offset <= data.size(); ++size) {
            const std::uint32_t start = rng();
            ASSERT_EQ(CRC32(start, data.data() + offset, size), BitwiseCrc32(start, data.data() + offset, size))
                << "offset " << offset << ", size " << size;
        }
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

#pragma once
// Internal to the portable Rijndael code: the AES S-boxes and the round
// tables that combine the S-box with the column mixing.
//
// Column convention: a state column (4 bytes, rows 0..3) is one 32-bit word
// with row r in bits 8r..8r+7, i.e. LoadLE32 of the column's bytes.
// Te[r][x] is the mixed column produced by byte x in row r (S-box applied);
// Td[r][x] the same for the inverse S-box and inverse column mixing.
#include <cstdint>

namespace kv::rijndael_detail {

struct Tables {
    std::uint8_t SBox[256];
    std::uint8_t InvSBox[256];
    std::uint32_t Te[4][256];
    std::uint32_t Td[4][256];
};

extern const Tables kTables;

}  // namespace kv::rijndael_detail

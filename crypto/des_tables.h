#pragma once
// Internal to the DES implementation: the FIPS 46-3 tables and the combined
// tables derived from them (des_tables.cpp).
//
// Bit convention: a 64-bit block is LoadBE of its 8 bytes, so DES bit 1 (the
// first bit of the first byte) is bit 63 of the word; a 32-bit half has DES
// bit 1 in bit 31.
#include <cstdint>

namespace kv::des_detail {

struct Tables {
    // Sp[i][v]: the output of S-box i+1 for the 6-bit input v, placed in its
    // four bit positions and sent through the permutation P.
    std::uint32_t Sp[8][64];
    // Ip[k][v] / Fp[k][v]: the initial / final permutation of the block whose
    // byte k is v and all other bytes are zero (the permutations are linear,
    // so a block's image is the OR over its eight bytes).
    std::uint64_t Ip[8][256];
    std::uint64_t Fp[8][256];
};

extern const Tables kTables;

// Key schedule tables of FIPS 46-3 (1-based bit numbers).
extern const std::uint8_t kPC1[56];
extern const std::uint8_t kPC2[48];
extern const std::uint8_t kShifts[16];

}  // namespace kv::des_detail

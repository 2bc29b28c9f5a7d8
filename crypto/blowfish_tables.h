#pragma once
// Internal to the Blowfish implementation: the initial P-array and S-boxes
// (hexadecimal digits of pi), defined in blowfish_tables.cpp.
#include <cstdint>

namespace kv::blowfish_detail {

extern const std::uint32_t kInitialP[18];
extern const std::uint32_t kInitialS[4][256];

}  // namespace kv::blowfish_detail

#pragma once
// Byte-order loads and stores and rotations shared by every cipher and hash.
// Written with shifts so they are correct on any host; compilers turn them
// into single moves (and bswap) on x86.
#include <cstdint>

namespace kv {

inline std::uint32_t LoadLE32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
inline std::uint32_t LoadBE32(const std::uint8_t* p) {
    return std::uint32_t(p[3]) | std::uint32_t(p[2]) << 8 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[0]) << 24;
}
inline void StoreLE32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v); p[1] = std::uint8_t(v >> 8); p[2] = std::uint8_t(v >> 16); p[3] = std::uint8_t(v >> 24);
}
inline void StoreBE32(std::uint8_t* p, std::uint32_t v) {
    p[3] = std::uint8_t(v); p[2] = std::uint8_t(v >> 8); p[1] = std::uint8_t(v >> 16); p[0] = std::uint8_t(v >> 24);
}
inline std::uint64_t LoadBE64(const std::uint8_t* p) { return std::uint64_t(LoadBE32(p)) << 32 | LoadBE32(p + 4); }
inline std::uint64_t LoadLE64(const std::uint8_t* p) {
    return std::uint64_t(LoadLE32(p)) | std::uint64_t(LoadLE32(p + 4)) << 32;
}
inline void StoreLE64(std::uint8_t* p, std::uint64_t v) {
    StoreLE32(p, std::uint32_t(v)); StoreLE32(p + 4, std::uint32_t(v >> 32));
}
inline std::uint32_t Rotl32(std::uint32_t v, unsigned s) { s &= 31; return s ? (v << s) | (v >> (32 - s)) : v; }
inline std::uint32_t Rotr32(std::uint32_t v, unsigned s) { s &= 31; return s ? (v >> s) | (v << (32 - s)) : v; }

}  // namespace kv

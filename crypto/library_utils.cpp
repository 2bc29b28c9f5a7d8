/*
 * Stateless helpers that XOR and compare raw blocks, reverse the byte order of 32-bit words and
 * shorten class names, plus access to one constant test input. Buffer lengths are not checked;
 * callers must supply enough room.
 */
#include "crypto/library_utils.h"

#include <cstring>

namespace kv {

namespace {
const std::uint8_t kTestVectorData[kTestVectorSize] = {
    0x30, 0x44, 0xED, 0x6E, 0x45, 0xA4, 0x96, 0xF5, 0xF6, 0x35, 0xA2, 0xEB, 0x3D, 0x1A, 0x5D, 0xD6,
    0xCB, 0x1D, 0x09, 0x82, 0x2D, 0xBD, 0xF5, 0x60, 0xC2, 0xB8, 0x58, 0xA1, 0x91, 0xF9, 0x81, 0xB1};
}  // namespace

void XORBuffers(const void* a, const void* b, int size, void* dest) {
    const auto* pa = static_cast<const std::uint8_t*>(a);
    const auto* pb = static_cast<const std::uint8_t*>(b);
    auto* pd = static_cast<std::uint8_t*>(dest);
    for (int i = 0; i < size; ++i) pd[i] = std::uint8_t(pa[i] ^ pb[i]);
}

// A difference in either direction becomes 1, so the result cannot serve for ordering; a size of
// zero or less counts as equal.
int MemCompare(const void* a, const void* b, int size) {
    if (size <= 0) return 0;
    return std::memcmp(a, b, static_cast<std::size_t>(size)) == 0 ? 0 : 1;
}

// For example, 0x11223344 becomes 0x44332211.
std::uint32_t SwapInteger(std::uint32_t value) {
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

void SwapIntegerBuffer(const void* source, void* dest, int count) {
    const auto* s = static_cast<const std::uint8_t*>(source);
    auto* d = static_cast<std::uint8_t*>(dest);
    for (int i = 0; i < count; ++i) {
        // Going through a local word means neither buffer needs 4-byte alignment.
        std::uint32_t w;
        std::memcpy(&w, s + 4 * i, 4);
        w = SwapInteger(w);
        std::memcpy(d + 4 * i, &w, 4);
    }
}

std::string GetShortClassName(std::string_view className) {
    const auto pos = className.find('_');
    if (pos == std::string_view::npos) return std::string(className);
    // Only the first underscore splits the name: "A_B_C" gives "B_C".
    return std::string(className.substr(pos + 1));
}

const std::uint8_t* GetTestVector() { return kTestVectorData; }

}  // namespace kv

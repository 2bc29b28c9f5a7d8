/*
 * Overwrites a buffer with several patterns and zeros it last, through one volatile fill helper.
 */
#include "shell/wipe_memory.h"

#include <cstdint>

namespace kv {

namespace {
void VolatileFill(void* buffer, std::uint8_t value, std::size_t size) {
    volatile std::uint8_t* p = static_cast<volatile std::uint8_t*>(buffer);
    for (std::size_t i = 0; i < size; ++i) p[i] = value;
    __asm__ __volatile__("" : : "r"(buffer) : "memory");
}
}  // namespace

void WipeMemory(void* buffer, std::size_t size, int passes) {
    if (buffer == nullptr) return;
    VolatileFill(buffer, 0xAA, size);
    VolatileFill(buffer, 0x55, size);
    // Three passes write 0xFF, 0xFE and 0xFD; a count of zero or less skips this loop.
    for (int i = 0; i < passes; ++i) VolatileFill(buffer, static_cast<std::uint8_t>(i ^ 0xFF), size);
    VolatileFill(buffer, 0x00, size);
}

}  // namespace kv

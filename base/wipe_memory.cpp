#include "base/wipe_memory.h"

#include <cstring>

namespace kv {

void SecureFill(void* buffer, std::uint8_t value, std::size_t size) noexcept {
    if (size == 0) return;
    // A plain fill at the library's speed (a byte at a time through a volatile
    // pointer made the wipes of a small file cost more than decoding it). The
    // barrier tells the compiler that every byte behind `buffer` may be read
    // afterwards, so the stores stay even when the block is freed or goes out
    // of scope right after, inlined or not.
    std::memset(buffer, value, size);
    __asm__ __volatile__("" : : "r"(buffer) : "memory");
}

void WipeMemory(void* buffer, std::size_t size, int passes) {
    if (buffer == nullptr) return;
    SecureFill(buffer, 0xAA, size);
    SecureFill(buffer, 0x55, size);
    for (int i = 0; i < passes; ++i) SecureFill(buffer, static_cast<std::uint8_t>(i ^ 0xFF), size);
    SecureFill(buffer, 0x00, size);
}

__attribute__((noinline)) void BurnStack(std::size_t size) noexcept {
    // A variable-length area, so that every byte the caller's callees used is
    // covered whatever the size; SecureFill keeps the writes.
    void* area = __builtin_alloca(size);
    SecureFill(area, 0, size);
}

void WipeString(std::string& text) {
    text.resize(text.capacity());
    WipeMemory(text.data(), text.size(), 3);
    text.clear();
}

}  // namespace kv

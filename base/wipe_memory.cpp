#include "base/wipe_memory.h"

namespace kv {

void SecureFill(void* buffer, std::uint8_t value, std::size_t size) noexcept {
    volatile std::uint8_t* p = static_cast<volatile std::uint8_t*>(buffer);
    for (std::size_t i = 0; i < size; ++i) p[i] = value;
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

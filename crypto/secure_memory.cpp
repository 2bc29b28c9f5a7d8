/*
 * Overwrites a byte range one store at a time; a size of zero writes nothing.
 */
#include "crypto/secure_memory.h"

namespace kv {

void SecureFill(void* buffer, std::uint8_t value, std::size_t size) noexcept {
    volatile std::uint8_t* p = static_cast<volatile std::uint8_t*>(buffer);
    for (std::size_t i = 0; i < size; ++i) p[i] = value;
    __asm__ __volatile__("" : : "r"(buffer) : "memory");
}

}  // namespace kv

#pragma once
// Fills that the optimiser may not remove: every byte is written through a
// volatile pointer and a compiler barrier follows. Used for every wipe of key
// material, schedules and decoded secrets.
#include <cstddef>
#include <cstdint>

namespace kv {

void SecureFill(void* buffer, std::uint8_t value, std::size_t size) noexcept;
inline void SecureZero(void* buffer, std::size_t size) noexcept { SecureFill(buffer, 0, size); }

}  // namespace kv

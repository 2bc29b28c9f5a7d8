#pragma once
// Wipes of secret material (passphrases, keys, schedules, decoded buffers)
// that the optimiser may not remove: every byte is written through a volatile
// pointer and a compiler barrier follows.
#include <cstddef>
#include <cstdint>
#include <string>

namespace kv {

// Writes `value` over `size` bytes.
void SecureFill(void* buffer, std::uint8_t value, std::size_t size) noexcept;
inline void SecureZero(void* buffer, std::size_t size) noexcept { SecureFill(buffer, 0, size); }

// Overwrites a block before it is released: 0xAA, 0x55, then for each pass i
// in [0, passes) the byte (i XOR 0xFF), then zeros. A null pointer is left
// alone.
void WipeMemory(void* buffer, std::size_t size, int passes);

// Zeroes `size` bytes of the stack below the caller's frame: where the
// frames of the calls it just made kept their locals (for example the
// temporaries of a key derivation or a key schedule).
void BurnStack(std::size_t size) noexcept;
constexpr std::size_t kKeyingStackBytes = 16 * 1024;

// Overwrites the whole buffer of a string that held a secret (its capacity:
// a shorter text may have left older bytes behind it), then empties it. The
// buffer stays the same.
void WipeString(std::string& text);

}  // namespace kv

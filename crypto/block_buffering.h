#pragma once
// The buffering every block hash shares. Data arrive in calls of any size;
// a partial block waits in the object's own buffer, and whole blocks of the
// caller's data are compressed straight from the caller's memory (the buffer
// is not touched then: the Square hash's feed-forward depends on that).
// `count` is the 32-bit running byte count; a padding's bit length is
// (count * 8) mod 2^32.
#include <cstdint>
#include <cstring>

namespace kv {

// Appends `size` bytes (nothing when size <= 0).
template <std::uint32_t BlockSize, class Compress>
void BufferedCalc(std::uint8_t (&buffer)[BlockSize], std::uint32_t& count, const void* data, int size,
                  Compress&& compress) {
    if (size <= 0) return;
    const auto* p = static_cast<const std::uint8_t*>(data);
    auto n = static_cast<std::uint32_t>(size);
    const std::uint32_t used = count % BlockSize;
    count += n;
    if (used > 0) {
        const std::uint32_t room = BlockSize - used;
        if (n < room) {
            std::memcpy(buffer + used, p, n);
            return;
        }
        std::memcpy(buffer + used, p, room);
        compress(static_cast<const std::uint8_t*>(buffer));
        p += room;
        n -= room;
    }
    for (; n >= BlockSize; n -= BlockSize, p += BlockSize) compress(p);
    std::memcpy(buffer, p, n);
}

// Starts the final block: `marker` after the buffered bytes, then zeros. When
// fewer than `tailSize` bytes are left for the caller's length field, that
// block is compressed and a zeroed one started. The caller then writes its
// last `tailSize` bytes and compresses the buffer.
template <std::uint32_t BlockSize, class Compress>
void PadFinalBlock(std::uint8_t (&buffer)[BlockSize], std::uint32_t count, std::uint8_t marker, std::uint32_t tailSize,
                   Compress&& compress) {
    std::uint32_t used = count % BlockSize;
    buffer[used++] = marker;
    std::memset(buffer + used, 0, BlockSize - used);
    if (used > BlockSize - tailSize) {
        compress(static_cast<const std::uint8_t*>(buffer));
        std::memset(buffer, 0, BlockSize);
    }
}

}  // namespace kv

#pragma once
// Large all-zero blocks that outlive one decode. Every container's decode
// needs the same few big buffers (the read area, the inflate window, the
// inflater's state); taking them from the allocator each time made the heap
// grow and shrink around every small file, and the fresh pages faulted in
// again each time, which cost more than decoding a small file did.
//
// A block comes out all zero and must go back all zero: its holder wipes
// every byte it wrote (WipeMemory and SecureZero end with zeros) before the
// block is let go, so no decoded byte outlives its decode here either. Up to
// kCachedBlockBytes of released blocks are kept; the rest are freed.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace kv {

constexpr std::size_t kCachedBlockBytes = std::size_t{2} << 20;

struct TZeroedBlockRelease {
    std::size_t Size = 0;
    void operator()(std::uint8_t* block) const noexcept;
};
using TZeroedBlock = std::unique_ptr<std::uint8_t[], TZeroedBlockRelease>;

// A block of `size` bytes, all zero, aligned as operator new[] aligns.
// Thread-safe.
TZeroedBlock TakeZeroedBlock(std::size_t size);

// For tests: the bytes of released blocks kept now, and whether every one
// of them is all zero (a decode that left a byte in one broke the rule).
std::size_t CachedZeroedBytes();
bool CachedBlocksAreAllZero();

}  // namespace kv

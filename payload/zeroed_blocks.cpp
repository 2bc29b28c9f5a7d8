/*
 * Keeps released blocks in one process-wide list under a mutex and hands them out again by exact
 * size. TakeZeroedBlock removes a match from the list or allocates a new block, and the pointer's
 * deleter puts it back or frees it. Nothing here clears a reused block, so its holder must have
 * wiped it before letting go.
 */
#include "payload/zeroed_blocks.h"

#include <mutex>
#include <vector>

namespace kv {

namespace {

struct TCachedBlock {
    std::uint8_t* Data;
    std::size_t Size;
};

// Held in a function so that it exists before and after any static user.
struct TBlockCache {
    std::mutex Lock;
    std::vector<TCachedBlock> Blocks;
    std::size_t Bytes = 0;
};

TBlockCache& Cache() {
    static TBlockCache* cache = new TBlockCache;  // never destroyed: blocks may come back during exit
    return *cache;
}

}  // namespace

void TZeroedBlockRelease::operator()(std::uint8_t* block) const noexcept {
    if (block == nullptr) return;
    TBlockCache& cache = Cache();
    {
        std::lock_guard<std::mutex> guard(cache.Lock);
        if (cache.Bytes + Size <= kCachedBlockBytes) {
            // This operator is noexcept, so an exception from push_back would end the process.
            // Bytes grows only after the block is listed, which keeps the two in step.
            try {
                cache.Blocks.push_back({block, Size});
                cache.Bytes += Size;
                return;
            } catch (...) {
                // No room to note it: it is freed below.
            }
        }
    }
    delete[] block;
}

TZeroedBlock TakeZeroedBlock(std::size_t size) {
    TBlockCache& cache = Cache();
    {
        std::lock_guard<std::mutex> guard(cache.Lock);
        // Searches from the most recently released block back.
        for (std::size_t i = cache.Blocks.size(); i-- > 0;) {
            if (cache.Blocks[i].Size != size) continue;
            std::uint8_t* const block = cache.Blocks[i].Data;
            cache.Blocks.erase(cache.Blocks.begin() + static_cast<std::ptrdiff_t>(i));
            cache.Bytes -= size;
            return TZeroedBlock(block, TZeroedBlockRelease{size});
        }
    }
    return TZeroedBlock(new std::uint8_t[size](), TZeroedBlockRelease{size});
}

std::size_t CachedZeroedBytes() {
    TBlockCache& cache = Cache();
    std::lock_guard<std::mutex> guard(cache.Lock);
    return cache.Bytes;
}

// Sees only blocks in the cache, not those still held.
bool CachedBlocksAreAllZero() {
    TBlockCache& cache = Cache();
    std::lock_guard<std::mutex> guard(cache.Lock);
    for (const TCachedBlock& block : cache.Blocks) {
        for (std::size_t i = 0; i < block.Size; ++i)
            if (block.Data[i] != 0) return false;
    }
    return true;
}

}  // namespace kv

/*
 * Read walks a private position through the source and reports its end as true with a count of 0;
 * only Write can return false.
 */
#include "tests/support/memory_body_channel.h"

#include <algorithm>
#include <cstring>

namespace kv::test {

bool CMemoryBodyChannel::Read(void* buffer, std::uint32_t count, std::uint32_t& done) {
    ++Reads;
    std::size_t limit = count;
    if (!ReadLimits.empty()) {
        limit = std::min<std::size_t>(limit, ReadLimits.front());
        ReadLimits.pop_front();
    }
    const std::size_t n = std::min(limit, source_.size() - position_);
    std::memcpy(buffer, source_.data() + position_, n);
    position_ += n;
    done = static_cast<std::uint32_t>(n);
    return true;
}

bool CMemoryBodyChannel::Write(const void* data, std::uint32_t count) {
    // The count rises on the refused write too, so that one write alone fails, leaving Target as
    // it was.
    if (++Writes == SkipWriteNumber) return false;
    Target.append(static_cast<const char*>(data), count);
    return true;
}

}  // namespace kv::test

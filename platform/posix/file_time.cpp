/*
 * Shifts seconds between the 1970 and 1601 epochs and scales the remainder between nanoseconds and
 * 100-nanosecond ticks.
 */
#include "platform/posix/file_time.h"

namespace kv {

namespace {
constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600LL;
constexpr std::int64_t kTicksPerSecond = 10000000LL;
}  // namespace

std::uint64_t ToFileTime(const timespec& time) {
    const std::int64_t seconds = static_cast<std::int64_t>(time.tv_sec) + kSecondsFrom1601To1970;
    // Without this, a negative sum would turn into a huge unsigned tick count.
    if (seconds < 0) return 0;
    return static_cast<std::uint64_t>(seconds) * kTicksPerSecond + static_cast<std::uint64_t>(time.tv_nsec / 100);
}

timespec FromFileTime(std::uint64_t fileTime) {
    timespec time{};
    time.tv_sec = static_cast<time_t>(static_cast<std::int64_t>(fileTime / kTicksPerSecond) - kSecondsFrom1601To1970);
    // The remainder is below one second, so tv_nsec stays under 1000000000, as the system calls
    // require.
    time.tv_nsec = static_cast<long>((fileTime % kTicksPerSecond) * 100);
    return time;
}

}  // namespace kv

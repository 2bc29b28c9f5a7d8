/*
 * Supplies a millisecond tick count from the monotonic clock, which setting the system time does
 * not move, through one shared instance.
 */
#include "platform/clock.h"

#include <ctime>

namespace kv {

namespace {
class CMonotonicClock : public CClock {
public:
    std::uint32_t TickCount() override {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
        // Keeps the low 32 bits: the count wraps to 0 after about 49.7 days.
        return static_cast<std::uint32_t>(ms);
    }
};
}  // namespace

CClock& SystemClock() {
    static CMonotonicClock instance;
    return instance;
}

}  // namespace kv

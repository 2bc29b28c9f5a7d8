#pragma once
// A millisecond tick count that wraps at 2^32 (the system's uptime tick on
// Windows, a monotonic clock elsewhere). Behind an interface so that tests can
// move time by hand.
#include <cstdint>

namespace kv {

class CClock {
public:
    virtual ~CClock() = default;
    virtual std::uint32_t TickCount() = 0;
};

CClock& SystemClock();

}  // namespace kv

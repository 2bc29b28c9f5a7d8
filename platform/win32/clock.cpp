/*
 * Serves the system's millisecond tick count, which wraps to zero after about 49.7 days, through
 * one shared object.
 */
#include "platform/clock.h"

#include <windows.h>

namespace kv {

namespace {
class CTickClock : public CClock {
public:
    std::uint32_t TickCount() override { return GetTickCount(); }
};
}  // namespace

CClock& SystemClock() {
    static CTickClock instance;
    return instance;
}

}  // namespace kv

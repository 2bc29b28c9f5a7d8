#pragma once
// A clock that moves only when the test moves it.
#include "platform/clock.h"

namespace kv::test {

class CManualClock : public CClock {
public:
    std::uint32_t TickCount() override { return Now; }
    std::uint32_t Now = 1000;
};

}  // namespace kv::test

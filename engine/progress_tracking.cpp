#include "engine/progress_tracking.h"

namespace kv {

int ProgressPercent(std::uint64_t workLeft, std::uint64_t workTotal) {
    if (workTotal == 0) workTotal = 1;  // a total of 0 would mean nothing to do; never divide by it
    const std::uint64_t left = workLeft * 100u / workTotal;
    const std::uint64_t done = 100u - left;
    if (done < 100u) return static_cast<int>(done);
    const double exact = 100.0 - static_cast<double>(workLeft) * 100.0 / static_cast<double>(workTotal);
    return exact > 99.85 ? 100 : 99;
}

bool TProgressTracking::TakeReport(int percent, std::uint32_t now) {
    if (percent == LastPercent && now - StartTick < kQuietMs) return false;
    LastPercent = percent;
    StartTick = now;
    return true;
}

}  // namespace kv

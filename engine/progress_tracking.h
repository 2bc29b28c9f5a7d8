#pragma once
// The percent a session shows and the throttling of its reports.
#include <cstdint>

namespace kv {

// 100 - floor(left * 100 / total) in unsigned 64-bit arithmetic; where that
// is not below 100 (nothing or almost nothing left, or more left than the
// total), 100 only when less than 0.15% of the work is left, else 99.
// A `total` of 0 counts as 1.
int ProgressPercent(std::uint64_t workLeft, std::uint64_t workTotal);

// A report is made when the percent changes or 200 ms after the last one.
struct TProgressTracking {
    static constexpr std::uint32_t kQuietMs = 200;
    int LastPercent = 0;
    std::uint32_t StartTick = 0;  // tick count of the last report

    // True when `percent` at `now` is to be reported; then records it.
    bool TakeReport(int percent, std::uint32_t now);
};

}  // namespace kv

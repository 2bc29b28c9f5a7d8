#pragma once
// Conversion between POSIX time stamps and the Windows file time of
// TFileTimes (100-nanosecond ticks since 1601). Times before 1601 clamp to 0.
#include <cstdint>
#include <ctime>

namespace kv {

std::uint64_t ToFileTime(const timespec& time);
timespec FromFileTime(std::uint64_t fileTime);

}  // namespace kv

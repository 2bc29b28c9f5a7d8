#pragma once
// What one container's header said, read and checked: the value that the
// per-file steps after the header reader are given, instead of looking it up
// in the session.
#include <array>
#include <cstdint>

#include "crypto/use/algorithms.h"

namespace kv {

struct TFileHeader {
    std::int64_t SourceSize = -1;   // the container's size when the header was read
    int Major = 0;                  // format version
    int Minor = 0;
    bool Compressed = true;
    bool NameStored = true;         // the body's trailer holds the original name
    STRINGS Algorithms;             // cipher names in chain order
    std::uint64_t ContentLength = 0;
    std::array<std::uint8_t, 16> IV{};
    std::uint64_t Length = 0;       // bytes before the body
};

}  // namespace kv

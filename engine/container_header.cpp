/*
 * Picks the header fields out of the scan buffer at their offsets and records which are present,
 * without rejecting anything.
 */
#include "engine/container_header.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace kv {

namespace {
int VersionDigit(std::uint8_t c) { return c >= '0' && c <= '9' ? c - '0' : 0; }
}  // namespace

THeaderFields ParseHeaderFields(const std::uint8_t (&scan)[kHeaderScanSize], std::size_t read, const std::string& marker) {
    THeaderFields fields;
    read = std::min(read, kHeaderScanSize);
    const std::string_view text(reinterpret_cast<const char*>(scan), read);
    fields.MarkerFound = text.find(marker) != std::string_view::npos;
    // These offsets are read even when fewer bytes came from the file: the array is 100 bytes and
    // zero-filled, so a read of 28 bytes gives version 0.0 and no separator.
    fields.Major = VersionDigit(scan[28]);
    fields.SeparatorFound = scan[29] == '.';
    fields.Minor = VersionDigit(scan[30]);
    fields.Compressed = scan[31] != 'N';
    fields.NameStored = scan[32] != 'O';
    const std::size_t pipe = text.find('|');
    if (pipe == std::string_view::npos) return fields;
    fields.Pipe = static_cast<long>(pipe);
    if (pipe > kMinHeaderRead) fields.Initials.assign(text.substr(kMinHeaderRead, pipe - kMinHeaderRead));
    if (read >= pipe + 9) {
        fields.HasContentLength = true;
        // Goes from the highest byte down, since the length is little-endian. With the pipe at 35
        // it takes bytes 43 to 36, so 44 must have been read.
        for (int i = 7; i >= 0; --i) fields.ContentLength = (fields.ContentLength << 8) | scan[pipe + 1 + static_cast<std::size_t>(i)];
    }
    if (read >= pipe + 25) {
        fields.HasIV = true;
        std::memcpy(fields.IV.data(), scan + pipe + 9, fields.IV.size());
    }
    return fields;
}

}  // namespace kv

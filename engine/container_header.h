#pragma once
// The container header, byte for byte (k = number of algorithm initials, 1..4):
//   0       28  "%Kestrelvane Encrypted File%"
//   28      1   major version digit      29  1  '.'      30  1  minor version digit
//   31      1   'N' = stored, anything else = compressed
//   32      1   'O' = no name stored, anything else = name stored in the trailer
//   33      k   algorithm initials, in chain order
//   33+k    1   '|'
//   34+k    8   content length, unsigned little-endian
//   42+k    16  the IV handed to the cipher chain
//   58+k        body
// The whole header lies within the first 100 bytes; '|' at offset 98 at most.
//
// THeaderFields is what those bytes say, without judging them; the header
// reader applies the checks in their order (with its questions in between).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kv {

constexpr const char* kFileMarker = "%Kestrelvane Encrypted File%";
constexpr std::size_t kHeaderScanSize = 100;
constexpr std::size_t kMinHeaderRead = 33;
constexpr std::size_t kMinPipeOffset = 34;
constexpr std::size_t kMaxPipeOffset = 98;

struct THeaderFields {
    bool MarkerFound = false;
    bool SeparatorFound = false;  // '.' at offset 29
    int Major = 0;                // a non-digit counts as 0
    int Minor = 0;
    bool Compressed = true;
    bool NameStored = true;
    long Pipe = -1;               // offset of the first '|' in the bytes read, -1 when none
    std::string Initials;         // bytes 33 .. Pipe-1 when Pipe > 33
    bool HasContentLength = false;
    std::uint64_t ContentLength = 0;
    bool HasIV = false;
    std::array<std::uint8_t, 16> IV{};
};

// `scan` is the zero-filled 100-byte buffer of which the first `read` bytes
// came from the file. Offsets count from the start of the file, wherever the
// marker was found among the bytes read.
THeaderFields ParseHeaderFields(const std::uint8_t (&scan)[kHeaderScanSize], std::size_t read, const std::string& marker);

// The validity rules, one by one (the header reader shows a message for
// each) and as a whole (for a listing of headers):
// the version's place is there: enough bytes read and the '.' after the major digit;
inline bool HasVersionField(const THeaderFields& fields, std::size_t read) {
    return read >= kMinHeaderRead && fields.SeparatorFound;
}
// the '|' that ends the algorithm initials lies in its range;
inline bool PipeInRange(const THeaderFields& fields) {
    return fields.Pipe >= static_cast<long>(kMinPipeOffset) && fields.Pipe <= static_cast<long>(kMaxPipeOffset);
}
// and everything up to the IV is there (the initials are checked by the algorithm table).
inline bool IsCompleteHeader(const THeaderFields& fields, std::size_t read) {
    return fields.MarkerFound && HasVersionField(fields, read) && PipeInRange(fields) && fields.HasContentLength &&
           fields.HasIV;
}

}  // namespace kv

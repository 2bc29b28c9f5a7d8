#pragma once
// Splits the decoded stream P = CONTENT || NAME || CRC of one body. The first
// `contentLength` bytes are CONTENT: checksummed and written to the target as
// they come, never held back. Everything after them is the trailer (NAME, if
// stored, then the 4 CRC bytes): collected in a 520-byte buffer that is never
// written beyond. The CRC is the CRC-32 of CONTENT || NAME (THash_CRC32),
// stored little-endian.
//
// Each piece handed to Take is judged as one unit, so the result does not
// depend on where pieces begin and end, except that an overflowing piece is
// refused whole: TrailerStraddle when it crosses the end of CONTENT,
// TrailerBeyond when it lies wholly past it. The trailer buffer is wiped
// (12 passes) on destruction.
#include <cstddef>
#include <cstdint>
#include <string>

#include "crypto/crc32.h"
#include "payload/body_outcome.h"

namespace kv {

class CBodyChannel;

class CContentSplitter {
public:
    static constexpr std::size_t kMaxTrailer = 520;
    static constexpr std::size_t kCrcSize = 4;

    CContentSplitter(std::uint64_t contentLength, CBodyChannel& channel);
    ~CContentSplitter();
    CContentSplitter(const CContentSplitter&) = delete;
    CContentSplitter& operator=(const CContentSplitter&) = delete;

    // The next `size` decoded bytes. Ok, Skipped (a write was skipped),
    // TrailerStraddle or TrailerBeyond.
    TBodyOutcome Take(const std::uint8_t* data, std::size_t size);
    // At the end of the body: the trailer's shape and the CRC. Ok (then
    // `storedName` holds NAME when `nameStored`), TrailerLength, NameMissing,
    // UnexpectedName or KeyFailed (CRC mismatch).
    TBodyOutcome Finish(bool nameStored, std::string& storedName);

    std::size_t TrailerLength() const { return trailerLength_; }

private:
    void AppendToTrailer(const std::uint8_t* data, std::size_t size);

    const std::uint64_t contentLength_;
    CBodyChannel& channel_;
    std::uint64_t produced_ = 0;
    THash_CRC32 checksum_;
    std::uint8_t trailer_[kMaxTrailer] = {};
    std::size_t trailerLength_ = 0;
};

}  // namespace kv

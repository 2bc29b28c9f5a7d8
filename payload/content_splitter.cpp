/*
 * Counts decoded bytes against the expected content length to route each piece to the target, to
 * the trailer buffer or to both. Take must see the pieces in stream order, since the running
 * checksum and produced_ depend on it. Finish comes once, after the last Take that returned Ok.
 */
#include "payload/content_splitter.h"

#include <cstring>

#include "base/wipe_memory.h"
#include "payload/body_channel.h"

namespace kv {

CContentSplitter::CContentSplitter(std::uint64_t contentLength, CBodyChannel& channel)
    : contentLength_(contentLength), channel_(channel) {
    checksum_.Init();
}

CContentSplitter::~CContentSplitter() { WipeMemory(trailer_, sizeof trailer_, 12); }

// Does not check the room itself; both callers compare with kMaxTrailer first.
void CContentSplitter::AppendToTrailer(const std::uint8_t* data, std::size_t size) {
    std::memcpy(trailer_ + trailerLength_, data, size);
    trailerLength_ += size;
}

TBodyOutcome CContentSplitter::Take(const std::uint8_t* data, std::size_t size) {
    if (produced_ >= contentLength_) {
        // Wholly trailer (trailerLength_ == produced_ - contentLength_).
        if (trailerLength_ + size > kMaxTrailer) return TBodyOutcome::TrailerBeyond;
        AppendToTrailer(data, size);
        produced_ += size;
        return TBodyOutcome::Ok;
    }
    produced_ += size;
    std::size_t content = size;
    if (produced_ > contentLength_) {
        // The trailer is still empty here, so the excess alone is held against the limit. With a
        // length of 100, 90 bytes produced and a piece of 30, excess is 20: 10 bytes are content
        // and 20 go to the trailer.
        const std::uint64_t excess = produced_ - contentLength_;
        if (excess > kMaxTrailer) return TBodyOutcome::TrailerStraddle;
        content = size - static_cast<std::size_t>(excess);
        AppendToTrailer(data + content, static_cast<std::size_t>(excess));
    }
    if (content == 0) return TBodyOutcome::Ok;
    checksum_.Calc(data, static_cast<int>(content));
    return channel_.Write(data, static_cast<std::uint32_t>(content)) ? TBodyOutcome::Ok : TBodyOutcome::Skipped;
}

TBodyOutcome CContentSplitter::Finish(bool nameStored, std::string& storedName) {
    // A body that ends before its content is complete also stops here, as its trailer is empty.
    if (trailerLength_ < kCrcSize || trailerLength_ > kMaxTrailer) return TBodyOutcome::TrailerLength;
    const std::size_t nameLength = trailerLength_ - kCrcSize;
    if (nameStored) {
        if (nameLength == 0) return TBodyOutcome::NameMissing;
        checksum_.Calc(trailer_, static_cast<int>(nameLength));
        // Set before the CRC is judged, so the caller may use the name only after Ok. A 12-byte
        // trailer gives 8 name bytes and the CRC at offset 8.
        storedName.assign(reinterpret_cast<const char*>(trailer_), nameLength);
    } else if (nameLength != 0) {
        return TBodyOutcome::UnexpectedName;
    }
    checksum_.Done();
    if (std::memcmp(trailer_ + nameLength, checksum_.DigestKey(), kCrcSize) != 0) return TBodyOutcome::KeyFailed;
    return TBodyOutcome::Ok;
}

}  // namespace kv

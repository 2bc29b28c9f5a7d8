/*
 * Drives zlib's inflate into windows the caller owns and turns its result codes into exceptions.
 * MyInit opens the stream, BeginBlock hands over one input block, and NextWindow then runs until
 * `more` is false; status_ and blockOpen_ record how far this has come, and the last two throw
 * when called out of order. All memory zlib asks for goes through an allocator pair that zeroes it
 * on release.
 */
#include "payload/my_zlib.h"

#include <zlib.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "base/version.h"
#include "base/wipe_memory.h"
#include "payload/compression_error.h"

namespace kv {

namespace {

constexpr int kInitLine = 67;
constexpr int kInflateLine = 146;
constexpr int kStatusLine = 235;

// Z_BUF_ERROR is left out on purpose: inflate returns it when it can make no progress, as with an
// empty block, which here just ends the block.
bool IsInflateError(int result) {
    return result == Z_STREAM_ERROR || result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_NEED_DICT;
}

// zlib's own memory (the inflate state and its 32 KiB window) holds the last
// plaintext it produced: each block remembers its size and is zeroed before
// it goes back.
constexpr std::size_t kBlockHeader = alignof(std::max_align_t);

// zlib's free callback gets only an address, so the size is stored in front of it. The header is
// one maximum alignment long, so the address returned stays as aligned as malloc's.
voidpf WipingAlloc(voidpf, uInt items, uInt size) {
    const std::size_t bytes = static_cast<std::size_t>(items) * size;
    // Catches a product that wrapped: with a 32-bit size_t, 65536 * 65536 gives 0, and 0 / 65536
    // is not 65536.
    if (size != 0 && bytes / size != items) return Z_NULL;
    auto* block = static_cast<unsigned char*>(std::malloc(kBlockHeader + bytes));
    if (block == nullptr) return Z_NULL;
    std::memcpy(block, &bytes, sizeof bytes);
    return block + kBlockHeader;
}

void WipingFree(voidpf, voidpf address) {
    if (address == Z_NULL) return;
    auto* block = static_cast<unsigned char*>(address) - kBlockHeader;
    std::size_t bytes = 0;
    std::memcpy(&bytes, block, sizeof bytes);
    SecureZero(block, kBlockHeader + bytes);
    std::free(block);
}

[[noreturn]] void ThrowStatusError() {
    throw CLogicError(std::string("Incorrect compression engine status. (CCE)\r\nLine:") + std::to_string(kStatusLine) +
                      " Version:" + kVersionFullText);
}
}  // namespace

void TMyZlib::StreamDeleter::operator()(z_stream_s* stream) const { delete stream; }

TMyZlib::TMyZlib() : stream_(new z_stream_s{}) {}

TMyZlib::~TMyZlib() { compress_done(); }

int TMyZlib::MyInit(bool compress, int level) {
    if (status_ != kIdle) compress_done();
    z_stream_s& stream = *stream_;
    stream.zalloc = &WipingAlloc;
    stream.zfree = &WipingFree;
    stream.opaque = Z_NULL;
    stream.next_in = Z_NULL;
    stream.avail_in = 0;
    stream.next_out = Z_NULL;
    stream.avail_out = 0;
    stream.msg = Z_NULL;
    const int result = compress ? deflateInit(&stream, level) : inflateInit(&stream);
    if (result != Z_OK) throw_compression_error("Error initializing compression engine.", kInitLine, result);
    // Set only after success, so a failed initialisation leaves kIdle and BeginBlock refuses to
    // run.
    status_ = compress ? kDeflating : kInflating;
    return status_;
}

void TMyZlib::BeginBlock(const void* data, unsigned size) {
    if (status_ != kInflating) ThrowStatusError();
    stream_->next_in = size != 0 ? static_cast<Bytef*>(const_cast<void*>(data)) : Z_NULL;
    stream_->avail_in = size;
    blockResult_ = 0;
    pendingError_ = 0;
    blockOpen_ = true;
}

std::size_t TMyZlib::NextWindow(std::uint8_t* window, bool& more) {
    if (!blockOpen_) ThrowStatusError();
    more = false;
    if (pendingError_ != 0) {
        blockOpen_ = false;
        throw_compression_error("Error decompressing", kInflateLine, pendingError_);
    }
    stream_->next_out = window;
    stream_->avail_out = static_cast<uInt>(kWindowSize);
    const int result = inflate(stream_.get(), Z_NO_FLUSH);
    const std::size_t produced = kWindowSize - stream_->avail_out;
    if (IsInflateError(result)) {
        if (produced == 0) {
            blockOpen_ = false;
            throw_compression_error("Error decompressing", kInflateLine, result);
        }
        // The bytes before the damage are returned now; the error waits for the next call, which
        // `more` makes the caller issue.
        pendingError_ = result;
        more = true;
        return produced;
    }
    // A full window may leave output waiting inside zlib even when all input is used, so another
    // call is needed. A block that inflates to exactly 262144 bytes therefore takes two calls, the
    // second producing 0, and a stream end that falls there is recorded only by the second.
    if (stream_->avail_out == 0) {
        more = true;
        return produced;
    }
    blockOpen_ = false;
    if (result == Z_STREAM_END) {
        blockResult_ = stream_->avail_in == 0 ? 1 : 2;
        status_ = kInflated;
    }
    return produced;
}

int TMyZlib::compress_done() {
    int result = Z_OK;
    if (status_ == kDeflating || status_ == kDeflated)
        result = deflateEnd(stream_.get());
    else if (status_ == kInflating || status_ == kInflated)
        result = inflateEnd(stream_.get());
    status_ = kIdle;
    blockOpen_ = false;
    return result;
}

void TMyZlib::throw_compression_error(const std::string& text, int line, int code) {
    std::string message = text + " (CCE)\r\nLine:" + std::to_string(line) + " Version:" + kVersionFullText +
                          " ErrorCode:" + std::to_string(code) + "\r\n";
    // zlib does not set a text for every error, and appending a null pointer would be undefined.
    if (stream_->msg != nullptr) message += stream_->msg;
    throw CCompressionError(message, code);
}

}  // namespace kv

#pragma once
// The zlib engine of the payload decoder: one zlib-format stream (RFC 1950,
// window bits 15; raw deflate and gzip are refused), inflated one input block
// at a time into fixed 256 KiB windows that the caller supplies and reuses, so
// memory never depends on how far a block inflates.
//
// Use: MyInit(false, level); then per input block BeginBlock and NextWindow
// until `more` is false; BlockResult and Status tell whether the stream ended.
//
// Status: 0 idle, 1 deflate open, 2 inflate open and expecting input,
// 3 deflate finished, 4 inflate ended (the stream's end was seen).
//
// Failures (message = text + " (CCE)\r\nLine:" + line + " Version:" + kVersionFullText + " ErrorCode:" + code + "\r\n" + zlib's text):
//   initialisation fails        CCompressionError "Error initializing compression engine." line 67
//   inflate reports a data, stream, memory or dictionary error
//                               CCompressionError "Error decompressing" line 146
//   a block offered when Status is not 2 (also after the stream ended)
//                               CLogicError "Incorrect compression engine status. (CCE)\r\nLine:235 Version:" + kVersionFullText
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct z_stream_s;

namespace kv {

class TMyZlib {
public:
    static constexpr std::size_t kWindowSize = 262144;
    enum : int { kIdle = 0, kDeflating = 1, kInflating = 2, kDeflated = 3, kInflated = 4 };

    TMyZlib();
    ~TMyZlib();
    TMyZlib(const TMyZlib&) = delete;
    TMyZlib& operator=(const TMyZlib&) = delete;

    // Opens a stream (ending an open one first): deflate at `level` when
    // `compress`, else inflate (the level is then ignored). Returns the new Status.
    int MyInit(bool compress, int level);

    // Starts one input block; `data` must stay valid until its last window.
    // An empty block is inflated once with no input and produces nothing.
    void BeginBlock(const void* data, unsigned size);
    // Inflates the next window of the current block into `window` (kWindowSize
    // bytes) and returns the number of bytes produced. `more` is true while the
    // block needs another call: the window was filled, or zlib failed after
    // producing bytes, in which case those bytes come first and the
    // CCompressionError follows on the next call. When the block's last window
    // saw the stream's end, Status becomes 4.
    std::size_t NextWindow(std::uint8_t* window, bool& more);
    // After a block's last window: 0 the stream has not ended, 1 it ended with
    // all input used, 2 it ended with input bytes left over (ignored).
    int BlockResult() const { return blockResult_; }

    // Ends whatever stream is open; Status becomes 0. Returns zlib's result of
    // the end call (0 when nothing was open).
    int compress_done();
    [[noreturn]] void throw_compression_error(const std::string& text, int line, int code);

    int Status() const { return status_; }

private:
    struct StreamDeleter {
        void operator()(z_stream_s* stream) const;
    };
    std::unique_ptr<z_stream_s, StreamDeleter> stream_;
    int status_ = kIdle;
    int blockResult_ = 0;
    int pendingError_ = 0;  // a zlib error to raise on the next NextWindow
    bool blockOpen_ = false;
};

}  // namespace kv

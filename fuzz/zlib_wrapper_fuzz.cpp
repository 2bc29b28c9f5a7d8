// The zlib wrapper over any stream, fed in blocks whose sizes the first
// bytes choose (a stream split anywhere must inflate the same).
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/errors.h"
#include "fuzz/fuzz_support.h"
#include "payload/my_zlib.h"

namespace {

// Inflates `stream` in blocks of `block` bytes; the bytes made, or nothing
// when zlib refused the stream.
bool Inflate(const std::string& stream, std::size_t block, std::string& out) {
    static std::vector<std::uint8_t> window(kv::TMyZlib::kWindowSize);
    kv::TMyZlib zlib;
    zlib.MyInit(false, 0);
    out.clear();
    try {
        std::size_t at = 0;
        do {
            const std::size_t size = std::min(block, stream.size() - at);
            if (zlib.Status() != kv::TMyZlib::kInflating) break;
            zlib.BeginBlock(stream.data() + at, static_cast<unsigned>(size));
            bool more = true;
            while (more) {
                const std::size_t made = zlib.NextWindow(window.data(), more);
                out.append(reinterpret_cast<const char*>(window.data()), made);
            }
            at += size;
        } while (at < stream.size());
    } catch (const kv::Exception&) {
        return false;
    }
    zlib.compress_done();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::fuzz::CInput input(data, size);
    const std::size_t block = 1 + input.Byte() * 37u;
    const std::string stream = input.Rest();
    std::string whole;
    std::string split;
    const bool wholeOk = Inflate(stream, stream.size() + 1, whole);
    const bool splitOk = Inflate(stream, block, split);
    // Where the stream is split never changes what comes out before an error.
    if (wholeOk && splitOk && whole != split) std::abort();
    if (wholeOk != splitOk && whole.compare(0, split.size(), split) != 0 && split.compare(0, whole.size(), whole) != 0)
        std::abort();
    return 0;
}

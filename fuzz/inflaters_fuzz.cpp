// zlib and the fast inflater over any stream, fed in the same blocks: a
// stream zlib accepts (its end seen, nothing refused), the fast one accepts
// with the same bytes, and a stream the fast one fails, zlib fails too. (The
// fast one may accept more: ISA-L decodes incomplete literal/length codes.)
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/errors.h"
#include "fuzz/fuzz_support.h"
#include "payload/inflater.h"
#include "payload/my_zlib.h"

namespace {

// The bytes made; false when the inflater refused the stream or its end was not seen.
bool Inflate(kv::CInflater& inflater, const std::string& stream, std::size_t block, std::string& out) {
    static std::vector<std::uint8_t> window(kv::TMyZlib::kWindowSize);
    out.clear();
    try {
        for (std::size_t at = 0; at < stream.size() && !inflater.Ended(); at += block) {
            const std::size_t size = std::min(block, stream.size() - at);
            inflater.BeginBlock(stream.data() + at, static_cast<unsigned>(size));
            for (bool more = true; more;) {
                const std::size_t made = inflater.NextWindow(window.data(), more);
                out.append(reinterpret_cast<const char*>(window.data()), made);
            }
        }
    } catch (const kv::Exception&) {
        return false;
    }
    return inflater.Ended();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::fuzz::CInput input(data, size);
    const std::size_t block = 1 + input.Byte() * 37u;
    const std::string stream = input.Rest();
    std::string slow;
    std::string fast;
    const bool slowOk = Inflate(*kv::MakeZlibInflater(0), stream, block, slow);
    const bool fastOk = Inflate(*kv::MakeFastInflater(0), stream, block, fast);
    if (slowOk && !fastOk) std::abort();
    if (slowOk && slow != fast) std::abort();
    return 0;
}

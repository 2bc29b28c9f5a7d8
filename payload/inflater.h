#pragma once
// The inflate side of a compressed body, whichever library does it: one
// zlib-format stream (RFC 1950, windows up to 15 bits), inflated one input
// block at a time into the caller's reused windows of TMyZlib::kWindowSize
// bytes. A stream the inflater refuses raises CCompressionError.
//
// Use: BeginBlock for each block, then NextWindow until `more` is false;
// Ended tells whether the stream's end (its checked Adler-32) was seen.
// Bytes after the end are ignored. The data of a block must stay valid
// until its last window.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace kv {

class CInflater {
public:
    virtual ~CInflater() = default;
    virtual void BeginBlock(const void* data, unsigned size) = 0;
    virtual std::size_t NextWindow(std::uint8_t* window, bool& more) = 0;
    virtual bool Ended() const = 0;
};

// zlib: every byte it inflated before damage comes out before its error, as
// repair needs. `level` is handed to zlib's wrapper, which ignores it.
std::unique_ptr<CInflater> MakeZlibInflater(int level);

// The fastest inflater this build has for a stream whose bytes after damage
// do not matter (ISA-L where it was built in, else zlib). Every stream zlib
// accepts, it accepts with the same bytes, and every stream it refuses, zlib
// refuses; inside a damaged stream it may stop at another byte. ISA-L also
// decodes a block whose literal/length code is incomplete, which zlib refuses.
std::unique_ptr<CInflater> MakeFastInflater(int level);

}  // namespace kv

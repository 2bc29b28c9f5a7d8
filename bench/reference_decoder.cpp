/*
 * Decodes a container body in fixed-size reads and reports whether its checksum holds. Each read
 * is copied to a scratch buffer, decrypted in place by the links in order, and then passed to the
 * splitter, either directly or through an inflater that fills a window first. The splitter keeps a
 * running CRC over the content and collects what follows as the trailer, which Verify judges after
 * the last read. Cipher chaining, inflate state and CRC all persist between reads, so the reads
 * must come in order and the objects serve one body.
 */
#include "bench/reference_decoder.h"

#include <algorithm>
#include <cstring>

#include <zlib.h>

#if defined(KV_BENCH_ISAL)
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#endif

namespace kv::bench {

namespace {

// A multiple of both block sizes, 8 and 16, so a partial block can occur in the last read alone.
// CLink relies on this: a partial block in the middle would break the chaining.
constexpr std::size_t kReadSize = 262144;

// One link of the chain: the library's CBC decryption plus the container's
// tail rule (a last partial block is XORed with E(last ciphertext block)).
class CLink {
public:
    // block_ is read from cipher_, which works because cipher_ is declared first and so
    // initialised first; the parameter itself has already been moved from. Swapping the two
    // members would dereference a null pointer.
    CLink(std::unique_ptr<CReferenceCipher> cipher, const std::uint8_t* iv)
        : cipher_(std::move(cipher)), block_(static_cast<std::size_t>(cipher_->BlockSize())) {
        std::memcpy(feedback_, iv, block_);
    }

    // With 8-byte blocks, 21 bytes split into 16 that go through CBC and a tail of 5 that is XORed
    // with the first 5 pad bytes. A call with a tail has to be the last one for the body.
    void Decrypt(std::uint8_t* data, std::size_t size) {
        const std::size_t whole = size - size % block_;
        if (whole > 0) {
            // Saved before decrypting, because the in-place CBC pass overwrites this ciphertext
            // block with plaintext.
            std::memcpy(feedback_, data + whole - block_, block_);
            cipher_->DecryptCBC(data, whole);
        }
        if (whole < size) {
            std::uint8_t pad[16];
            // If this call held no whole block, feedback_ still has the last ciphertext block of
            // the previous call, or the IV when the body is shorter than one block.
            cipher_->EncryptBlock(feedback_, pad);
            for (std::size_t i = whole; i < size; ++i) data[i] ^= pad[i - whole];
        }
    }

private:
    std::unique_ptr<CReferenceCipher> cipher_;
    std::size_t block_;
    // Sized for the largest block among the algorithms; 8-byte ciphers use the first half.
    std::uint8_t feedback_[16];
};

// The CRC-32 of the inflater's library: zlib's, or ISA-L's beside its inflate.
std::uint32_t ZlibCrc(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
    return static_cast<std::uint32_t>(crc32(crc, data, static_cast<uInt>(size)));
}

#if defined(KV_BENCH_ISAL)
// Takes and returns the running CRC just as the zlib version does, starting from 0, so CSplitter
// can use either through one pointer.
std::uint32_t IsaLCrc(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
    return crc32_gzip_refl(crc, data, size);
}
#endif

using TCrcFunction = std::uint32_t (*)(std::uint32_t, const std::uint8_t*, std::size_t);

// CONTENT goes into the CRC, the rest into the trailer (NAME || CRC).
class CSplitter {
public:
    CSplitter(std::uint64_t contentLength, TCrcFunction crc) : left_(contentLength), crcOf_(crc) {}

    // With 10 content bytes left and 16 given, 10 go into the CRC and 6 into the trailer. Once
    // left_ reaches 0, everything further is trailer, so the boundary may fall anywhere in a read
    // or window.
    void Take(const std::uint8_t* data, std::size_t size) {
        const std::size_t content = static_cast<std::size_t>(std::min<std::uint64_t>(left_, size));
        crc_ = crcOf_(crc_, data, content);
        left_ -= content;
        trailer_.append(reinterpret_cast<const char*>(data) + content, size - content);
    }

    // The CRC covers the content followed by the name, so the name is added here to a copy of the
    // running value. Content that ends early leaves the trailer empty and fails the length check.
    bool Verify() const {
        if (trailer_.size() < 4) return false;
        const std::size_t nameLength = trailer_.size() - 4;
        const std::uint32_t crc = crcOf_(crc_, reinterpret_cast<const std::uint8_t*>(trailer_.data()), nameLength);
        std::uint32_t stored = 0;
        // The stored CRC has its lowest byte first, hence the walk from the last byte down.
        for (int i = 3; i >= 0; --i) stored = stored << 8 | static_cast<std::uint8_t>(trailer_[nameLength + i]);
        return crc == stored;
    }

private:
    std::uint64_t left_;
    TCrcFunction crcOf_;
    std::uint32_t crc_ = 0;
    std::string trailer_;
};

// The compressed side of the reference: zlib, or ISA-L where it is built in.
class CInflater {
public:
    virtual ~CInflater() = default;
    // Inflates `data` wholly, handing each window to `splitter`; false on a
    // damaged stream. Bytes after the stream's end are ignored.
    virtual bool Feed(std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& window, CSplitter& splitter) = 0;
    // Separates a finished stream from one that merely ran out of input, which Feed also reports
    // as true.
    virtual bool Ended() const = 0;
};

class CZlibInflater : public CInflater {
public:
    CZlibInflater() { ok_ = inflateInit(&stream_) == Z_OK; }
    ~CZlibInflater() override { inflateEnd(&stream_); }
    bool Feed(std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& window, CSplitter& splitter) override {
        if (!ok_) return false;
        if (ended_) return true;
        stream_.next_in = data;
        stream_.avail_in = static_cast<uInt>(size);
        // A full window may mean that more output is waiting inside zlib, so the loop goes on even
        // with no input left. If nothing was waiting after all, that extra call yields
        // Z_BUF_ERROR, which is harmless here.
        do {
            stream_.next_out = window.data();
            stream_.avail_out = static_cast<uInt>(window.size());
            const int status = inflate(&stream_, Z_NO_FLUSH);
            if (status == Z_BUF_ERROR) break;  // no progress possible: needs the next read
            if (status != Z_OK && status != Z_STREAM_END) return false;
            splitter.Take(window.data(), window.size() - stream_.avail_out);
            ended_ = status == Z_STREAM_END;
        } while (!ended_ && (stream_.avail_in > 0 || stream_.avail_out == 0));
        return true;
    }
    bool Ended() const override { return ended_; }

private:
    z_stream stream_{};
    bool ok_ = false;
    bool ended_ = false;
};

#if defined(KV_BENCH_ISAL)
class CIsaLInflater : public CInflater {
public:
    CIsaLInflater() {
        isal_inflate_init(&state_);
        // Has to follow the init call, which resets the state including this flag. It makes ISA-L
        // expect the zlib wrapper instead of raw deflate.
        state_.crc_flag = ISAL_ZLIB;
    }
    bool Feed(std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& window, CSplitter& splitter) override {
        if (Ended()) return true;
        state_.next_in = data;
        state_.avail_in = static_cast<std::uint32_t>(size);
        do {
            state_.next_out = window.data();
            state_.avail_out = static_cast<std::uint32_t>(window.size());
            if (isal_inflate(&state_) != ISAL_DECOMP_OK) return false;
            splitter.Take(window.data(), window.size() - state_.avail_out);
        } while (!Ended() && (state_.avail_in > 0 || state_.avail_out == 0));
        return true;
    }
    bool Ended() const override { return state_.block_state == ISAL_BLOCK_FINISH; }

private:
    inflate_state state_{};
};
#endif

// Without ISA-L the request gives null and not a zlib inflater, so a measurement cannot quietly
// run on the wrong library.
std::unique_ptr<CInflater> MakeInflater(bool isaL) {
#if defined(KV_BENCH_ISAL)
    if (isaL) return std::make_unique<CIsaLInflater>();
#else
    if (isaL) return nullptr;
#endif
    return std::make_unique<CZlibInflater>();
}

}  // namespace

bool IsaLAvailable() {
#if defined(KV_BENCH_ISAL)
    return true;
#else
    return false;
#endif
}

// Tries each link by building its cipher and discarding it. An exception from a key that the
// library refuses passes through to the caller.
bool Supported(TLibrary library, const std::vector<TReferenceLink>& links) {
    for (const auto& link : links)
        if (!MakeReferenceCipher(library, link.Algorithm, link.Key, link.IV)) return false;
    return true;
}

// Ciphers are built anew on each call, so decoding the same body again starts from the IVs. An
// empty body returns false, since it has no trailer.
bool ReferenceDecode(TLibrary library, const std::vector<TReferenceLink>& links, const TReferenceBody& body) {
    std::vector<CLink> chain;
    for (const auto& link : links) {
        auto cipher = MakeReferenceCipher(library, link.Algorithm, link.Key, link.IV);
        if (!cipher) return false;
        chain.emplace_back(std::move(cipher), link.IV);
    }
    std::vector<std::uint8_t> read(kReadSize);
    std::vector<std::uint8_t> window(kReadSize);
#if defined(KV_BENCH_ISAL)
    CSplitter splitter(body.ContentLength, body.IsaL ? IsaLCrc : ZlibCrc);
#else
    CSplitter splitter(body.ContentLength, ZlibCrc);
#endif
    std::unique_ptr<CInflater> inflater;
    if (body.Compressed && !(inflater = MakeInflater(body.IsaL))) return false;
    for (std::size_t at = 0; at < body.Size; at += kReadSize) {
        const std::size_t size = std::min(kReadSize, body.Size - at);
        // The copy is needed because the links decrypt in place while the body is const and may be
        // decoded again.
        std::memcpy(read.data(), body.Data + at, size);
        for (CLink& link : chain) link.Decrypt(read.data(), size);
        if (!body.Compressed) {
            splitter.Take(read.data(), size);
        } else if (!inflater->Feed(read.data(), size, window, splitter)) {
            return false;
        }
    }
    // A compressed body must also have reached the end of its stream, so a truncated one fails
    // even if the bytes so far look right.
    return (!inflater || inflater->Ended()) && splitter.Verify();
}

}  // namespace kv::bench

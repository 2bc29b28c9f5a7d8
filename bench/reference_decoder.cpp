#include "bench/reference_decoder.h"

#include <algorithm>
#include <cstring>

#include <zlib.h>

namespace kv::bench {

namespace {

constexpr std::size_t kReadSize = 262144;

// One link of the chain: the library's CBC decryption plus the container's
// tail rule (a last partial block is XORed with E(last ciphertext block)).
class CLink {
public:
    CLink(std::unique_ptr<CReferenceCipher> cipher, const std::uint8_t* iv)
        : cipher_(std::move(cipher)), block_(static_cast<std::size_t>(cipher_->BlockSize())) {
        std::memcpy(feedback_, iv, block_);
    }

    void Decrypt(std::uint8_t* data, std::size_t size) {
        const std::size_t whole = size - size % block_;
        if (whole > 0) {
            std::memcpy(feedback_, data + whole - block_, block_);
            cipher_->DecryptCBC(data, whole);
        }
        if (whole < size) {
            std::uint8_t pad[16];
            cipher_->EncryptBlock(feedback_, pad);
            for (std::size_t i = whole; i < size; ++i) data[i] ^= pad[i - whole];
        }
    }

private:
    std::unique_ptr<CReferenceCipher> cipher_;
    std::size_t block_;
    std::uint8_t feedback_[16];
};

// CONTENT goes into the CRC, the rest into the trailer (NAME || CRC).
class CSplitter {
public:
    explicit CSplitter(std::uint64_t contentLength) : left_(contentLength) {}

    void Take(const std::uint8_t* data, std::size_t size) {
        const std::size_t content = static_cast<std::size_t>(std::min<std::uint64_t>(left_, size));
        crc_ = crc32(crc_, data, static_cast<uInt>(content));
        left_ -= content;
        trailer_.append(reinterpret_cast<const char*>(data) + content, size - content);
    }

    bool Verify() const {
        if (trailer_.size() < 4) return false;
        const std::size_t nameLength = trailer_.size() - 4;
        const uLong crc = crc32(crc_, reinterpret_cast<const Bytef*>(trailer_.data()), static_cast<uInt>(nameLength));
        std::uint32_t stored = 0;
        for (int i = 3; i >= 0; --i) stored = stored << 8 | static_cast<std::uint8_t>(trailer_[nameLength + i]);
        return crc == stored;
    }

private:
    std::uint64_t left_;
    uLong crc_ = crc32(0, nullptr, 0);
    std::string trailer_;
};

}  // namespace

bool Supported(TLibrary library, const std::vector<TReferenceLink>& links) {
    for (const auto& link : links)
        if (!MakeReferenceCipher(library, link.Algorithm, link.Key, link.IV)) return false;
    return true;
}

bool ReferenceDecode(TLibrary library, const std::vector<TReferenceLink>& links, const TReferenceBody& body) {
    std::vector<CLink> chain;
    for (const auto& link : links) {
        auto cipher = MakeReferenceCipher(library, link.Algorithm, link.Key, link.IV);
        if (!cipher) return false;
        chain.emplace_back(std::move(cipher), link.IV);
    }
    std::vector<std::uint8_t> read(kReadSize);
    std::vector<std::uint8_t> window(kReadSize);
    CSplitter splitter(body.ContentLength);
    z_stream stream{};
    if (body.Compressed && inflateInit(&stream) != Z_OK) return false;
    bool ended = !body.Compressed;
    bool ok = true;
    for (std::size_t at = 0; at < body.Size && ok; at += kReadSize) {
        const std::size_t size = std::min(kReadSize, body.Size - at);
        std::memcpy(read.data(), body.Data + at, size);
        for (CLink& link : chain) link.Decrypt(read.data(), size);
        if (!body.Compressed) {
            splitter.Take(read.data(), size);
            continue;
        }
        if (ended) continue;
        stream.next_in = read.data();
        stream.avail_in = static_cast<uInt>(size);
        do {
            stream.next_out = window.data();
            stream.avail_out = static_cast<uInt>(window.size());
            const int status = inflate(&stream, Z_NO_FLUSH);
            if (status == Z_BUF_ERROR) break;  // no progress possible: needs the next read
            if (status != Z_OK && status != Z_STREAM_END) {
                ok = false;
                break;
            }
            splitter.Take(window.data(), window.size() - stream.avail_out);
            ended = status == Z_STREAM_END;
        } while (!ended && (stream.avail_in > 0 || stream.avail_out == 0));
    }
    if (body.Compressed) inflateEnd(&stream);
    return ok && ended && splitter.Verify();
}

}  // namespace kv::bench

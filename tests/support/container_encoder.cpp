/*
 * Builds a container from a plan in fixed stages: payload, optional compression, optional
 * alteration, encryption, and the header put in front unencrypted. The header is made from the
 * plan alone, so neither the altered stream nor an overridden length or CRC is reconciled with the
 * rest. The stages are also callable one by one, for tests that need just a header, a payload or a
 * compressed stream.
 */
#include "tests/support/container_encoder.h"

#include <stdexcept>
#include <vector>

#include <zlib.h>

#include "crypto/crc32.h"
#include "tests/support/chain_encoder.h"

namespace kv::test {

namespace {

std::string Deflate(const std::string& data, int level, int windowBits) {
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // Sized from deflateBound so that one deflate call with Z_FINISH can take all the input; the
    // string is cut to total_out afterwards.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    // Thrown only after deflateEnd, so the zlib state is released on this path too.
    if (result != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
    return out;
}

// Lowest byte first: 0x0102 with 4 bytes gives 02 01 00 00. Higher bytes that don't fit are
// dropped, and `bytes` must not exceed 8, the width of the value.
void AppendLittleEndian(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::uint32_t Crc32Of(const std::string& data) { return ~CRC32(0xFFFFFFFFu, data.data(), data.size()); }

std::string ZlibStream(const std::string& data, int level) { return Deflate(data, level, 15); }

// Adding 16 to the window bits makes zlib write a gzip wrapper in place of its own.
std::string GzipStream(const std::string& data) { return Deflate(data, 9, 15 + 16); }

std::string PlainPayload(const TContainerPlan& plan) {
    std::string plain = plan.Content;
    if (plan.NameStored()) plain += plan.Name;
    // The CRC is worked out before its own four bytes are appended, so it covers the content and,
    // when stored, the name.
    AppendLittleEndian(plain, plan.Crc.value_or(Crc32Of(plain)), 4);
    return plain;
}

std::string ContainerHeader(const TContainerPlan& plan) {
    std::string header = plan.Marker;
    header += plan.VersionMajor;
    header += plan.Separator;
    header += plan.VersionMinor;
    header += plan.CompressionFlag;
    header += plan.NameFlag;
    header += plan.Initials;
    header += '|';
    // Counts the content only, not the name or the CRC that follow it in the payload.
    AppendLittleEndian(header, plan.ContentLength.value_or(plan.Content.size()), 8);
    header.append(reinterpret_cast<const char*>(plan.IV.data()), plan.IV.size());
    return header;
}

std::string EncryptStream(const TContainerPlan& plan, const std::string& stream) {
    std::vector<std::uint8_t> body(stream.begin(), stream.end());
    try {
        // Unknown initials throw while the chain is being built, before any byte is encrypted, so
        // the body is still unchanged when the exception is caught.
        if (!body.empty()) EncryptBody(plan.Passphrase, plan.Initials, plan.IV.data(), body);
    } catch (const std::invalid_argument&) {
        // Initials no chain can be built from: only the header matters then.
    }
    return std::string(body.begin(), body.end());
}

std::string EncodeContainer(const TContainerPlan& plan) {
    const std::string plain = PlainPayload(plan);
    std::string stream = plan.Compressed() ? ZlibStream(plain, plan.Level) : plain;
    if (plan.AlterStream) plan.AlterStream(stream);
    return ContainerHeader(plan) + EncryptStream(plan, stream);
}

TContainerPlan PlanOf(const std::string& content, char compression, const std::string& name) {
    TContainerPlan plan;
    plan.Content = content;
    plan.CompressionFlag = compression;
    plan.Name = name;
    plan.NameFlag = name.empty() ? 'O' : 'S';
    return plan;
}

std::string SampleContent(std::size_t size, unsigned seed) {
    static const char* const kWords[] = {"alpha ", "kestrel ", "vane ", "cipher ", "stream ", "42 ", "\n", "zeta "};
    std::string out;
    out.reserve(size + 16);
    // Unsigned arithmetic wraps, so a given seed and size yield the same text on each run.
    std::uint32_t state = seed * 2654435761u + 1u;
    while (out.size() < size) {
        state = state * 1664525u + 1013904223u;
        // The top four bits choose noise about once in 16 steps; otherwise bits 24 to 26 pick a
        // word. A state of 0x5A000000 has top bits 5 and word index 2, "vane ".
        if ((state >> 28) == 0)
            out += static_cast<char>(state >> 8);  // some noise
        else
            out += kWords[(state >> 24) & 7];
    }
    // The last word can overshoot by up to 7 bytes, which are cut off here.
    out.resize(size);
    return out;
}

}  // namespace kv::test

// The fast inflater against zlib: hand-made deflate streams that are valid or
// broken in one way each, and real streams split anywhere. Every stream zlib
// accepts, the fast inflater accepts with the same bytes; every stream it
// refuses, zlib refuses too. The one difference known: ISA-L decodes a block
// whose literal/length code is incomplete, which zlib refuses (the content's
// CRC-32 still decides whether such a file decrypts).
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/errors.h"
#include "payload/inflater.h"
#include "payload/my_zlib.h"
#include "tests/support/container_encoder.h"

namespace kv {
namespace {

// Deflate's bit order: fields from the least significant bit, Huffman codes
// from their most significant bit.
class CBitWriter {
public:
    void Bits(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) Bit((value >> i) & 1);
    }
    void Code(std::uint32_t code, int length) {
        for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1);
    }
    void AlignToByte() {
        while (used_ != 0) Bit(0);
    }
    void Byte(std::uint8_t value) {
        AlignToByte();
        bytes_.push_back(static_cast<char>(value));
    }
    const std::string& Bytes() {
        AlignToByte();
        return bytes_;
    }

private:
    void Bit(std::uint32_t bit) {
        if (used_ == 0) bytes_.push_back(0);
        bytes_.back() = static_cast<char>(bytes_.back() | (bit << used_));
        used_ = (used_ + 1) % 8;
    }
    std::string bytes_;
    int used_ = 0;
};

// The fixed code: literals and lengths 0-143 (8 bits from 0x30), 144-255 (9
// bits from 0x190), 256-279 (7 bits from 0), 280-287 (8 bits from 0xC0);
// distances are 5-bit codes.
void FixedSymbol(CBitWriter& out, int symbol) {
    if (symbol < 144) out.Code(0x30 + symbol, 8);
    else if (symbol < 256) out.Code(0x190 + symbol - 144, 9);
    else if (symbol < 280) out.Code(symbol - 256, 7);
    else out.Code(0xC0 + symbol - 280, 8);
}

// A dynamic block header whose code-length code gives symbols 0-15 four bits
// each (codes 0-15), so that every length is written as one 4-bit code.
void DynamicHeader(CBitWriter& out, const std::vector<int>& literalLengths, const std::vector<int>& distanceLengths) {
    out.Bits(static_cast<std::uint32_t>(literalLengths.size() - 257), 5);
    out.Bits(static_cast<std::uint32_t>(distanceLengths.size() - 1), 5);
    out.Bits(19 - 4, 4);
    static const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    for (const int symbol : order) out.Bits(symbol <= 15 ? 4 : 0, 3);
    for (const int length : literalLengths) out.Code(static_cast<std::uint32_t>(length), 4);
    for (const int length : distanceLengths) out.Code(static_cast<std::uint32_t>(length), 4);
}

// Canonical Huffman codes for `lengths` (RFC 1951, 3.2.2).
std::vector<std::uint32_t> CanonicalCodes(const std::vector<int>& lengths) {
    int counts[16] = {};
    for (const int length : lengths) ++counts[length];
    counts[0] = 0;
    std::uint32_t next[16] = {};
    std::uint32_t code = 0;
    for (int bits = 1; bits < 16; ++bits) {
        code = (code + static_cast<std::uint32_t>(counts[bits - 1])) << 1;
        next[bits] = code;
    }
    std::vector<std::uint32_t> codes(lengths.size());
    for (std::size_t s = 0; s < lengths.size(); ++s)
        if (lengths[s] != 0) codes[s] = next[lengths[s]]++;
    return codes;
}

// Header 78 01, the deflate data, then the Adler-32 of `content` (big-endian).
std::string ZlibWrap(const std::string& deflate, const std::string& content) {
    const uLong adler = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(content.data()),
                                static_cast<uInt>(content.size()));
    std::string stream = std::string("\x78\x01", 2) + deflate;
    for (int shift = 24; shift >= 0; shift -= 8) stream += static_cast<char>((adler >> shift) & 0xFF);
    return stream;
}

std::string FixedBlock(const std::vector<int>& symbols, std::uint32_t distanceCode = 0) {
    CBitWriter out;
    out.Bits(1, 1);  // final
    out.Bits(1, 2);  // fixed codes
    for (const int symbol : symbols) {
        FixedSymbol(out, symbol);
        if (symbol > 256) out.Code(distanceCode, 5);  // lengths 3-10 (257-264) carry no extra bits
    }
    FixedSymbol(out, 256);
    return out.Bytes();
}

// A dynamic block of "ab" then a copy of length 3 at distance 2 ("aba"), with
// the literal/length code and distance code given.
std::string DynamicBlock(std::vector<int> literalLengths, const std::vector<int>& distanceLengths) {
    CBitWriter out;
    out.Bits(1, 1);
    out.Bits(2, 2);
    DynamicHeader(out, literalLengths, distanceLengths);
    const std::vector<std::uint32_t> lit = CanonicalCodes(literalLengths);
    const std::vector<std::uint32_t> dist = CanonicalCodes(distanceLengths);
    auto symbol = [&](int s) { out.Code(lit[static_cast<std::size_t>(s)], literalLengths[static_cast<std::size_t>(s)]); };
    symbol('a');
    symbol('b');
    symbol(257);  // length 3
    out.Code(dist[1], distanceLengths[1]);  // distance 2
    symbol(256);
    return out.Bytes();
}

std::vector<int> Lengths(std::size_t count, std::initializer_list<std::pair<int, int>> set) {
    std::vector<int> lengths(count, 0);
    for (const auto& [symbol, length] : set) lengths[static_cast<std::size_t>(symbol)] = length;
    return lengths;
}

#if defined(KV_HAVE_ISAL)
constexpr bool kFastIsIsal = true;
#else
constexpr bool kFastIsIsal = false;
#endif

struct TOutcome {
    bool Accepted = false;  // ended, nothing refused
    std::string Bytes;
};

TOutcome Inflate(CInflater& inflater, const std::string& stream, std::size_t block) {
    std::vector<std::uint8_t> window(TMyZlib::kWindowSize);
    TOutcome outcome;
    try {
        for (std::size_t at = 0; at < stream.size() && !inflater.Ended(); at += block) {
            inflater.BeginBlock(stream.data() + at, static_cast<unsigned>(std::min(block, stream.size() - at)));
            for (bool more = true; more;) {
                const std::size_t made = inflater.NextWindow(window.data(), more);
                outcome.Bytes.append(reinterpret_cast<const char*>(window.data()), made);
            }
        }
    } catch (const Exception&) {
        return outcome;
    }
    outcome.Accepted = inflater.Ended();
    return outcome;
}

TEST(Inflaters, AcceptAndRefuseTheSameHandMadeStreams) {
    // Complete codes: 'a', 'b', 256 and 257 of 2 bits each; distances 0 and 1 of 1 bit.
    const auto fullLiterals = Lengths(258, {{'a', 2}, {'b', 2}, {256, 2}, {257, 2}});
    const auto twoDistances = Lengths(2, {{0, 1}, {1, 1}});
    struct Case {
        const char* what;
        std::string stream;
        bool accepted;           // by zlib
        bool fastDiffers = false;  // the fast inflater accepts it all the same (with ISA-L)
    };
    CBitWriter stored;
    stored.Bits(1, 1);
    stored.Bits(0, 2);
    for (const int b : {0x03, 0x00, 0xFC, 0xFF, 0x78, 0x79, 0x7A}) stored.Byte(static_cast<std::uint8_t>(b));
    CBitWriter badStored;
    badStored.Bits(1, 1);
    badStored.Bits(0, 2);
    for (const int b : {0x03, 0x00, 0xFC, 0xFE, 0x78, 0x79, 0x7A}) badStored.Byte(static_cast<std::uint8_t>(b));
    CBitWriter blockType3;
    blockType3.Bits(1, 1);
    blockType3.Bits(3, 2);

    const Case cases[] = {
        {"fixed: literals and a copy", ZlibWrap(FixedBlock({'a', 'b', 257}, 1), "ababa"), true},
        {"stored block", ZlibWrap(stored.Bytes(), "xyz"), true},
        {"dynamic block", ZlibWrap(DynamicBlock(fullLiterals, twoDistances), "ababa"), true},
        {"dynamic: one distance code of one bit (incomplete, allowed)",
         ZlibWrap(DynamicBlock(fullLiterals, Lengths(2, {{1, 1}})), "ababa"), true},
        {"wrong Adler-32", ZlibWrap(FixedBlock({'a'}), "b"), false},
        {"no Adler-32", FixedBlock({'a'}).insert(0, "\x78\x01"), false},
        {"header check", "\x78\x02" + FixedBlock({'a'}), false},
        {"method 7", "\x77\x09" + FixedBlock({'a'}), false},
        {"window of 16 bits", "\x88\x1C" + FixedBlock({'a'}), false},
        {"preset dictionary", std::string("\x78\x20\x00\x00\x00\x01", 6) + FixedBlock({'a'}), false},
        {"stored lengths disagree", ZlibWrap(badStored.Bytes(), "xyz"), false},
        {"block type 3", ZlibWrap(blockType3.Bytes(), ""), false},
        {"fixed: length symbol 286", ZlibWrap(FixedBlock({'a', 286}), "a"), false},
        {"fixed: distance code 30", ZlibWrap(FixedBlock({'a', 'b', 257}, 30), "ababa"), false},
        {"distance too far back", ZlibWrap(FixedBlock({'a', 257}, 1), "aaaa"), false},
        {"dynamic: 287 literal/length codes", ZlibWrap(DynamicBlock(Lengths(287, {{'a', 2}, {'b', 2}, {256, 2}, {257, 2}}), twoDistances), "ababa"), false},
        {"dynamic: incomplete literal/length code",
         ZlibWrap(DynamicBlock(Lengths(258, {{'a', 2}, {'b', 2}, {256, 2}, {257, 3}}), twoDistances), "ababa"), false,
         kFastIsIsal},
        {"dynamic: over-subscribed literal/length code",
         ZlibWrap(DynamicBlock(Lengths(258, {{'a', 1}, {'b', 2}, {256, 2}, {257, 2}}), twoDistances), "ababa"), false},
        {"dynamic: over-subscribed distance code",
         ZlibWrap(DynamicBlock(fullLiterals, Lengths(3, {{0, 1}, {1, 1}, {2, 1}})), "ababa"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::size_t block : {std::size_t{1}, std::size_t{3}, c.stream.size()}) {
            const TOutcome slow = Inflate(*MakeZlibInflater(0), c.stream, block);
            const TOutcome fast = Inflate(*MakeFastInflater(0), c.stream, block);
            EXPECT_EQ(slow.Accepted, c.accepted) << "zlib, blocks of " << block;
            EXPECT_EQ(fast.Accepted, c.accepted || c.fastDiffers) << "fast, blocks of " << block;
            if (slow.Accepted && fast.Accepted) {
                EXPECT_EQ(fast.Bytes, slow.Bytes);
            }
        }
    }
}

TEST(Inflaters, RealStreamsSplitAnywhereInflateAlikeAndIgnoreWhatFollowsTheEnd) {
    for (const int level : {0, 1, 6, 9}) {
        const std::string content = test::SampleContent(3 * TMyZlib::kWindowSize + 1234, 11 + level);
        const std::string stream = test::ZlibStream(content, level) + "trailing bytes";
        for (const std::size_t block : {std::size_t{7}, std::size_t{65536}, std::size_t{262144}, stream.size()}) {
            SCOPED_TRACE(testing::Message() << "level " << level << ", blocks of " << block);
            const TOutcome fast = Inflate(*MakeFastInflater(level), stream, block);
            EXPECT_TRUE(fast.Accepted);
            EXPECT_TRUE(fast.Bytes == content);
        }
    }
}

}  // namespace
}  // namespace kv

/*
 * Checks that CCipherFeed decodes a body to the same plain text however the reads divide it.
 * Encrypt codes the whole text in one call; Decode sets up an identical chain and runs Begin, one
 * Chunk per read, Final and End. Each read is placed kCarryRoom bytes into the buffer, and the
 * output is taken from the pointer Chunk returns, which need not be where the read was put.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "crypto/blowfish.h"
#include "crypto/rijndael.h"
#include "payload/cipher_feed.h"
#include "tests/support/container_encoder.h"

namespace kv {
namespace {

const std::uint8_t kIV[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// Blowfish (8-byte blocks) then Rijndael (16-byte blocks): the feed must
// serve both block sizes.
std::unique_ptr<TCipher> MakeChain() {
    auto head = std::make_unique<TCipher_Blowfish>();
    head->Mode = cmCBC;
    head->Init("first key", 9, kIV);
    auto* next = new TCipher_Rijndael();
    next->Mode = cmCBC;
    next->Init("second key", 10, nullptr);
    // Only head is returned, so next is reached through it from here on. Both directions must use
    // this same setup, or the body would not decode.
    head->SetProtection(next);
    return head;
}

std::string Encrypt(std::string data) {
    auto chain = MakeChain();
    chain->MyCodeInit(paEncode);
    chain->MyCodeBuf(reinterpret_cast<std::uint8_t*>(data.data()), static_cast<int>(data.size()), paEncode);
    chain->MyCodeDone(paEncode);
    return data;
}

// Decodes `body` through a feed, reading it in pieces of `readSize` bytes.
std::string Decode(const std::string& body, std::size_t readSize) {
    auto chain = MakeChain();
    CCipherFeed feed(*chain);
    // The extra 16 bytes are for Final, whose tail can be longer than a read: a 15-byte body read
    // one byte at a time yields nothing from Chunk and all 15 bytes from Final.
    std::vector<std::uint8_t> buffer(CCipherFeed::kCarryRoom + readSize + 16);
    std::uint8_t* const area = buffer.data() + CCipherFeed::kCarryRoom;
    std::string out;
    feed.Begin();
    for (std::size_t at = 0; at < body.size(); at += readSize) {
        const std::size_t n = std::min(readSize, body.size() - at);
        std::memcpy(area, body.data() + at, n);
        std::size_t decoded = 0;
        const std::uint8_t* start = feed.Chunk(area, n, decoded);
        EXPECT_EQ(decoded % 16, 0u);
        EXPECT_LT(feed.HoldBackCount(), 16);
        // Has to be copied out now, since the next read overwrites the area.
        out.append(reinterpret_cast<const char*>(start), decoded);
    }
    // Yields the bytes short of a 16-byte unit. For 33 bytes in reads of 15, the chunks give 0, 16
    // and 16 bytes while 15, 14 and 1 are held back, so the tail is 1 byte.
    const std::size_t tail = feed.Final(area);
    out.append(reinterpret_cast<const char*>(area), tail);
    EXPECT_EQ(feed.HoldBackCount(), 0);
    feed.End();
    return out;
}

TEST(CipherFeed, DecodesTheSameWhereverReadsBreak) {
    // Lengths on both sides of 16 and 32, plus 0, where no Chunk call is made and Final must give
    // nothing.
    for (std::size_t length : {0, 1, 7, 15, 16, 17, 31, 32, 33, 100, 1000}) {
        const std::string plain = test::SampleContent(length, static_cast<unsigned>(length) + 3);
        const std::string body = Encrypt(plain);
        for (std::size_t readSize : {1, 3, 8, 15, 16, 17, 64, 1024}) {
            SCOPED_TRACE(testing::Message() << "length " << length << ", reads of " << readSize);
            EXPECT_EQ(Decode(body, readSize), plain);
        }
    }
}

TEST(CipherFeed, CarriesNothingWhenReadsAreWholeUnits) {
    const std::string plain = test::SampleContent(64);
    const std::string body = Encrypt(plain);
    auto chain = MakeChain();
    CCipherFeed feed(*chain);
    std::vector<std::uint8_t> buffer(CCipherFeed::kCarryRoom + 64);
    std::memcpy(buffer.data() + CCipherFeed::kCarryRoom, body.data(), 64);
    feed.Begin();
    std::size_t decoded = 0;
    const std::uint8_t* start = feed.Chunk(buffer.data() + CCipherFeed::kCarryRoom, 64, decoded);
    // With nothing carried over, the data is decoded where it lies.
    EXPECT_EQ(start, buffer.data() + CCipherFeed::kCarryRoom);
    EXPECT_EQ(decoded, 64u);
    EXPECT_EQ(feed.Final(buffer.data()), 0u);
    feed.End();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(start), 64), plain);
}

}  // namespace
}  // namespace kv

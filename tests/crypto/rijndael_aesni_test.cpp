// The AES-instruction path of TCipher_Rijndael against the portable table
// code: the same bytes and the same Feedback for single blocks, for CBC
// decoding of any number of blocks (through the several-blocks-at-once
// DecodeBlocksCBC), in place and out of place, on unaligned buffers and across
// calls; once with the 128-bit instructions and once with VAES, for those the
// CPU and the build have (the known answers run everywhere).
#include <gtest/gtest.h>

#include <vector>

#include "crypto/rijndael.h"
#include "tests/crypto/block_cipher_checks.h"

namespace kv {
namespace {

// Holds two ciphers that get the same key and IV in each test, one pinned to the instruction width
// under test and one to the table code, so that a difference in output or Feedback points at one
// path. The bool parameter picks the width: true for VAES, false for the 128-bit instructions.
class RijndaelHardware : public ::testing::TestWithParam<bool> {
protected:
    // The assertions on the path in use matter as much as the settings. If a cipher quietly fell
    // back to another path, both objects would run the same code and the comparisons would pass
    // without testing anything.
    void SetUp() override {
        hardware_.AllowWideHardware(GetParam());
        ASSERT_EQ(hardware_.UsesWideHardware(), GetParam());
        portable_.ForcePortable(true);
        ASSERT_TRUE(hardware_.UsesHardware());
        ASSERT_FALSE(portable_.UsesHardware());
    }

    // Restarts both ciphers from the same state, which a test needs again after a decode has moved
    // the Feedback on. A null iv makes each cipher derive its own start vector from the key. An
    // empty key arrives as size 0, where data() may be null.
    void InitBoth(const std::vector<std::uint8_t>& key, const std::uint8_t* iv) {
        for (TCipher_Rijndael* c : {&hardware_, &portable_}) {
            c->Mode = cmCBC;
            c->Init(key.data(), static_cast<int>(key.size()), iv);
        }
    }

    // Copies the 16 Feedback bytes, one cipher block, so that two of them can be compared by value
    // rather than by pointer.
    static std::vector<std::uint8_t> FeedbackOf(const TCipher& c) { return {c.GetFeedback(), c.GetFeedback() + 16}; }

    TCipher_Rijndael hardware_;
    TCipher_Rijndael portable_;
};

// Sizes on and around the steps of the round count: up to 16 bytes give 10 rounds, 17 to 24 give
// 12, and 25 to 32 give 14.
const std::size_t kKeySizes[] = {0, 1, 15, 16, 17, 20, 24, 25, 31, 32};

TEST_P(RijndaelHardware, SingleBlocksAndDerivedVectorAgree) {
    for (std::size_t n : kKeySizes) {
        SCOPED_TRACE(n);
        // The seed depends on n, so each key size also gets different key bytes instead of a
        // prefix of one common pattern.
        InitBoth(test::PatternBytes(n, 30 + static_cast<std::uint32_t>(n)), nullptr);
        EXPECT_EQ(hardware_.Rounds, portable_.Rounds);
        // No IV given: Vector = E_K(FF..FF), computed by each path.
        EXPECT_EQ(std::vector<std::uint8_t>(hardware_.GetVector(), hardware_.GetVector() + 16),
                  std::vector<std::uint8_t>(portable_.GetVector(), portable_.GetVector() + 16));
        const auto data = test::PatternBytes(16 * 64, 40 + static_cast<std::uint32_t>(n));
        auto a = data, b = data;
        for (std::size_t i = 0; i < data.size(); i += 16) {
            hardware_.Encode(a.data() + i);
            portable_.Encode(b.data() + i);
        }
        EXPECT_EQ(a, b) << "Encode";
        // Decoding goes back over the buffers just encoded. Comparing with data, not just a with
        // b, also catches a mistake that both paths make in the same way.
        for (std::size_t i = 0; i < data.size(); i += 16) {
            hardware_.Decode(a.data() + i);
            portable_.Decode(b.data() + i);
        }
        EXPECT_EQ(a, data) << "Decode (AES-NI)";
        EXPECT_EQ(b, data) << "Decode (portable)";
    }
}

// The block counts lie on and beside multiples of 4, 8 and 16, so that a loop taking several
// blocks at once is left with different remainders, including no block at all.
TEST_P(RijndaelHardware, CbcDecodingOfAnyBlockCountAgrees) {
    const auto iv = test::PatternBytes(16, 50);
    for (std::size_t n : kKeySizes) {
        const auto key = test::PatternBytes(n, 51 + static_cast<std::uint32_t>(n));
        for (std::size_t blocks : {0u, 1u, 3u, 4u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 23u, 33u, 1000u}) {
            // A tail of 7 leaves a partial block after the whole ones: 3 blocks and a tail give 16
            // * 3 + 7 = 55 bytes. With 0 blocks the tail is the whole input.
            for (std::size_t tail : {0u, 7u}) {
                SCOPED_TRACE(testing::Message() << n << " key bytes, " << blocks << " blocks, tail " << tail);
                const std::size_t size = 16 * blocks + tail;
                const auto data = test::PatternBytes(size, 52 + static_cast<std::uint32_t>(blocks));
                // Out of place, with source and destination off 16-byte alignment.
                std::vector<std::uint8_t> src(size + 1), dstA(size + 3), dstB(size + 3);
                std::copy(data.begin(), data.end(), src.begin() + 1);
                InitBoth(key, iv.data());
                hardware_.DecodeBuffer(src.data() + 1, dstA.data() + 3, static_cast<int>(size));
                portable_.DecodeBuffer(src.data() + 1, dstB.data() + 3, static_cast<int>(size));
                // The whole vectors are compared, including the three zero bytes ahead of the
                // output, so a write before the start by one path shows up too.
                EXPECT_EQ(dstA, dstB) << "out of place";
                EXPECT_EQ(FeedbackOf(hardware_), FeedbackOf(portable_));
                // In place.
                auto a = data, b = data;
                // The first decode moved the Feedback on, so both ciphers start again from the IV
                // before the in-place run.
                InitBoth(key, iv.data());
                // In place, a ciphertext block is still needed to chain the next block after its
                // own plaintext has overwritten it, so the decoder has to keep a copy.
                hardware_.DecodeBuffer(a.data(), a.data(), static_cast<int>(size));
                portable_.DecodeBuffer(b.data(), b.data(), static_cast<int>(size));
                EXPECT_EQ(a, b) << "in place";
                EXPECT_EQ(std::vector<std::uint8_t>(a.begin(), a.end()),
                          std::vector<std::uint8_t>(dstA.begin() + 3, dstA.end()));
                EXPECT_EQ(FeedbackOf(hardware_), FeedbackOf(portable_));
            }
        }
    }
}

TEST_P(RijndaelHardware, FeedbackCarriesAcrossCalls) {
    const auto key = test::PatternBytes(32, 60);
    const auto data = test::PatternBytes(16 * 50 + 5, 61);
    InitBoth(key, nullptr);
    std::vector<std::uint8_t> a(data.size()), b(data.size());
    std::size_t at = 0;
    for (std::size_t blocks : {3u, 9u, 8u, 1u, 17u, 12u}) {
        // The counts add up to 50 blocks, and the 5 tail bytes go with the last call, so no
        // partial block falls in the middle. There at is 16 * 38 = 608, and 608 + 192 = 800 adds
        // the tail: size 197, ending at 805.
        const int size = static_cast<int>(16 * blocks + (at + 16 * blocks == 16 * 50 ? 5 : 0));
        hardware_.DecodeBuffer(data.data() + at, a.data() + at, size);
        portable_.DecodeBuffer(data.data() + at, b.data() + at, size);
        EXPECT_EQ(FeedbackOf(hardware_), FeedbackOf(portable_)) << "after " << at + size;
        at += static_cast<std::size_t>(size);
    }
    ASSERT_EQ(at, data.size());
    EXPECT_EQ(a, b);
    // The same as one call.
    std::vector<std::uint8_t> one(data.size());
    // Done has to put the Feedback back to the derived start vector, or the first block of the
    // single call would differ from the first piece.
    hardware_.Done();
    hardware_.DecodeBuffer(data.data(), one.data(), static_cast<int>(data.size()));
    EXPECT_EQ(one, a);
}

TEST_P(RijndaelHardware, EachPathDecodesWhatTheOtherEncoded) {
    const auto key = test::PatternBytes(24, 70);
    const auto iv = test::PatternBytes(16, 71);
    const auto data = test::PatternBytes(16 * 77 + 9, 72);
    InitBoth(key, iv.data());
    std::vector<std::uint8_t> fromHardware(data.size()), fromPortable(data.size());
    hardware_.EncodeBuffer(data.data(), fromHardware.data(), static_cast<int>(data.size()));
    portable_.EncodeBuffer(data.data(), fromPortable.data(), static_cast<int>(data.size()));
    EXPECT_EQ(fromHardware, fromPortable);
    // Encoding left the Feedback at the end of the message. Without Done the decoders would chain
    // the first block to that value instead of the IV.
    hardware_.Done();
    portable_.Done();
    // The buffers are crossed on purpose: each cipher decodes, in place, what the other one
    // produced.
    hardware_.DecodeBuffer(fromPortable.data(), fromPortable.data(), static_cast<int>(data.size()));
    portable_.DecodeBuffer(fromHardware.data(), fromHardware.data(), static_cast<int>(data.size()));
    EXPECT_EQ(fromPortable, data);
    EXPECT_EQ(fromHardware, data);
}

TEST_P(RijndaelHardware, SwitchingPathsMidStreamChangesNothing) {
    const auto key = test::PatternBytes(32, 80);
    const auto data = test::PatternBytes(16 * 40, 81);
    InitBoth(key, nullptr);
    std::vector<std::uint8_t> mixed(data.size()), whole(data.size());
    // The pieces are 13, 14 and 13 blocks, 40 in all, so the switches happen at bytes 208 and 432,
    // neither at a multiple of four blocks.
    hardware_.DecodeBuffer(data.data(), mixed.data(), 16 * 13);
    // There is no new Init after the switch, so the key setup and the Feedback have to serve both
    // paths as they stand.
    hardware_.ForcePortable(true);
    hardware_.DecodeBuffer(data.data() + 16 * 13, mixed.data() + 16 * 13, 16 * 14);
    hardware_.ForcePortable(false);
    EXPECT_TRUE(hardware_.UsesHardware());
    hardware_.DecodeBuffer(data.data() + 16 * 27, mixed.data() + 16 * 27, 16 * 13);
    portable_.DecodeBuffer(data.data(), whole.data(), static_cast<int>(data.size()));
    EXPECT_EQ(mixed, whole);
}

// false: the 128-bit AES instructions; true: VAES, two blocks per instruction.
// Only the widths this CPU and build have are instantiated (rather than
// skipped from SetUp: a skip there crashed the emulated 32-bit test run).
std::vector<bool> AvailableWidths() {
    // The list is empty on a CPU or build without AES instructions, and then no test of this suite
    // runs.
    std::vector<bool> widths;
    if (TCipher_Rijndael::HardwareSupported()) widths.push_back(false);
    if (TCipher_Rijndael::WideHardwareSupported()) widths.push_back(true);
    return widths;
}

// GoogleTest reports a parameterized suite without instances as a failure. This line permits that
// for the case of an empty list of widths.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RijndaelHardware);
INSTANTIATE_TEST_SUITE_P(Width, RijndaelHardware, ::testing::ValuesIn(AvailableWidths()),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Vaes" : "AesNi"; });

}  // namespace
}  // namespace kv

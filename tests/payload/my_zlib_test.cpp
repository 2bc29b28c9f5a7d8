/*
 * Drives TMyZlib through MyInit, BeginBlock and repeated NextWindow calls, then checks the bytes,
 * window sizes, status and block result, or the exact text of the exception. A block goes in whole
 * and comes out one window at a time until NextWindow clears its flag; the stream's state carries
 * over from one block to the next. Streams are made by the container encoder's helpers, so each
 * test controls where they are split, cut or damaged.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "payload/compression_error.h"
#include "payload/my_zlib.h"
#include "tests/support/container_encoder.h"

namespace kv {
namespace {

using test::GzipStream;
using test::SampleContent;
using test::ZlibStream;

const std::string kSuffix = " (CCE)\r\nLine:";

// Inflates one block window by window, collecting the output and the size of every window.
struct TBlockResult {
    std::string Output;
    std::vector<std::size_t> Windows;
};

// An exception from NextWindow leaves this helper without a result, so windows already collected
// are lost to the caller.
TBlockResult InflateBlock(TMyZlib& zlib, const std::string& block) {
    TBlockResult result;
    std::vector<std::uint8_t> window(TMyZlib::kWindowSize);
    zlib.BeginBlock(block.data(), static_cast<unsigned>(block.size()));
    // The flag starts true so that NextWindow runs at least once; an empty block therefore still
    // records one window, of size 0.
    for (bool more = true; more;) {
        const std::size_t produced = zlib.NextWindow(window.data(), more);
        result.Windows.push_back(produced);
        result.Output.append(reinterpret_cast<const char*>(window.data()), produced);
    }
    return result;
}

std::unique_ptr<TMyZlib> Inflater() {
    auto zlib = std::make_unique<TMyZlib>();
    EXPECT_EQ(zlib->MyInit(false, 1), TMyZlib::kInflating);
    return zlib;
}

TEST(MyZlib, InflatesAStreamSplitIntoBlocksAndEndsAtItsEnd) {
    const std::string data = SampleContent(700000);
    const std::string stream = ZlibStream(data);
    auto zlib = Inflater();
    const std::size_t half = stream.size() / 2;
    std::string output = InflateBlock(*zlib, stream.substr(0, half)).Output;
    EXPECT_EQ(zlib->Status(), TMyZlib::kInflating);
    // BlockResult is 0 while the stream goes on after the block, 1 when the stream ends exactly
    // with the block, and 2 when bytes of the block are left over.
    EXPECT_EQ(zlib->BlockResult(), 0);
    const TBlockResult last = InflateBlock(*zlib, stream.substr(half));
    output += last.Output;
    EXPECT_EQ(output, data);
    EXPECT_EQ(zlib->BlockResult(), 1);
    EXPECT_EQ(zlib->Status(), TMyZlib::kInflated);
    // Only the last window may be short. Writing i + 1 < size() rather than i < size() - 1 avoids
    // unsigned wrap-around if the list were empty.
    for (std::size_t i = 0; i + 1 < last.Windows.size(); ++i) EXPECT_EQ(last.Windows[i], TMyZlib::kWindowSize);
}

TEST(MyZlib, RefusesAGzipStreamWithZlibsOwnText) {
    auto zlib = Inflater();
    try {
        // A gzip stream starts with 1F 8B, which is no zlib header, so inflate refuses it with
        // Z_DATA_ERROR (-3).
        InflateBlock(*zlib, GzipStream("hello"));
        FAIL() << "no exception";
    } catch (const CCompressionError& e) {
        EXPECT_EQ(e.ErrorCode, -3);
        EXPECT_EQ(e.Message(), "Error decompressing" + kSuffix + "146 Version:5.3.0.0 ErrorCode:-3\r\nincorrect header check");
    }
}

TEST(MyZlib, ACutStreamIsNoErrorButDoesNotEnd) {
    const std::string stream = ZlibStream(SampleContent(5000));
    auto zlib = Inflater();
    // The three bytes removed belong to the four-byte Adler-32 at the end, so the deflate data is
    // complete but the stream cannot finish.
    EXPECT_NO_THROW(InflateBlock(*zlib, stream.substr(0, stream.size() - 3)));
    EXPECT_EQ(zlib->Status(), TMyZlib::kInflating);
    EXPECT_EQ(zlib->BlockResult(), 0);
}

TEST(MyZlib, IgnoresTrailingBytesInTheSameBlockAndRefusesAFurtherBlock) {
    const std::string data = SampleContent(3000);
    auto zlib = Inflater();
    EXPECT_EQ(InflateBlock(*zlib, ZlibStream(data) + "tail bytes").Output, data);
    EXPECT_EQ(zlib->BlockResult(), 2);
    EXPECT_EQ(zlib->Status(), TMyZlib::kInflated);
    try {
        // The stream ended in the previous block, so the status is no longer kInflating and
        // BeginBlock's precondition fails, whatever the bytes are.
        InflateBlock(*zlib, "more");
        FAIL() << "no exception";
    } catch (const CLogicError& e) {
        EXPECT_EQ(e.Message(), "Logic Error (CLE).\r\nIncorrect compression engine status. (CCE)\r\nLine:235 Version:5.3.0.0");
    }
}

TEST(MyZlib, HandsOverWhatInflatedBeforeDamageThenRaises) {
    const std::string data = std::string(600000, 'a') + SampleContent(4000);  // three windows and more
    std::string stream = ZlibStream(data);
    stream.back() ^= 0x55;  // the Adler-32: every byte inflates, then the check fails
    auto zlib = Inflater();
    std::vector<std::uint8_t> window(TMyZlib::kWindowSize);
    zlib->BeginBlock(stream.data(), static_cast<unsigned>(stream.size()));
    std::string output;
    bool more = true;
    try {
        // The loop is written out here because InflateBlock would drop its output when the
        // exception passes through it.
        while (more) {
            const std::size_t produced = zlib->NextWindow(window.data(), more);
            output.append(reinterpret_cast<const char*>(window.data()), produced);
        }
        FAIL() << "no exception";
    } catch (const CCompressionError& e) {
        EXPECT_EQ(e.ErrorCode, -3);
        EXPECT_EQ(e.Message(), "Error decompressing" + kSuffix + "146 Version:5.3.0.0 ErrorCode:-3\r\nincorrect data check");
    }
    // Equality shows that the exception came only after the last inflated byte had been handed
    // over.
    EXPECT_EQ(output, data);
}

TEST(MyZlib, AnExactlyFilledWindowTakesOneMoreCallThatProducesNothing) {
    const std::string data(TMyZlib::kWindowSize, 'x');
    auto zlib = Inflater();
    const TBlockResult block = InflateBlock(*zlib, ZlibStream(data));
    EXPECT_EQ(block.Output, data);
    // A window filled to the brim does not tell whether more output is waiting, so the flag stays
    // set and a second call returns 0.
    EXPECT_EQ(block.Windows, (std::vector<std::size_t>{TMyZlib::kWindowSize, 0}));
    EXPECT_EQ(zlib->BlockResult(), 1);
}

TEST(MyZlib, AnEmptyBlockProducesNothing) {
    auto zlib = Inflater();
    const TBlockResult block = InflateBlock(*zlib, "");
    EXPECT_EQ(block.Windows, std::vector<std::size_t>{0});
    EXPECT_EQ(zlib->Status(), TMyZlib::kInflating);
}

TEST(MyZlib, InitialisationFailureNamesLine67) {
    TMyZlib zlib;
    try {
        // zlib takes levels from -1 to 9 and answers 42 with Z_STREAM_ERROR (-2). It supplies no
        // text of its own here, so the expected message ends at the line break.
        zlib.MyInit(true, 42);  // no such deflate level
        FAIL() << "no exception";
    } catch (const CCompressionError& e) {
        EXPECT_EQ(e.ErrorCode, -2);
        EXPECT_EQ(e.Message(), "Error initializing compression engine." + kSuffix + "67 Version:5.3.0.0 ErrorCode:-2\r\n");
    }
    EXPECT_EQ(zlib.Status(), TMyZlib::kIdle);
}

TEST(MyZlib, OffersNoBlockBeforeItIsOpenAndReopensCleanly) {
    TMyZlib zlib;
    // BeginBlock needs kInflating: it is refused both when idle and when the engine is open for
    // deflating.
    EXPECT_THROW(zlib.BeginBlock("x", 1), CLogicError);
    EXPECT_EQ(zlib.MyInit(true, 6), TMyZlib::kDeflating);
    EXPECT_THROW(zlib.BeginBlock("x", 1), CLogicError);
    EXPECT_EQ(zlib.MyInit(false, 1), TMyZlib::kInflating);  // ends the deflate stream first
    EXPECT_EQ(InflateBlock(zlib, ZlibStream("abc")).Output, "abc");
    EXPECT_EQ(zlib.compress_done(), 0);
    EXPECT_EQ(zlib.Status(), TMyZlib::kIdle);
    // Closing an engine that is already idle is allowed and also gives 0.
    EXPECT_EQ(zlib.compress_done(), 0);
}

}  // namespace
}  // namespace kv

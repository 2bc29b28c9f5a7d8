#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "payload/content_splitter.h"
#include "tests/support/container_encoder.h"
#include "tests/support/memory_body_channel.h"

namespace kv {
namespace {

using test::CMemoryBodyChannel;

// Feeds `plain` to a splitter in pieces of the given sizes (the rest in one
// last piece) and finishes it.
struct TSplit {
    TBodyOutcome Outcome = TBodyOutcome::Ok;
    std::string Written;
    std::string Name;
};

TSplit Split(const std::string& plain, std::uint64_t contentLength, bool nameStored, const std::vector<std::size_t>& pieces) {
    CMemoryBodyChannel channel("");
    CContentSplitter splitter(contentLength, channel);
    TSplit result;
    std::size_t at = 0;
    auto take = [&](std::size_t n) {
        result.Outcome = splitter.Take(reinterpret_cast<const std::uint8_t*>(plain.data()) + at, n);
        at += n;
        return result.Outcome == TBodyOutcome::Ok;
    };
    for (std::size_t piece : pieces)
        if (!take(std::min(piece, plain.size() - at))) break;
    if (result.Outcome == TBodyOutcome::Ok && take(plain.size() - at)) result.Outcome = splitter.Finish(nameStored, result.Name);
    result.Written = channel.Target;
    return result;
}

std::string Plain(const std::string& content, const std::string& name) {
    test::TContainerPlan plan;
    plan.Content = content;
    plan.Name = name;
    plan.NameFlag = name.empty() ? 'O' : 'S';
    return test::PlainPayload(plan);
}

TEST(ContentSplitter, GivesTheSameResultWhereverThePiecesBreak) {
    const std::string content = "the content of the file";
    const std::string name = "report.doc";
    const std::string plain = Plain(content, name);
    // Every first-piece length: inside CONTENT, at its end, inside NAME, inside the CRC.
    for (std::size_t first = 0; first <= plain.size(); ++first) {
        SCOPED_TRACE(first);
        const TSplit split = Split(plain, content.size(), true, {first});
        EXPECT_EQ(split.Outcome, TBodyOutcome::Ok);
        EXPECT_EQ(split.Written, content);
        EXPECT_EQ(split.Name, name);
    }
    const TSplit bytewise = Split(plain, content.size(), true, std::vector<std::size_t>(plain.size(), 1));
    EXPECT_EQ(bytewise.Outcome, TBodyOutcome::Ok);
    EXPECT_EQ(bytewise.Written, content);
}

TEST(ContentSplitter, EmptyContentChecksTheNameAloneOrNothing) {
    EXPECT_EQ(Split(Plain("", "n.txt"), 0, true, {}).Outcome, TBodyOutcome::Ok);
    const std::string noName = Plain("", "");
    EXPECT_EQ(noName, std::string(4, '\0'));  // the CRC-32 of nothing is 0
    const TSplit split = Split(noName, 0, false, {});
    EXPECT_EQ(split.Outcome, TBodyOutcome::Ok);
    EXPECT_EQ(split.Written, "");
}

TEST(ContentSplitter, JudgesTheTrailerAtTheEnd) {
    const std::string content = "0123456789";
    const std::string plain = Plain(content, "");
    struct Case {
        const char* what;
        std::string plain;
        bool nameStored;
        TBodyOutcome outcome;
    };
    const Case cases[] = {
        {"well-formed", plain, false, TBodyOutcome::Ok},
        {"one byte short", plain.substr(0, plain.size() - 1), false, TBodyOutcome::TrailerLength},
        {"nothing but CONTENT", content, false, TBodyOutcome::TrailerLength},
        {"nothing at all", "", false, TBodyOutcome::TrailerLength},
        {"one byte long", plain + "x", false, TBodyOutcome::UnexpectedName},
        {"name expected, CRC only", plain, true, TBodyOutcome::NameMissing},
        {"CRC wrong", content + "\x01\x02\x03\x04", false, TBodyOutcome::KeyFailed},
        {"content damaged", "x" + plain.substr(1), false, TBodyOutcome::KeyFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Split(c.plain, content.size(), c.nameStored, {}).Outcome, c.outcome);
    }
}

TEST(ContentSplitter, KeepsTheTrailerWithin520Bytes) {
    const std::string content = "abc";
    const std::string name516(516, 'n');
    // 520 trailer bytes are the most: a 516-byte name.
    EXPECT_EQ(Split(Plain(content, name516), 3, true, {}).Outcome, TBodyOutcome::Ok);
    EXPECT_EQ(Split(Plain(content, name516), 3, true, {3, 260}).Outcome, TBodyOutcome::Ok);
    const std::string plain521 = Plain(content, name516 + "n");
    // One piece crossing the end of CONTENT with 521 bytes after it.
    EXPECT_EQ(Split(plain521, 3, true, {}).Outcome, TBodyOutcome::TrailerStraddle);
    // The 521st byte arriving in a piece wholly past CONTENT.
    EXPECT_EQ(Split(plain521, 3, true, {3, 520}).Outcome, TBodyOutcome::TrailerBeyond);
    // A crossing piece that leaves exactly 520 is accepted; the next byte is not.
    EXPECT_EQ(Split(plain521, 3, true, {2, 521}).Outcome, TBodyOutcome::TrailerBeyond);
}

TEST(ContentSplitter, APieceCrossingTheEndOfContentIsSplitOnce) {
    // 5 CONTENT bytes, then a piece carrying the last CONTENT byte and the
    // whole trailer: the trailer must hold exactly 4 bytes, not 8.
    const std::string plain = Plain("hello", "");
    const TSplit split = Split(plain, 5, false, {4});
    EXPECT_EQ(split.Outcome, TBodyOutcome::Ok);
    EXPECT_EQ(split.Written, "hello");
}

TEST(ContentSplitter, ASkippedWriteStopsTheSplit) {
    const std::string plain = Plain("hello world", "");
    CMemoryBodyChannel channel("");
    channel.SkipWriteNumber = 1;
    CContentSplitter splitter(11, channel);
    EXPECT_EQ(splitter.Take(reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size()), TBodyOutcome::Skipped);
}

}  // namespace
}  // namespace kv

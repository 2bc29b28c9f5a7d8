/*
 * Checks how a container's header is read: which malformed headers are refused and with which
 * message, what the fields become, how versions are judged, and how file errors are handled. Each
 * test changes a small, valid plan in one respect, encodes it, and decodes it through a
 * CDecodeHarness, whose log holds what the user was told or asked. The harness keeps the user's
 * answers between calls to Decode, so the order of calls matters in the test of newer versions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/errors.h"
#include "tests/support/container_encoder.h"
#include "tests/support/decode_harness.h"

namespace kv {
namespace {

using test::CDecodeHarness;
using test::ContainerHeader;
using test::EncodeContainer;
using test::TContainerPlan;
using test::TFileCall;

// The valid starting point for the tests. The content is stored, not compressed, so the bytes
// after the header follow a simple layout.
TContainerPlan Plan() {
    TContainerPlan plan;
    plan.Content = "header test content";
    plan.CompressionFlag = 'N';
    return plan;
}

TEST(ReadHeader, RejectsEveryMalformedHeaderWithItsMessage) {
    const std::string good = EncodeContainer(Plan());
    const std::string header = ContainerHeader(Plan());
    // Cuts below are counted from here. The '|' is followed by 8 bytes of length and 16 of IV, so
    // the header ends at pipe + 25.
    const std::size_t pipe = header.find('|');
    auto withInitials = [](const std::string& initials) {
        TContainerPlan plan = Plan();
        plan.Initials = initials;
        return EncodeContainer(plan);
    };
    auto withSeparator = [] {
        TContainerPlan plan = Plan();
        plan.Separator = ',';
        return EncodeContainer(plan);
    };
    std::string noPipe = good;
    // Removing the header's own '|' is not enough, because the encrypted bytes after it may hold
    // the same value by chance and would pass for the end of the initials. The loop replaces those
    // too.
    noPipe[pipe] = 'B';
    for (std::size_t i = pipe; i < noPipe.size(); ++i)
        if (noPipe[i] == '|') noPipe[i] = '-';

    // The values index the expected messages below, so both have to stay in the same order.
    enum Kind { NotFound, Invalid, Incompatible, NoLength, NoIV };
    struct Case {
        const char* what;
        std::string file;
        Kind kind;
    };
    // The initials start at offset 33, so 65 of them put the '|' at 98, where it is still found
    // and the initials are judged too many. With 66 it is at 99 and counts as absent. The cuts at
    // pipe + 8 and pipe + 24 each leave a field one byte short, and the one at pipe + 9 ends right
    // after the length.
    const Case cases[] = {
        {"empty file", "", NotFound},
        {"shorter than the marker", "%Kestrelvane Encrypted", NotFound},
        {"no marker", std::string(200, 'x'), NotFound},
        {"marker only", "%Kestrelvane Encrypted File%", Invalid},
        {"32 bytes", header.substr(0, 32), Invalid},
        {"no '.' after the major version", withSeparator(), Invalid},
        {"marker not at the start: fields read at fixed offsets", "ab" + good, Invalid},
        {"no '|'", noPipe, Invalid},
        {"no initials ('|' at 33)", withInitials(""), Invalid},
        {"'|' at 99", withInitials(std::string(66, 'B')), Invalid},
        {"'|' at 98 with 65 initials", withInitials(std::string(65, 'B')), Incompatible},
        {"five initials", withInitials("BRTGB"), Incompatible},
        {"unknown initial", withInitials("Bx"), Incompatible},
        {"lower-case initial", withInitials("b"), Incompatible},
        {"ends inside the length", good.substr(0, pipe + 8), NoLength},
        {"ends after the length", good.substr(0, pipe + 9), NoIV},
        {"ends one byte short of the IV", good.substr(0, pipe + 24), NoIV},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDecodeHarness harness;
        const std::string path = harness.SourcePath;
        const std::string expected[] = {
            "message error: [E:16668] Error in file \"" + path + "\".\r\nFile header not found.",
            "message error: Invalid file " + path,
            "message error: Invalid file \"" + path + "\", or encrypted by an incompatible version",
            "message error: [E:19985] Invalid file " + path,
            "message error: [E:19986] Invalid file " + path,
        };
        EXPECT_FALSE(harness.Decode(c.file).HeaderRead);
        // Comparing the whole log also proves that one message was shown and no second one
        // followed.
        EXPECT_EQ(harness.User.Log, std::vector<std::string>{expected[c.kind]});
    }
}

TEST(ReadHeader, ReadsTheFieldsAndStopsAtTheBody) {
    struct Case {
        char compression, name;
        bool compressed, nameStored;
    };
    // The flags are case-sensitive, and a value other than the exact letter takes the other
    // meaning: 'n' is read as compressed and 'o' or 'x' as a stored name, unlike 'N' and 'O'.
    const Case cases[] = {{'N', 'O', false, false}, {'n', 'o', true, true}, {'Z', 'S', true, true}, {'N', 'x', false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.compression) + c.name);
        TContainerPlan plan = Plan();
        plan.CompressionFlag = c.compression;
        plan.NameFlag = c.name;
        plan.Name = "n.txt";
        plan.Initials = "GR";
        CDecodeHarness harness;
        const std::string file = EncodeContainer(plan);
        const test::TDecodeResult result = harness.Decode(file);
        EXPECT_TRUE(result.HeaderRead);
        EXPECT_TRUE(result.Decoded);
        EXPECT_EQ(result.Output, plan.Content);
        EXPECT_EQ(result.Header.Compressed, c.compressed);
        EXPECT_EQ(result.Header.NameStored, c.nameStored);
        // The algorithms keep the order of the initials: G, then R.
        EXPECT_EQ(result.Header.Algorithms, (STRINGS{"Gost", "Rijndael"}));
        EXPECT_EQ(result.Header.SourceSize, static_cast<std::int64_t>(file.size()));
        EXPECT_EQ(result.Header.IV, plan.IV);
        EXPECT_EQ(result.Header.ContentLength, plan.Content.size());
        EXPECT_EQ(result.Header.Length, ContainerHeader(plan).size());
        EXPECT_EQ(harness.Reading.WorkTaken, file.size());  // the header and every body byte taken off
        EXPECT_TRUE(harness.User.Log.empty());
    }
}

// A missing body is no fault of the header. Reading it succeeds, and the failure is left to the
// decoding of the body.
TEST(ReadHeader, AcceptsAHeaderWithoutABody) {
    CDecodeHarness harness;
    TContainerPlan plan = Plan();
    const test::TDecodeResult result = harness.Decode(ContainerHeader(plan));
    EXPECT_TRUE(result.HeaderRead);
    EXPECT_FALSE(result.Decoded);
}

TEST(ReadHeader, AsksAboutNewerVersionsAndRemembersYesToAll) {
    TContainerPlan newer = Plan();
    newer.VersionMinor = '9';
    TContainerPlan six = Plan();
    six.VersionMajor = '6';
    six.VersionMinor = '0';
    const std::string fileNewer = EncodeContainer(newer);

    CDecodeHarness harness;
    const std::string asked = "newer " + harness.SourcePath + " 5.9";
    // Declining skips the file with no message beyond the question itself.
    harness.User.NewerVersionAnswers = {TQuestionAnswer::No};
    EXPECT_FALSE(harness.Decode(fileNewer).HeaderRead);
    EXPECT_EQ(harness.User.Log, std::vector<std::string>{asked});

    harness.User.Log.clear();
    harness.User.NewerVersionAnswers = {TQuestionAnswer::Yes, TQuestionAnswer::Yes};
    EXPECT_TRUE(harness.Decode(fileNewer).Decoded);
    EXPECT_TRUE(harness.Decode(fileNewer).Decoded);  // Yes is not remembered: asked again
    EXPECT_EQ(harness.User.Log, (std::vector<std::string>{asked, asked}));

    harness.User.Log.clear();
    // Asked about 6.0, the answer also covers the 5.9 file decoded next, so it holds for newer
    // versions in general and not for one number.
    harness.User.NewerVersionAnswers = {TQuestionAnswer::YesToAll};
    EXPECT_TRUE(harness.Decode(EncodeContainer(six)).Decoded);
    EXPECT_EQ(harness.User.Log, std::vector<std::string>{"newer " + harness.SourcePath + " 6.0"});
    EXPECT_TRUE(harness.Decode(fileNewer).Decoded);  // no question any more
    EXPECT_EQ(harness.User.Log.size(), 1u);

    // A fresh harness is needed, since the first one no longer asks.
    CDecodeHarness aborting;
    aborting.User.NewerVersionAnswers = {TQuestionAnswer::Abort};
    EXPECT_THROW(aborting.Decode(fileNewer), EUserAbort);
}

TEST(ReadHeader, AnObsoleteVersionEndsTheSession) {
    for (char major : {'4', '0', 'x'}) {
        TContainerPlan old = Plan();
        // The major number decides: 4.9 is obsolete in spite of its high minor digit. No answer is
        // scripted, because the user is told and not asked.
        old.VersionMajor = major;
        old.VersionMinor = '9';
        CDecodeHarness harness;
        EXPECT_THROW(harness.Decode(EncodeContainer(old)), EUserAbort);
        const int shown = major == '4' ? 4 : 0;  // a non-digit counts as 0
        EXPECT_EQ(harness.User.Log, std::vector<std::string>{"obsolete " + harness.SourcePath + " " +
                                                             std::to_string(shown) + ".9"});
    }
    TContainerPlan older = Plan();
    older.VersionMinor = '0';  // 5.0 is current enough
    CDecodeHarness harness;
    EXPECT_TRUE(harness.Decode(EncodeContainer(older)).Decoded);
}

TEST(ReadHeader, FailingSizeReadAndSeekAskRetrySkipAbort) {
    const std::string file = EncodeContainer(Plan());
    struct Case {
        TFileCall call;
        int after;  // calls of that kind that go through first
    };
    // With 0 calls let through, the first of each kind fails, all of them while the header is
    // being read. That includes the seek, as the Skip case below expects HeaderRead to be false.
    const Case cases[] = {{TFileCall::Size, 0}, {TFileCall::Read, 0}, {TFileCall::Seek, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.call));
        {
            CDecodeHarness retried;
            // The call fails once with code 5, so a single Retry is enough to decode the file.
            retried.Files.FailCall(c.call, 5, 1, c.after);
            retried.User.OsErrorAnswers = {TOsErrorAnswer::Retry};
            EXPECT_TRUE(retried.Decode(file).Decoded);
            EXPECT_EQ(retried.User.Log, std::vector<std::string>{"os-error " + retried.SourcePath + " 5"});
        }
        {
            CDecodeHarness skipped;
            skipped.Files.FailCall(c.call, 5, 1, c.after);
            skipped.User.OsErrorAnswers = {TOsErrorAnswer::Skip};
            const test::TDecodeResult result = skipped.Decode(file);
            EXPECT_FALSE(result.HeaderRead);
            if (c.call == TFileCall::Size) {
                // A size that could not be obtained stays -1, which sets it apart from an empty
                // file.
                EXPECT_EQ(result.Header.SourceSize, -1);
            }
        }
        {
            CDecodeHarness aborted;
            aborted.Files.FailCall(c.call, 5, 1, c.after);
            aborted.User.OsErrorAnswers = {TOsErrorAnswer::Abort};
            EXPECT_THROW(aborted.Decode(file), EUserAbort);
        }
    }
}

}  // namespace
}  // namespace kv

/*
 * Runs whole containers through the decoder and checks the output, the stored name, the KeyFailed
 * flag and the messages shown to the user. Most tests build a plan, encode it, and decode it
 * through a CDecodeHarness, which can inject file errors, limit read sizes and script the user's
 * answers. The last two run a complete session instead, to watch progress and cancelling. In these
 * containers the body is the content followed by a trailer: an optional name and a 4-byte CRC.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/errors.h"
#include "tests/support/container_encoder.h"
#include "tests/support/decode_harness.h"
#include "engine/process_command.h"
#include "tests/support/manual_clock.h"

namespace kv {
namespace {

using test::CDecodeHarness;
using test::EncodeContainer;
using test::PlanOf;
using test::TContainerPlan;
using test::TDecodeResult;
using test::TFileCall;

// Every row of the body's failure table, for a stored and a compressed body:
// a stored body names the fault, a compressed one only says the key failed.
TEST(DecodeBody, FailureTableStoredAndCompressed) {
    struct Case {
        const char* what;
        TContainerPlan plan;
        int code;  // the "Invalid file" code of a stored body; 0: KeyFailed
    };
    // Shifts the announced length while the body stays at 16 + 4 = 20 bytes. With +1 the content
    // takes 17 bytes and leaves a trailer of 3, too short for a CRC. With -1 it takes 15 and
    // leaves 5, one more than a CRC without a name.
    auto lengthOff = [](std::int64_t by) {
        TContainerPlan plan = PlanOf("sixteen bytes!!!", 'N');
        plan.ContentLength = 16 + by;
        return plan;
    };
    auto nameExpected = [] {
        TContainerPlan plan = PlanOf("content", 'N');
        plan.NameFlag = 'S';  // a name is announced, but none is stored
        return plan;
    };
    // The layout is sound here and just the checksum disagrees. A wrong key looks the same, so
    // this row expects KeyFailed instead of a message, even for a stored body.
    auto crcWrong = [] {
        TContainerPlan plan = PlanOf("checked content", 'N', "name.txt");
        plan.Crc = 0x12345678;
        return plan;
    };
    // The longest trailer allowed is 520 bytes. A name of 517 bytes plus the CRC makes 521 with no
    // content before it, and one of 596 makes 600 behind 16 bytes of content. The two get
    // different codes.
    const Case cases[] = {
        {"trailer past 520 bytes, wholly beyond CONTENT", PlanOf("", 'N', std::string(517, 'n')), 16663},
        {"trailer past 520 bytes, straddling CONTENT", PlanOf("sixteen bytes!!!", 'N', std::string(596, 'n')), 16664},
        {"trailer one byte short", lengthOff(+1), 16665},
        {"name expected, CRC only", nameExpected(), 16666},
        {"no name expected, trailer one byte long", lengthOff(-1), 16667},
        {"CRC mismatch", crcWrong(), 0},
    };
    for (const Case& c : cases) {
        for (char compression : {'N', 'Z'}) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << (compression == 'N' ? "stored" : "compressed"));
            TContainerPlan plan = c.plan;
            plan.CompressionFlag = compression;
            const std::string file = EncodeContainer(plan);
            CDecodeHarness harness;
            const TDecodeResult result = harness.Decode(file);
            EXPECT_TRUE(result.HeaderRead);
            EXPECT_FALSE(result.Decoded);
            // A fault is named for a stored body whose row has a code. In the other cases
            // KeyFailed is set and the log stays empty, so exactly one of the two reports is
            // expected.
            const bool named = compression == 'N' && c.code != 0;
            EXPECT_EQ(result.KeyFailed, !named);
            std::vector<std::string> expected;
            if (named) expected.push_back("message error: [E:" + std::to_string(c.code) + "] Invalid file " + harness.SourcePath);
            EXPECT_EQ(harness.User.Log, expected);
            EXPECT_EQ(test::ReadWholeFile(harness.SourcePath), file);  // the source is only read
        }
    }
}

// The file ends right after its header. For a stored body this counts as a trailer that is too
// short, code 16665, although the header announces content as well. A compressed body just fails
// the key.
TEST(DecodeBody, AnEmptyBody) {
    for (char compression : {'N', 'Z'}) {
        CDecodeHarness harness;
        const TDecodeResult result = harness.Decode(test::ContainerHeader(PlanOf("abc", compression)));
        EXPECT_FALSE(result.Decoded);
        if (compression == 'N') {
            EXPECT_EQ(harness.User.Log, std::vector<std::string>{"message error: [E:16665] Invalid file " + harness.SourcePath});
        } else {
            EXPECT_TRUE(result.KeyFailed);
            EXPECT_TRUE(harness.User.Log.empty());
        }
        EXPECT_EQ(result.Output, "");
    }
}

TEST(DecodeBody, BoundariesOfContentAndTrailer) {
    struct Case {
        const char* what;
        TContainerPlan plan;
    };
    // These bodies sit just inside the limits. 29 + 4 = 33 bytes is one past two cipher blocks, 11
    // + 4 = 15 is less than one, and a name of 516 bytes with its CRC gives the longest trailer
    // accepted, 520.
    const Case cases[] = {
        {"no content, no name", PlanOf("", 'N')},
        {"no content, a name", PlanOf("", 'N', "only-a-name")},
        {"body a multiple of 16", PlanOf(std::string(28, 'a'), 'N')},     // 28 + 4 = 32
        {"body one past a multiple of 16", PlanOf(std::string(29, 'a'), 'N')},
        {"body of 15 bytes", PlanOf(std::string(11, 'b'), 'N')},
        {"trailer of exactly 520 bytes", PlanOf("c", 'N', std::string(516, 'n'))},
        {"content beyond one read", PlanOf(test::SampleContent(600001), 'N', "big.txt")},
    };
    for (const Case& c : cases) {
        for (char compression : {'N', 'Z'}) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << compression);
            TContainerPlan plan = c.plan;
            plan.CompressionFlag = compression;
            CDecodeHarness harness;
            const TDecodeResult result = harness.Decode(EncodeContainer(plan));
            EXPECT_TRUE(result.Decoded);
            EXPECT_EQ(result.Output, plan.Content);
            EXPECT_EQ(result.StoredName, plan.Name);
            EXPECT_TRUE(harness.User.Log.empty());
        }
    }
}

TEST(DecodeBody, ReadsSplittingContentNameAndCrcAtEveryPosition) {
    const TContainerPlan plan = PlanOf("0123456789abcdefghijklm", 'N', "name.bin");
    const std::string file = EncodeContainer(plan);
    const std::uint32_t header = static_cast<std::uint32_t>(test::ContainerHeader(plan).size());
    const std::uint32_t body = static_cast<std::uint32_t>(file.size()) - header;
    // The body is 23 bytes of content, 8 of name and 4 of CRC, 35 in all. A first read of 23 ends
    // with the content, one of 31 ends with the name, and those between cut a field in two, so the
    // decoder has to carry partial fields over to the next read.
    for (std::uint32_t first = 1; first <= body; ++first) {
        SCOPED_TRACE(first);
        CDecodeHarness harness;
        harness.Files.ReadLimits = {100, first};  // the header's read, then the first body read
        const TDecodeResult result = harness.Decode(file);
        EXPECT_TRUE(result.Decoded);
        EXPECT_EQ(result.Output, plan.Content);
        EXPECT_EQ(result.StoredName, "name.bin");
    }
}

TEST(DecodeBody, WrongPassphrase) {
    const std::string content = test::SampleContent(5000);
    for (char compression : {'N', 'Z'}) {
        SCOPED_TRACE(compression);
        CDecodeHarness harness("not the passphrase");
        const TDecodeResult result = harness.Decode(EncodeContainer(PlanOf(content, compression, "n.txt")));
        EXPECT_FALSE(result.Decoded);
        EXPECT_TRUE(result.KeyFailed);
        EXPECT_TRUE(harness.User.Log.empty());  // no "Invalid file" message either way
        if (compression == 'N') {
            // The content length comes from the header and not from the decrypted bytes, so a
            // stored body is written out in full before the CRC at its end can show that the key
            // was wrong.
            EXPECT_EQ(result.Output.size(), content.size());  // meaningless, but all of it
        }
        EXPECT_NE(result.Output, content);
    }
}

TEST(DecodeBody, RepairKeepsWhatDecodes) {
    const std::string content = test::SampleContent(700000, 3);
    struct Case {
        const char* what;
        std::function<void(std::string&)> alter;
        bool repairSucceeds;
    };
    // The two rows differ in what is lost. The cut takes content away, so repair returns a shorter
    // result and still reports failure. The changed last byte belongs to the zlib checksum, so the
    // content itself is complete.
    const Case cases[] = {
        // Nothing inflates after the cut: repair keeps the sound first part.
        {"stream cut at two thirds", [](std::string& s) { s.resize(s.size() * 2 / 3); }, false},
        // Every byte inflates before the check fails: repair keeps all of it, and the CRC agrees.
        {"Adler-32 damaged", [](std::string& s) { s.back() ^= 1; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TContainerPlan plan = PlanOf(content, 'Z', "r.txt");
        plan.AlterStream = c.alter;
        const std::string file = EncodeContainer(plan);

        CDecodeHarness normal;
        // Without repair mode both kinds of damage end as a failed key, which shows that the
        // results below come from RepairMode.
        EXPECT_TRUE(normal.Decode(file).KeyFailed);

        CDecodeHarness repairing;
        repairing.RepairMode = true;
        const TDecodeResult repaired = repairing.Decode(file);
        EXPECT_EQ(repaired.Decoded, c.repairSucceeds);
        EXPECT_EQ(repaired.KeyFailed, !c.repairSucceeds);
        EXPECT_EQ(repairing.Reading.WorkTaken, file.size());  // read to the end of the body
        EXPECT_GT(repaired.Output.size(), 262144u);
        // What was kept has to be an exact prefix of the content. The comparison also fails if the
        // output is longer than the content.
        EXPECT_TRUE(content.compare(0, repaired.Output.size(), repaired.Output) == 0);
        if (c.repairSucceeds) {
            EXPECT_EQ(repaired.Output.size(), content.size());
        }
        EXPECT_TRUE(repairing.User.Log.empty());
    }
}

TEST(DecodeBody, ReadAndWriteFailuresAskRetrySkipAbort) {
    const std::string content = test::SampleContent(700000, 11);
    const TContainerPlan plan = PlanOf(content, 'N');
    const std::string file = EncodeContainer(plan);
    constexpr int kDiskFull = 112;
    struct Case {
        const char* what;
        TFileCall call;
        int after;  // calls of that kind that succeed first
    };
    // The counts let the same amount through in both rows. Two reads succeed, the header's and the
    // first of the body, or one write does, so 262144 bytes are in the target when the error
    // comes.
    const Case cases[] = {
        {"the second body read fails", TFileCall::Read, 2},
        {"the target is full at the second write", TFileCall::Write, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            CDecodeHarness harness;
            // The call fails twice and then works, so two Retry answers are needed and the
            // question is logged twice. The output must still be complete, with no piece lost or
            // written double.
            harness.Files.FailCall(c.call, kDiskFull, 2, c.after);
            harness.User.OsErrorAnswers = {TOsErrorAnswer::Retry, TOsErrorAnswer::Retry};
            const TDecodeResult result = harness.Decode(file);
            EXPECT_TRUE(result.Decoded);
            EXPECT_EQ(result.Output, content);
            // The question names the source even when it was the write to the target that failed.
            const std::string asked = "os-error " + harness.SourcePath + " 112";  // the encrypted file's path
            EXPECT_EQ(harness.User.Log, (std::vector<std::string>{asked, asked}));
        }
        {
            CDecodeHarness harness;
            harness.Files.FailCall(c.call, kDiskFull, 1, c.after);
            harness.User.OsErrorAnswers = {TOsErrorAnswer::Skip};
            const TDecodeResult result = harness.Decode(file);
            EXPECT_FALSE(result.Decoded);
            // Skipping is a third outcome: neither decoded nor a failed key, so that a disk error
            // is not blamed on the passphrase.
            EXPECT_FALSE(result.KeyFailed);
            // The partial target stays for the caller to delete; the source is untouched.
            EXPECT_EQ(result.Output, content.substr(0, 262144));
            EXPECT_EQ(test::ReadWholeFile(harness.SourcePath), file);
            // A failed write counts as a call too: one good and one failed make 2. When the read
            // fails, just the first piece was written.
            EXPECT_EQ(harness.Files.Calls(TFileCall::Write), c.call == TFileCall::Write ? 2 : 1);
        }
        {
            CDecodeHarness harness;
            harness.Files.FailCall(c.call, kDiskFull, 1, c.after);
            harness.User.OsErrorAnswers = {TOsErrorAnswer::Abort};
            EXPECT_THROW(harness.Decode(file), EUserAbort);
            // Abort leaves Decode by an exception, so there is no result to inspect and the target
            // is read from disk instead.
            EXPECT_EQ(test::ReadWholeFile(harness.TargetPath), content.substr(0, 262144));
            EXPECT_EQ(test::ReadWholeFile(harness.SourcePath), file);
        }
    }
}

// A run over one container in a temporary folder, with the progress window on.
struct TProgressRun {
    test::CTempFolder folder;
    test::CScriptedUser user;
    test::CManualClock clock;
    TSessionCommand command;
    TOptions options;

    // Puts the container into the folder as the session's single item and sets the passphrase up
    // front.
    explicit TProgressRun(const std::string& container) {
        const std::string path = folder / "item.kve";
        test::WriteWholeFile(path, container);
        command.Items.push_back(TCommandItem{path, false, {}});
        options.ShowProgress = true;
        options.Key.SetKey(test::kTestPassphrase);
    }
    // Runs the session on the real file system, with the scripted user and the manual clock in
    // place of a person and real time. It returns 0 on success and -1 when aborted.
    int Execute() {
        TProcessCommand session(command, options, TSessionServices{user, SystemFileSystem(), clock});
        return session.Execute();
    }
};

TEST(DecodeBody, CancelInTheProgressWindowStopsBetweenReads) {
    const std::string content = test::SampleContent(800000, 13);
    const std::string file = EncodeContainer(PlanOf(content, 'Z'));
    TProgressRun run(file);
    run.user.CancelConfirmed = true;
    EXPECT_EQ(run.Execute(), -1);  // aborted
    EXPECT_EQ(run.user.Percents.size(), 1u);  // stopped at the first report, before the first chunk was used
    // Lists the whole folder instead of looking for one target name, so that a leftover under a
    // temporary name is found as well.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(run.folder.Path()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"item.kve"});  // no output left, not even a temporary one
    EXPECT_EQ(test::ReadWholeFile(run.folder / "item.kve"), file);
}

TEST(DecodeBody, ProgressFollowsTheBytesRead) {
    const std::string content = test::SampleContent(1 << 20, 17);
    TProgressRun run(EncodeContainer(PlanOf(content, 'N', "out.bin")));
    EXPECT_EQ(run.Execute(), 0);
    // The output carries the name stored in the container, out.bin, and not one made from
    // item.kve.
    EXPECT_EQ(test::ReadWholeFile(run.folder / "out.bin"), content);
    const std::vector<int>& percents = run.user.Percents;
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), 100);
    // Strictly rising values mean that a percentage is reported once at most and that progress
    // does not run backwards.
    for (std::size_t i = 1; i < percents.size(); ++i) EXPECT_GT(percents[i], percents[i - 1]);
}

}  // namespace
}  // namespace kv

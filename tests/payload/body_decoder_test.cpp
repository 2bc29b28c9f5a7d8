#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <memory>
#include <string>

#include "crypto/cipher.h"
#include "crypto/use/algorithms.h"
#include "crypto/use/key.h"
#include "payload/body_decoder.h"
#include "payload/my_zlib.h"
#include "payload/zeroed_blocks.h"
#include "tests/support/container_encoder.h"
#include "tests/support/memory_body_channel.h"

namespace kv {
namespace {

using test::CMemoryBodyChannel;
using test::PlanOf;
using test::TContainerPlan;

struct TPayloadRun {
    TBodyOutcome Outcome = TBodyOutcome::Ok;
    std::string Target;
    std::string Name;
    int ProgressCalls = 0;
    std::uint64_t Consumed = 0;
    int Writes = 0;
};

struct TRunOptions {
    bool Repair = false;
    std::deque<std::uint32_t> ReadLimits;
    int SkipWriteNumber = 0;
};

std::string BodyOf(const TContainerPlan& plan) { return test::EncodeContainer(plan).substr(test::ContainerHeader(plan).size()); }

TPayloadRun DecodePlan(const TContainerPlan& plan, const std::string& body, const TRunOptions& options = {}) {
    CKey key;
    key.SetKey(plan.Passphrase.c_str());
    STRINGS names;
    SetAlgorithmsList(plan.Initials, names);
    std::unique_ptr<TCipher> chain(CreateCipher(key, names, plan.IV.data()));

    CMemoryBodyChannel channel(body);
    channel.ReadLimits = options.ReadLimits;
    channel.SkipWriteNumber = options.SkipWriteNumber;
    TBodySettings settings;
    settings.Compressed = plan.Compressed();
    settings.NameStored = plan.NameStored();
    settings.RepairMode = options.Repair;
    settings.ContentLength = plan.ContentLength.value_or(plan.Content.size());

    TPayloadRun run;
    run.Outcome = DecodePayload(*chain, channel, settings, run.Name);
    // Whatever the outcome, the buffers kept for the next body hold nothing of this one.
    EXPECT_TRUE(CachedBlocksAreAllZero());
    chain->Protect();
    run.Target = channel.Target;
    run.ProgressCalls = channel.ProgressCalls;
    run.Consumed = channel.ConsumedBytes;
    run.Writes = channel.Writes;
    return run;
}

TEST(BodyDecoder, DecodesStoredAndCompressedBodiesOfEveryShortLength) {
    // Body lengths on both sides of every multiple of 16 up to 80, content 0 included.
    for (char compression : {'N', 'Z'}) {
        for (std::size_t length = 0; length <= 76; ++length) {
            SCOPED_TRACE(testing::Message() << compression << " content " << length);
            const TContainerPlan plan = PlanOf(test::SampleContent(length, 7), compression, length % 3 ? "name.txt" : "");
            const TPayloadRun run = DecodePlan(plan, BodyOf(plan));
            EXPECT_EQ(run.Outcome, TBodyOutcome::Ok);
            EXPECT_EQ(run.Target, plan.Content);
            EXPECT_EQ(run.Name, plan.Name);
        }
    }
}

TEST(BodyDecoder, ReadBoundariesAnywhereGiveTheSameResult) {
    // A first read ending at every position of the body: inside CONTENT, at
    // its end, inside NAME, inside the CRC; short reads leave bytes carried.
    for (char compression : {'N', 'Z'}) {
        const TContainerPlan plan = PlanOf("Some content, not much.", compression, "notes.txt");
        const std::string body = BodyOf(plan);
        for (std::uint32_t first = 1; first <= body.size(); ++first) {
            SCOPED_TRACE(testing::Message() << compression << " first read " << first);
            TRunOptions options;
            options.ReadLimits = {first, 5, 3};
            const TPayloadRun run = DecodePlan(plan, body, options);
            EXPECT_EQ(run.Outcome, TBodyOutcome::Ok);
            EXPECT_EQ(run.Target, plan.Content);
            EXPECT_EQ(run.Name, "notes.txt");
            EXPECT_EQ(run.Consumed, body.size());
        }
    }
}

TEST(BodyDecoder, InflatesAFarReachingChunkWindowByWindow) {
    // 3 MiB of CONTENT from a few KiB of body: one read, a dozen windows.
    const TContainerPlan plan = PlanOf(std::string(3 << 20, '\0') + "end", 'Z', "zeros.bin");
    const std::string body = BodyOf(plan);
    ASSERT_LT(body.size(), kBodyReadSize);
    const TPayloadRun run = DecodePlan(plan, body);
    EXPECT_EQ(run.Outcome, TBodyOutcome::Ok);
    EXPECT_EQ(run.Target, plan.Content);
    EXPECT_GE(run.Writes, 12);
    EXPECT_LE(run.ProgressCalls, 2);  // one report per decoded chunk (the read and the carried tail), not per window
}

TEST(BodyDecoder, RefusesAnInflationBombAtItsFirstWindow) {
    // Nothing of CONTENT is expected, yet the stream inflates to 16 MiB.
    TContainerPlan plan = PlanOf("", 'Z');
    plan.AlterStream = [](std::string& stream) { stream = test::ZlibStream(std::string(16 << 20, 'A')); };
    const TPayloadRun run = DecodePlan(plan, BodyOf(plan));
    EXPECT_EQ(run.Outcome, TBodyOutcome::TrailerBeyond);
    EXPECT_EQ(run.Target, "");
}

TEST(BodyDecoder, IgnoresBytesAfterTheCompressedStreamWhereverTheyFall) {
    TContainerPlan plan = PlanOf(test::SampleContent(2000), 'Z', "x.txt");
    plan.AlterStream = [](std::string& stream) { stream += std::string(40, '\x5A'); };
    const std::string body = BodyOf(plan);
    const std::uint32_t streamLength = static_cast<std::uint32_t>(body.size() - 40);
    struct Case {
        const char* where;
        std::deque<std::uint32_t> limits;
    };
    const Case cases[] = {
        {"in the read that ends the stream", {}},
        {"in a later read", {streamLength}},
        {"in several later reads", {streamLength, 16, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        TRunOptions options;
        options.ReadLimits = c.limits;
        const TPayloadRun run = DecodePlan(plan, body, options);
        EXPECT_EQ(run.Outcome, TBodyOutcome::Ok);
        EXPECT_EQ(run.Target, plan.Content);
        EXPECT_EQ(run.Name, "x.txt");
    }
}

TEST(BodyDecoder, CompressedFailuresAndRepair) {
    const std::string content = test::SampleContent(300000, 5);  // more than one read and one window
    struct Case {
        const char* what;
        std::function<void(std::string&)> alter;
        std::optional<TBodyOutcome> repaired;  // unset: anything but Ok
        bool repairedIsPrefix;                 // what repair keeps is sound CONTENT
    };
    const Case cases[] = {
        {"not a zlib stream", [](std::string& s) { s = test::GzipStream("data"); }, TBodyOutcome::TrailerLength, true},
        {"stream cut short", [](std::string& s) { s.resize(s.size() - 10); }, std::nullopt, true},
        // Every byte inflates before the check fails, so repair finds a sound trailer.
        {"Adler-32 damaged", [](std::string& s) { s.back() ^= 1; }, TBodyOutcome::Ok, true},
        {"deflate data damaged", [](std::string& s) { s[s.size() / 2] ^= 0x40; }, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TContainerPlan plan = PlanOf(content, 'Z');
        plan.AlterStream = c.alter;
        const std::string body = BodyOf(plan);
        EXPECT_EQ(DecodePlan(plan, body).Outcome, TBodyOutcome::KeyFailed);
        TRunOptions repair;
        repair.Repair = true;
        const TPayloadRun repaired = DecodePlan(plan, body, repair);
        if (c.repaired) {
            EXPECT_EQ(repaired.Outcome, *c.repaired);
        } else {
            EXPECT_NE(repaired.Outcome, TBodyOutcome::Ok);
        }
        EXPECT_EQ(repaired.Consumed, body.size());  // repair reads on to the end
        if (c.repairedIsPrefix) {
            EXPECT_EQ(repaired.Target, content.substr(0, repaired.Target.size()));
        }
        if (repaired.Outcome == TBodyOutcome::Ok) {
            EXPECT_EQ(repaired.Target, content);
        }
    }
}

TEST(BodyDecoder, RepairKeepsTheContentDecodedBeforeTheDamage) {
    const std::string content = test::SampleContent(600000, 9);
    TContainerPlan plan = PlanOf(content, 'Z');
    // Cut the stream in the middle and append rubbish: what inflated from the
    // first half (about half of CONTENT) is sound, whatever the rubbish makes.
    plan.AlterStream = [](std::string& s) { s = s.substr(0, s.size() / 2) + std::string(300, '\x07'); };
    TRunOptions repair;
    repair.Repair = true;
    const TPayloadRun run = DecodePlan(plan, BodyOf(plan), repair);
    EXPECT_NE(run.Outcome, TBodyOutcome::Ok);
    ASSERT_GT(run.Target.size(), 200000u);
    EXPECT_TRUE(run.Target.compare(0, 200000, content, 0, 200000) == 0);
}

TEST(BodyDecoder, StopsAtASkippedWrite) {
    const TContainerPlan plan = PlanOf(test::SampleContent(600000), 'N');
    TRunOptions options;
    options.SkipWriteNumber = 2;
    const TPayloadRun run = DecodePlan(plan, BodyOf(plan), options);
    EXPECT_EQ(run.Outcome, TBodyOutcome::Skipped);
    EXPECT_EQ(run.Writes, 2);
    EXPECT_EQ(run.Target, plan.Content.substr(0, kBodyReadSize));
}

}  // namespace
}  // namespace kv

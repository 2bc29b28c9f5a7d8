// A compressed body decoded with the inflater on a second thread gives what
// one thread gives: the same bytes written in the same writes, the same
// progress calls, the same outcome and the same exception, for sound,
// damaged, truncated and wrongly keyed bodies, and when the user skips or
// aborts in the middle.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/errors.h"
#include "crypto/cipher.h"
#include "crypto/use/algorithms.h"
#include "crypto/use/key.h"
#include "payload/body_decoder.h"
#include "payload/zeroed_blocks.h"
#include "tests/support/container_encoder.h"
#include "tests/support/memory_body_channel.h"

namespace kv {
namespace {

using test::CMemoryBodyChannel;
using test::PlanOf;
using test::TContainerPlan;

// The memory channel, made to skip or abort at a chosen read or progress call.
class CInterruptingChannel : public CMemoryBodyChannel {
public:
    using CMemoryBodyChannel::CMemoryBodyChannel;
    int SkipReadNumber = 0;
    int AbortReadNumber = 0;
    int AbortProgressNumber = 0;

    bool Read(void* buffer, std::uint32_t count, std::uint32_t& done) override {
        if (Reads + 1 == AbortReadNumber) throw EUserAbort();
        if (Reads + 1 == SkipReadNumber) {
            ++Reads;
            return false;
        }
        return CMemoryBodyChannel::Read(buffer, count, done);
    }
    void Progress() override {
        CMemoryBodyChannel::Progress();
        if (ProgressCalls == AbortProgressNumber) throw EUserAbort();
    }
};

struct TCase {
    const char* what;
    TContainerPlan plan;
    std::function<void(std::string& body)> alterBody;  // after encoding (truncation)
    std::function<void(CInterruptingChannel&)> interrupt;
    const char* passphrase = nullptr;  // unset: the plan's
    bool repair = false;
    std::string body = {};             // encoded once, decoded both ways
};

struct TRun {
    TBodyOutcome Outcome = TBodyOutcome::Ok;
    bool Aborted = false;
    std::string Target;
    std::string Name;
    int Writes = 0;
    int ProgressCalls = 0;
};

TRun Decode(const TCase& c, TCoreUse cores) {
    CKey key;
    key.SetKey(c.passphrase != nullptr ? c.passphrase : c.plan.Passphrase.c_str());
    STRINGS names;
    SetAlgorithmsList(c.plan.Initials, names);
    std::unique_ptr<TCipher> chain(CreateCipher(key, names, c.plan.IV.data()));

    CInterruptingChannel channel(c.body);
    if (c.interrupt) c.interrupt(channel);
    TBodySettings settings;
    settings.Compressed = c.plan.Compressed();
    settings.NameStored = c.plan.NameStored();
    settings.RepairMode = c.repair;
    settings.ContentLength = c.plan.Content.size();
    settings.Cores = cores;

    TRun run;
    try {
        run.Outcome = DecodePayload(*chain, channel, settings, run.Name);
    } catch (const EUserAbort&) {
        run.Aborted = true;
    }
    // On every way out, the buffers kept for the next body hold nothing of this one.
    EXPECT_TRUE(CachedBlocksAreAllZero());
    chain->Protect();
    run.Target = channel.Target;
    run.Writes = channel.Writes;
    run.ProgressCalls = channel.ProgressCalls;
    return run;
}

TContainerPlan Compressed(const std::string& content, std::function<void(std::string&)> alterStream = nullptr,
                          const char* initials = "R") {
    TContainerPlan plan = PlanOf(content, 'Z', "two cores.bin");
    plan.AlterStream = std::move(alterStream);
    plan.Initials = initials;
    plan.Level = 1;  // fast to make; the decoder does not care
    return plan;
}

std::vector<TCase> MakeCases() {
    // Several reads of body, several windows per read.
    const std::string mixed = test::SampleContent(2 << 20, 23);
    // One read of body, a dozen windows: the worker waits for windows.
    const std::string zeros = std::string(3 << 20, '\0') + "end";
    auto damage = [](std::string& s) { s[s.size() / 2] ^= 0x40; };
    auto breakFirstBlock = [](std::string& s) { s[2] = 0x07; };  // a reserved block type: refused at once
    auto cutStream = [](std::string& s) { s.resize(s.size() * 2 / 3); };
    auto rubbishAfter = [](std::string& s) { s += std::string(700000, '\x5A'); };
    std::vector<TCase> cases = {
        {"sound, several reads", Compressed(mixed), nullptr, nullptr},
        {"sound, four-cipher chain", Compressed(mixed.substr(0, 700000), nullptr, "BRTG"), nullptr, nullptr},
        {"sound, one read, many windows", Compressed(zeros), nullptr, nullptr},
        {"sound, empty content", Compressed(""), nullptr, nullptr},
        {"sound, short and odd reads", Compressed(mixed.substr(0, 900000)), nullptr,
         [](CInterruptingChannel& c) { c.ReadLimits = {1, 5, 3, 17, 100000, 15}; }},
        {"rubbish after the stream, in later reads", Compressed(mixed, rubbishAfter), nullptr, nullptr},
        {"deflate data damaged", Compressed(mixed, damage), nullptr, nullptr},
        {"deflate data damaged, repair", Compressed(mixed, damage), nullptr, nullptr, nullptr, true},
        {"stream cut short", Compressed(mixed, cutStream), nullptr, nullptr},
        {"stream cut short, repair", Compressed(mixed, cutStream), nullptr, nullptr, nullptr, true},
        {"Adler-32 damaged", Compressed(mixed, [](std::string& s) { s.back() ^= 1; }), nullptr, nullptr},
        {"not a zlib stream", Compressed(mixed, [](std::string& s) { s = test::GzipStream("data"); }), nullptr, nullptr},
        {"inflation bomb", Compressed("", [](std::string& s) { s = test::ZlibStream(std::string(16 << 20, 'A')); }),
         nullptr, nullptr},
        {"body truncated", Compressed(mixed), [](std::string& b) { b.resize(b.size() / 2 + 5); }, nullptr},
        {"wrong passphrase", Compressed(mixed), nullptr, nullptr, "wrong horse battery"},
        {"wrong passphrase, repair", Compressed(mixed), nullptr, nullptr, "wrong horse battery", true},
        {"write skipped", Compressed(mixed), nullptr, [](CInterruptingChannel& c) { c.SkipWriteNumber = 3; }},
        {"read skipped", Compressed(mixed), nullptr, [](CInterruptingChannel& c) { c.SkipReadNumber = 3; }},
        {"abort at a read", Compressed(mixed), nullptr, [](CInterruptingChannel& c) { c.AbortReadNumber = 3; }},
        {"abort at the first progress, worker waiting for windows", Compressed(zeros), nullptr,
         [](CInterruptingChannel& c) { c.AbortProgressNumber = 1; }},
        {"abort at a later progress", Compressed(mixed), nullptr,
         [](CInterruptingChannel& c) { c.AbortProgressNumber = 3; }},
        // The read after a damaged block is already done on two cores; the
        // damage is still what ends the body, as on one thread.
        {"abort at the read after the damage", Compressed(mixed, breakFirstBlock), nullptr,
         [](CInterruptingChannel& c) { c.AbortReadNumber = 2; }},
        {"skip at the read after the damage", Compressed(mixed, breakFirstBlock), nullptr,
         [](CInterruptingChannel& c) { c.SkipReadNumber = 2; }},
    };
    for (TCase& c : cases) {
        c.body = test::EncodeContainer(c.plan).substr(test::ContainerHeader(c.plan).size());
        if (c.alterBody) c.alterBody(c.body);
    }
    return cases;
}

const std::vector<TCase>& Cases() {
    static const std::vector<TCase> cases = MakeCases();
    return cases;
}

TEST(TwoCoreDecoding, GivesWhatOneThreadGives) {
    for (const TCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        const TRun one = Decode(c, TCoreUse::One);
        const TRun two = Decode(c, TCoreUse::Two);
        EXPECT_EQ(two.Aborted, one.Aborted);
        EXPECT_EQ(two.Outcome, one.Outcome);
        EXPECT_TRUE(two.Target == one.Target) << "target sizes " << two.Target.size() << " and " << one.Target.size();
        EXPECT_EQ(two.Name, one.Name);
        EXPECT_EQ(two.Writes, one.Writes);
        EXPECT_EQ(two.ProgressCalls, one.ProgressCalls);
    }
}

TEST(TwoCoreDecoding, SoundBodiesDecodeToTheirContent) {
    // Guards the comparison above against both paths going wrong the same way.
    for (const TCase& c : Cases()) {
        if (c.alterBody || c.interrupt || c.plan.AlterStream || c.passphrase) continue;
        SCOPED_TRACE(c.what);
        const TRun two = Decode(c, TCoreUse::Two);
        EXPECT_EQ(two.Outcome, TBodyOutcome::Ok);
        EXPECT_TRUE(two.Target == c.plan.Content);
        EXPECT_EQ(two.Name, c.plan.Name);
    }
}

TEST(TwoCoreDecoding, DamageEndsTheBodyBeforeTheReadAfterIt) {
    // On two cores the read after a block is done before the block is judged;
    // an abort there must not hide the block's own failure.
    for (const TCase& c : Cases()) {
        if (c.interrupt == nullptr || c.plan.AlterStream == nullptr) continue;
        SCOPED_TRACE(c.what);
        const TRun two = Decode(c, TCoreUse::Two);
        EXPECT_FALSE(two.Aborted);
        EXPECT_EQ(two.Outcome, TBodyOutcome::KeyFailed);
    }
}

}  // namespace
}  // namespace kv

// The alternation of EntryPoint2's results over consecutive calls: a call that
// returned 1 makes the next one return 2 without looking; a call that warned
// leaves the next one to check again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/installer_helper/expected_warnings.h"
#include "tests/installer_helper/fake_program.h"
#include "tests/installer_helper/helper_library.h"
#include "tests/installer_helper/system_stand_ins.h"
#include "tests/installer_helper/test_window.h"

namespace kv::test {
namespace {

class CheckState : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(library_.Error(), "");
        ASSERT_EQ(InstallStandIns(library_), "");
    }

    // One EntryPoint2 call; the waits it recorded are in StandIns().waits.
    WatchedCall Check(HWND owner) {
        StandIns().waits.clear();
        return CallAnsweringMessageBoxes([&] { return library_.EntryPoint2(owner); });
    }

    HelperLibrary library_;
    TestWindow owner_;
};

TEST_F(CheckState, AlternatesWhileNothingRuns) {
    struct Step {
        std::int32_t result;
        std::vector<DWORD> waits;
    };
    // Without an owner a real check always waits 850 ms first; the answer
    // that follows a 1 comes at once.
    const Step steps[] = {{1, {850}}, {2, {}}, {1, {850}}, {2, {}}};
    for (const Step& step : steps) {
        const WatchedCall call = Check(nullptr);
        EXPECT_EQ(call.result, step.result);
        EXPECT_EQ(StandIns().waits, step.waits);
        EXPECT_TRUE(call.boxes.empty());
    }
}

TEST_F(CheckState, WarningLeavesTheNextCallToCheckAgain) {
    const std::string warning = ExpectedWarning(Language::English, {kUpdaterLine});
    auto updater = std::make_unique<FakeProgram>(kUpdaterClass, "Kestrelvane Updater");

    WatchedCall call = Check(owner_.Handle());
    EXPECT_EQ(call.result, 2);
    ExpectOneWarningBox(call.boxes, warning, owner_.Handle());

    call = Check(owner_.Handle());
    EXPECT_EQ(call.result, 2);
    ExpectOneWarningBox(call.boxes, warning, owner_.Handle());

    updater.reset();
    call = Check(owner_.Handle());
    EXPECT_EQ(call.result, 1);
    EXPECT_TRUE(call.boxes.empty());

    // Answered without looking: the updater that started meanwhile goes
    // unnoticed until the call after.
    updater = std::make_unique<FakeProgram>(kUpdaterClass, "Kestrelvane Updater");
    call = Check(owner_.Handle());
    EXPECT_EQ(call.result, 2);
    EXPECT_TRUE(call.boxes.empty());

    call = Check(owner_.Handle());
    EXPECT_EQ(call.result, 2);
    ExpectOneWarningBox(call.boxes, warning, owner_.Handle());
}

TEST_F(CheckState, ClosingProgramsCountsAsNothingRunning) {
    FakeProgram first(kTextToolClass, "Kestrelvane Text");
    WatchedCall call = Check(nullptr);
    EXPECT_EQ(call.result, 1);
    EXPECT_EQ(StandIns().waits, (std::vector<DWORD>{850, 750}));
    first.Settle();
    EXPECT_EQ(first.CloseRequests(), 1);
    EXPECT_FALSE(first.Running());

    FakeProgram second(kTextToolClass, "Kestrelvane Text");
    call = Check(nullptr);
    EXPECT_EQ(call.result, 2);
    EXPECT_TRUE(StandIns().waits.empty());
    second.Settle();
    EXPECT_EQ(second.CloseRequests(), 0);
}

}  // namespace
}  // namespace kv::test

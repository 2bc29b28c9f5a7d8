/*
 * Covers three separate parts of a session: how the work left is turned into a percentage, what a
 * session command reports before it runs, and how the list of file items owns its entries. Only
 * the second needs the fixture, which joins a scripted user and a manual clock to the system's
 * file system.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/errors.h"
#include "engine/process_command.h"
#include "engine/progress_tracking.h"
#include "tests/support/fault_injection_file_system.h"
#include "tests/support/manual_clock.h"
#include "tests/support/scripted_user.h"

namespace kv {
namespace {

using test::CManualClock;
using test::CScriptedUser;

// Members are built in declaration order, and session's initializer uses the four above it, so it
// has to stay last.
struct SessionFixture : testing::Test {
    CScriptedUser user;
    CManualClock clock;
    TSessionCommand command;
    TOptions options;
    TProcessCommand session{command, options, TSessionServices{user, SystemFileSystem(), clock}};
};

// The percentage is rounded, not cut: 101 left of 10000 is 98.99% done and shows 99. Near the end
// it is held at 99, so 15 left (99.85% done) is still 99 and 14 left gives 100.
TEST(ProgressPercent, ShowsHundredOnlyWhenLessThanFifteenHundredthsOfAPercentIsLeft) {
    struct Case {
        std::uint64_t left, total;
        int percent;
    };
    const Case cases[] = {
        {10000, 10000, 0}, {5000, 10000, 50}, {101, 10000, 99}, {100, 10000, 99}, {99, 10000, 99},
        {15, 10000, 99},   // exactly 0.15% left
        {14, 10000, 100},  {0, 10000, 100}, {0, 1, 100},
        {20000, 10000, 99},  // more left than the total (a file that grew)
    };
    for (const Case& c : cases) EXPECT_EQ(ProgressPercent(c.left, c.total), c.percent) << c.left << "/" << c.total;
}

// A session before its run: nothing found, nothing counted, nothing shown.
TEST_F(SessionFixture, StartsCleared) {
    EXPECT_EQ(session.WorkLeftBytes(), 0u);
    EXPECT_EQ(session.WorkTotalBytes(), 1u);
    EXPECT_TRUE(session.EncryptedFiles().Empty());
    EXPECT_TRUE(session.UnreadPaths().empty());
    EXPECT_EQ(user.ProgressWindows, 0);
    EXPECT_TRUE(user.Log.empty());
}

TEST(FileItemList, OwnsItsItemsAndRefusesNull) {
    CFileItemList list;
    EXPECT_THROW(list.Add(nullptr), CLogicError);
    auto item = std::make_unique<CFileItem>();
    // Every bit is set in a new item, so a test for a single attribute succeeds until real
    // attributes are stored.
    EXPECT_EQ(item->Attributes, 0xFFFFFFFFu);
    EXPECT_FALSE(item->IsFolder);
    item->Path = "a.kve";
    list.Add(std::move(item));
    // A count of 1 also shows that the refused null left no entry behind.
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_EQ(list[0].Path, "a.kve");
    list.Clear();
    EXPECT_TRUE(list.Empty());
}

}  // namespace
}  // namespace kv

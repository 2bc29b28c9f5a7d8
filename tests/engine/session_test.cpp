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

struct SessionFixture : testing::Test {
    CScriptedUser user;
    CManualClock clock;
    TSessionCommand command;
    TOptions options;
    TProcessCommand session{command, options, TSessionServices{user, SystemFileSystem(), clock}};
};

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

TEST_F(SessionFixture, StartsCleared) {
    EXPECT_EQ(session.WorkLeftBytes(), 0u);
    EXPECT_EQ(session.WorkTotalBytes(), 1u);
    EXPECT_EQ(session.ProgressView(), nullptr);
    EXPECT_TRUE(session.EncryptedFiles().Empty());
    EXPECT_TRUE(session.UnreadPaths().empty());
    session.AddWork(40);
    session.AddWork(2);
    EXPECT_EQ(session.WorkLeftBytes(), 42u);
    session.TakeWork(2);
    EXPECT_EQ(session.WorkLeftBytes(), 40u);
}

// Before a run the total is 1 byte: 1 byte left shows 0%, none 100%.
TEST_F(SessionFixture, ReportsProgressWhenThePercentChangesOrAfter200Ms) {
    options.ShowProgress = true;
    session.EnsureProgress();
    session.AddWork(1);
    session.UpdateProgress();
    EXPECT_EQ(user.Percents, std::vector<int>{0});
    const int checks = user.StopChecks;

    clock.Now += 199;
    session.UpdateProgress();  // same percent, too soon: nothing, no abort check
    EXPECT_EQ(user.Percents, std::vector<int>{0});
    EXPECT_EQ(user.StopChecks, checks);

    clock.Now += 1;
    session.UpdateProgress();  // 200 ms later: reported again
    EXPECT_EQ(user.Percents, (std::vector<int>{0, 0}));
    EXPECT_EQ(user.StopChecks, checks + 1);

    session.TakeWork(1);
    session.UpdateProgress();  // a new percent at once
    EXPECT_EQ(user.Percents, (std::vector<int>{0, 0, 100}));
}

TEST_F(SessionFixture, NoProgressWindowMeansNoReportAndNoAbortCheck) {
    session.UpdateProgress();  // ShowProgress is off
    session.EnsureProgress();
    session.UpdateProgress();
    EXPECT_TRUE(user.Percents.empty());
    EXPECT_EQ(user.StopChecks, 0);
    EXPECT_TRUE(user.Log.empty());
}

TEST_F(SessionFixture, ProgressWindowLifecycle) {
    options.ShowProgress = true;
    session.EnsureProgress();
    session.EnsureProgress();
    session.ShowPreparing();
    session.ShowPreparing();
    EXPECT_EQ(user.ProgressWindows, 1);
    session.DestroyProgress();
    EXPECT_EQ(user.ProgressWindows, 0);
    EXPECT_EQ(user.Log, (std::vector<std::string>{"progress created", "progress action 1",
                                                  "progress preparing", "progress destroyed"}));
}

TEST_F(SessionFixture, CheckAbortAsksTheUserSideAndStopsOnCancelOrClosing) {
    EXPECT_NO_THROW(session.CheckAbort());
    EXPECT_EQ(user.StopChecks, 1);
    user.Closing = true;
    EXPECT_THROW(session.CheckAbort(), EUserAbort);
    user.Closing = false;
    options.ShowProgress = true;
    session.EnsureProgress();
    user.CancelConfirmed = true;
    EXPECT_THROW(session.CheckAbort(), EUserAbort);
    session.AddWork(5);
    EXPECT_THROW(session.UpdateProgress(), EUserAbort);  // the report comes first, then the check
    EXPECT_EQ(user.Percents, std::vector<int>{99});
}

TEST_F(SessionFixture, RequestKeyNeedsAnAnswerThatLeavesAKey) {
    user.PassphraseAnswers = {std::nullopt, std::string()};
    EXPECT_THROW(session.RequestKey(), EUserAbort);  // no passphrase given
    EXPECT_THROW(session.RequestKey(), EUserAbort);  // given, but the key stayed empty

    options.ShowProgress = true;
    session.EnsureProgress();
    user.Log.clear();
    user.PassphraseAnswers = {std::string("typed")};
    session.RequestKey();
    EXPECT_TRUE(options.Key.IsEqual("typed"));
    EXPECT_EQ(user.Log, (std::vector<std::string>{"state paused", "key requested", "state preparing"}));
}

TEST_F(SessionFixture, QuestionsMapTheAnswersAndShowTheirProgressState) {
    options.ShowProgress = true;
    session.EnsureProgress();
    user.Log.clear();
    user.OsErrorAnswers = {TOsErrorAnswer::Retry, TOsErrorAnswer::Skip, TOsErrorAnswer::Abort};
    EXPECT_EQ(session.AskOsError("p", 5), TOsErrorAnswer::Retry);
    EXPECT_EQ(session.AskOsError("p", 5), TOsErrorAnswer::Skip);
    EXPECT_THROW(session.AskOsError("p", 5), EUserAbort);
    EXPECT_EQ(user.Log[0], "state error");
    EXPECT_EQ(user.Log[1], "os-error p 5");
    EXPECT_EQ(user.Log[2], "state preparing");
    EXPECT_EQ(user.Log.back(), "state preparing");  // put back after an abort as well

    user.WrongKeyAnswers = {TWrongKeyAnswer::ReenterKey, TWrongKeyAnswer::Skip, TWrongKeyAnswer::Repair,
                            TWrongKeyAnswer::Abort};
    EXPECT_EQ(session.AskWrongKey("p"), TWrongKeyAnswer::ReenterKey);
    EXPECT_EQ(session.AskWrongKey("p"), TWrongKeyAnswer::Skip);
    EXPECT_EQ(session.AskWrongKey("p"), TWrongKeyAnswer::Repair);
    EXPECT_THROW(session.AskWrongKey("p"), EUserAbort);

    user.Log.clear();
    user.OverwriteAnswers = {TQuestionAnswer::YesToAll};
    EXPECT_EQ(session.AskOverwrite("p"), TQuestionAnswer::YesToAll);
    EXPECT_EQ(user.Log, (std::vector<std::string>{"state paused", "overwrite 1 p", "state preparing"}));
}

TEST(FileItemList, OwnsItsItemsAndRefusesNull) {
    CFileItemList list;
    EXPECT_THROW(list.Add(nullptr), CLogicError);
    auto item = std::make_unique<CFileItem>();
    EXPECT_EQ(item->Attributes, 0xFFFFFFFFu);
    EXPECT_FALSE(item->IsFolder);
    item->Path = "a.kve";
    list.Add(std::move(item));
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_EQ(list[0].Path, "a.kve");
    list.Clear();
    EXPECT_TRUE(list.Empty());
}

}  // namespace
}  // namespace kv

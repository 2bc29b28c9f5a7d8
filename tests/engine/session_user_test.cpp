/*
 * Exercises CSessionUser, which stands between a running session and its user: it counts the work,
 * throttles progress reports, turns abort answers into EUserAbort and keeps the first message of
 * an item. The scripted user supplies queued answers and logs what it is asked or shown, while the
 * manual clock moves only when a test advances it. Most checks compare that log or the reported
 * percentages, so the order of calls matters as much as their results.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/errors.h"
#include "crypto/use/key.h"
#include "engine/session_command.h"
#include "engine/session_user.h"
#include "tests/support/manual_clock.h"
#include "tests/support/scripted_user.h"

namespace kv {
namespace {

using test::CManualClock;
using test::CScriptedUser;

// sessionUser is built from user and clock and so must be declared after them.
struct SessionUserFixture : testing::Test {
    CScriptedUser user;
    CManualClock clock;
    CSessionUser sessionUser{user, clock};
};

// Before a run there is no work left, yet the total is 1. AddWork and TakeWork move the work left:
// 40 + 2 = 42, then 42 - 2 = 40.
TEST_F(SessionUserFixture, StartsCleared) {
    EXPECT_EQ(sessionUser.WorkLeft(), 0u);
    EXPECT_EQ(sessionUser.WorkTotal(), 1u);
    EXPECT_EQ(sessionUser.Progress(), nullptr);
    EXPECT_TRUE(sessionUser.FirstItemMessage().empty());
    sessionUser.AddWork(40);
    sessionUser.AddWork(2);
    EXPECT_EQ(sessionUser.WorkLeft(), 42u);
    sessionUser.TakeWork(2);
    EXPECT_EQ(sessionUser.WorkLeft(), 40u);
}

// FixWorkTotal takes the work left at that moment as the total, so it belongs after all the work
// has been added and before any is taken.
TEST_F(SessionUserFixture, WorkCountersOfARun) {
    sessionUser.AddWork(7);
    sessionUser.FixWorkTotal();
    EXPECT_EQ(sessionUser.WorkTotal(), 7u);
    sessionUser.TakeWork(5);
    // The argument is the new value, not an amount to add: 7 - 5 leaves 2, and restoring 7 gives
    // 7, not 9.
    sessionUser.RestoreWorkLeft(7);  // the file's work is done again
    EXPECT_EQ(sessionUser.WorkLeft(), 7u);

    sessionUser.StartRun();
    EXPECT_EQ(sessionUser.WorkLeft(), 0u);
    EXPECT_EQ(sessionUser.WorkTotal(), 1u);
    sessionUser.FixWorkTotal();  // nothing to do still counts as 1 byte
    EXPECT_EQ(sessionUser.WorkTotal(), 1u);
}

// StartRun starts the throttle anew: a report of the last percent shown waits
// 200 ms from the start, and the display of an earlier run is gone.
TEST_F(SessionUserFixture, StartRunResetsTheThrottleAndTheDisplay) {
    sessionUser.EnsureProgress(true);
    sessionUser.StartRun();
    EXPECT_EQ(sessionUser.Progress(), nullptr);
    EXPECT_EQ(user.ProgressWindows, 0);
    sessionUser.EnsureProgress(true);
    sessionUser.AddWork(1);
    sessionUser.FixWorkTotal();
    // One byte left of a total of 1 is 0%, the percentage StartRun has recorded, so only the
    // elapsed time can let a report through: not at 199 ms, but at 200.
    clock.Now += 199;
    sessionUser.UpdateProgress();  // 0%, as last recorded, too soon
    EXPECT_TRUE(user.Percents.empty());
    clock.Now += 1;
    sessionUser.UpdateProgress();
    EXPECT_EQ(user.Percents, std::vector<int>{0});
}

// Before a run the total is 1 byte: 1 byte left shows 0%, none 100%.
TEST_F(SessionUserFixture, ReportsProgressWhenThePercentChangesOrAfter200Ms) {
    sessionUser.EnsureProgress(true);
    sessionUser.AddWork(1);
    // Without a StartRun no 0% has been recorded yet, so the first report goes out although the
    // clock has not moved.
    sessionUser.UpdateProgress();
    EXPECT_EQ(user.Percents, std::vector<int>{0});
    // The count so far is the base for the later comparisons, which show that the abort check is
    // throttled together with the report.
    const int checks = user.StopChecks;

    clock.Now += 199;
    sessionUser.UpdateProgress();  // same percent, too soon: nothing, no abort check
    EXPECT_EQ(user.Percents, std::vector<int>{0});
    EXPECT_EQ(user.StopChecks, checks);

    clock.Now += 1;
    sessionUser.UpdateProgress();  // 200 ms later: reported again
    EXPECT_EQ(user.Percents, (std::vector<int>{0, 0}));
    EXPECT_EQ(user.StopChecks, checks + 1);

    sessionUser.TakeWork(1);
    sessionUser.UpdateProgress();  // a new percent at once
    EXPECT_EQ(user.Percents, (std::vector<int>{0, 0, 100}));
}

// Covers both ways to have no window: EnsureProgress not yet called, and called with false.
// UpdateProgress returns without asking the user side anything in either case.
TEST_F(SessionUserFixture, NoProgressWindowMeansNoReportAndNoAbortCheck) {
    sessionUser.UpdateProgress();
    sessionUser.EnsureProgress(false);  // the progress is not to be shown
    sessionUser.UpdateProgress();
    EXPECT_EQ(sessionUser.Progress(), nullptr);
    EXPECT_TRUE(user.Percents.empty());
    EXPECT_EQ(user.StopChecks, 0);
    EXPECT_TRUE(user.Log.empty());
}

// Repeated calls are harmless: two EnsureProgress calls create one window and two ShowPreparing
// calls log one line. Destroying the window also forgets that the preparing state was shown. The
// log is not cleared in between, so the final count of 2 is one line for each window.
TEST_F(SessionUserFixture, ProgressWindowLifecycle) {
    sessionUser.EnsureProgress(true);
    sessionUser.EnsureProgress(true);
    sessionUser.ShowPreparing();
    sessionUser.ShowPreparing();
    EXPECT_EQ(user.ProgressWindows, 1);
    EXPECT_NE(sessionUser.Progress(), nullptr);
    sessionUser.DestroyProgress();
    EXPECT_EQ(user.ProgressWindows, 0);
    EXPECT_EQ(sessionUser.Progress(), nullptr);
    EXPECT_EQ(user.Log, (std::vector<std::string>{"progress created", "progress action 1",
                                                  "progress preparing", "progress destroyed"}));
    // A new display shows its preparing state again.
    sessionUser.EnsureProgress(true);
    sessionUser.ShowPreparing();
    EXPECT_EQ(user.Lines("progress preparing").size(), 2u);
}

// A direct CheckAbort asks the user side even without a progress window, unlike UpdateProgress.
// Closing and a confirmed cancel both end in the same exception.
TEST_F(SessionUserFixture, CheckAbortAsksTheUserSideAndStopsOnCancelOrClosing) {
    EXPECT_NO_THROW(sessionUser.CheckAbort());
    EXPECT_EQ(user.StopChecks, 1);
    user.Closing = true;
    EXPECT_THROW(sessionUser.CheckAbort(), EUserAbort);
    user.Closing = false;
    sessionUser.EnsureProgress(true);
    user.CancelConfirmed = true;
    EXPECT_THROW(sessionUser.CheckAbort(), EUserAbort);
    // With the total still 1, 5 bytes left is more than the whole, which shows as 99. That
    // percentage is in the list although the call threw.
    sessionUser.AddWork(5);
    EXPECT_THROW(sessionUser.UpdateProgress(), EUserAbort);  // the report comes first, then the check
    EXPECT_EQ(user.Percents, std::vector<int>{99});
}

// A declined prompt and an empty passphrase end alike, in EUserAbort, so a caller that gets
// control back has a key that is not empty.
TEST_F(SessionUserFixture, RequestKeyNeedsAnAnswerThatLeavesAKey) {
    CKey key;
    user.PassphraseAnswers = {std::nullopt, std::string()};
    EXPECT_THROW(sessionUser.RequestKey(key), EUserAbort);  // no passphrase given
    EXPECT_THROW(sessionUser.RequestKey(key), EUserAbort);  // given, but the key stayed empty

    // The window is needed for the state lines: the display is paused before the prompt opens and
    // goes back to preparing once it is answered.
    sessionUser.EnsureProgress(true);
    user.Log.clear();
    user.PassphraseAnswers = {std::string("typed")};
    sessionUser.RequestKey(key);
    EXPECT_TRUE(key.IsEqual("typed"));
    EXPECT_EQ(user.Log, (std::vector<std::string>{"state paused", "key requested", "state preparing"}));
}

// Queued answers are used up in order. Retry, Skip and the like are returned as they are, but
// Abort is thrown as EUserAbort, so callers need no branch for it. Error questions put the display
// in its error state, while the overwrite question only pauses it.
TEST_F(SessionUserFixture, QuestionsMapTheAnswersAndShowTheirProgressState) {
    sessionUser.EnsureProgress(true);
    user.Log.clear();
    user.OsErrorAnswers = {TOsErrorAnswer::Retry, TOsErrorAnswer::Skip, TOsErrorAnswer::Abort};
    EXPECT_EQ(sessionUser.AskOsError("p", 5), TOsErrorAnswer::Retry);
    EXPECT_EQ(sessionUser.AskOsError("p", 5), TOsErrorAnswer::Skip);
    EXPECT_THROW(sessionUser.AskOsError("p", 5), EUserAbort);
    EXPECT_EQ(user.Log[0], "state error");
    EXPECT_EQ(user.Log[1], "os-error p 5");
    EXPECT_EQ(user.Log[2], "state preparing");
    EXPECT_EQ(user.Log.back(), "state preparing");  // put back after an abort as well

    user.Log.clear();
    user.WrongKeyAnswers = {TWrongKeyAnswer::ReenterKey, TWrongKeyAnswer::Skip, TWrongKeyAnswer::Repair,
                            TWrongKeyAnswer::Abort};
    EXPECT_EQ(sessionUser.AskWrongKey("p"), TWrongKeyAnswer::ReenterKey);
    EXPECT_EQ(sessionUser.AskWrongKey("p"), TWrongKeyAnswer::Skip);
    EXPECT_EQ(sessionUser.AskWrongKey("p"), TWrongKeyAnswer::Repair);
    EXPECT_THROW(sessionUser.AskWrongKey("p"), EUserAbort);
    EXPECT_EQ(user.Log[0], "state error");
    EXPECT_EQ(user.Log.back(), "state preparing");

    user.Log.clear();
    user.OverwriteAnswers = {TQuestionAnswer::YesToAll};
    EXPECT_EQ(sessionUser.AskOverwrite(kOperationDecrypt, "p"), TQuestionAnswer::YesToAll);
    EXPECT_EQ(user.Log, (std::vector<std::string>{"state paused", "overwrite 1 p", "state preparing"}));
}

// The first message since the file in work began is its outcome's reason.
TEST_F(SessionUserFixture, KeepsTheFirstMessageOfTheFileInWork) {
    sessionUser.ShowMessageBox(FixedNotice("first %s", {"a"}), TMessageIcon::Error);
    sessionUser.ShowMessageBox(FixedNotice("second", {}), TMessageIcon::Warning);
    EXPECT_EQ(sessionUser.FirstItemMessage(), "first a");
    EXPECT_EQ(user.Lines("message").size(), 2u);  // each one shown all the same
    // StartItem marks the start of the next file. Without it "first a" would stay as the reason
    // and "third" would be shown but not kept.
    sessionUser.StartItem();
    EXPECT_TRUE(sessionUser.FirstItemMessage().empty());
    sessionUser.ShowMessageBox(FixedNotice("third", {}), TMessageIcon::Warning);
    EXPECT_EQ(sessionUser.FirstItemMessage(), "third");
}

}  // namespace
}  // namespace kv

// A whole session through the scripted user, on the real file system.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "base/errors.h"
#include "command/command.h"
#include "command/desktop_shell.h"
#include "command/item_list_text.h"
#include "texts/ui_text.h"
#include "engine/process_command.h"
#include "platform/file_system.h"
#include "platform/path_strings.h"
#include "tests/support/container_encoder.h"
#include "tests/support/fault_injection_file_system.h"
#include "tests/support/manual_clock.h"
#include "tests/support/scripted_user.h"
#include "tests/support/temp_folder.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using test::CScriptedUser;
using test::TContainerPlan;

// Runs whole decrypt sessions in process and checks what they leave behind. A test encodes
// containers into a temporary folder, scripts the user's answers and any file system failure, and
// runs a TProcessCommand built from an item list. It then compares the returned number, the
// outcome of each file, the user's log and the file tree. Options, user and file system live for
// the whole test, so a second run starts with what the first left in them, and answers and
// failures must be set before the run that meets them.
const std::string S(1, kPathSeparator);

struct DecryptSession : testing::Test {
    test::CTempFolder temp;
    CScriptedUser user;
    test::CManualClock clock;
    // Passes calls on to the real file system, except those that FailCall makes fail with a given
    // system code.
    test::CFaultInjectionFileSystem files{SystemFileSystem()};
    TOptions options;
    // Run does not reset this, so it adds up over the runs of a test, while outcomes holds the
    // last run alone.
    int decrypted = 0;
    std::vector<TFileOutcome> outcomes;  // in the order the files were done with
    TExistingFolder existingFolder = TExistingFolder::Merge;
    bool skipDone = false;

    // The key is set beforehand, so a session has no need to ask for it. Tests of the key question
    // wipe it or set a wrong one.
    DecryptSession() {
        options.IncludeSubfolders = true;
        options.ShowProgress = true;
        options.Key.SetKey(test::kTestPassphrase);
    }

    // Creates missing parent folders and replaces a file already there. The returned path is in
    // the form the session reports, so tests compare the two directly.
    std::string Put(const std::string& name, const TContainerPlan& plan) {
        const std::string path = temp / name;
        fs::create_directories(fs::path(path).parent_path());
        test::WriteWholeFile(path, test::EncodeContainer(plan));
        return path;
    }
    // Without a stored name the output is called after the container less its ".kve": x.kve gives
    // x. With one, the stored name is used.
    static TContainerPlan Plan(const std::string& content, const std::string& storedName = "") {
        TContainerPlan plan;
        plan.Content = content;
        if (!storedName.empty()) {
            plan.Name = storedName;
            plan.NameFlag = 'Z';
        }
        return plan;
    }
    // Runs a session over `arguments` (an item list, "-t" first for a destination).
    int Run(const std::vector<std::string>& arguments) {
        TCommand command(files, NoDesktopShell());
        command.SetParams(TCommandParams{kOperationDecrypt, JoinItemList(arguments), 0, {}, "", existingFolder, ""});
        // SkipDone is set on this copy of the command, after the item list has been turned into
        // it.
        TSessionCommand sessionCommand = command.Session();
        sessionCommand.SkipDone = skipDone;
        outcomes.clear();
        TProcessCommand session(sessionCommand, options, TSessionServices{user, files, clock});
        // Called during Execute as each file is done with, so outcomes keeps the processing order.
        session.OnFileOutcome = [this](const CFileItem&, const TFileOutcome& outcome) {
            outcomes.push_back(outcome);
            if (outcome.Result == TFileResult::Decrypted) ++decrypted;
        };
        // What the scripted user types when asked for the key. It is the right passphrase, so a
        // test of a wrong one changes options.Key instead.
        user.Passphrase = test::kTestPassphrase;
        // The result is the number of files that were not decrypted, or -1 when the session was
        // ended early or found nothing to do. A container passed over as done is not counted.
        return session.Execute();
    }
    // Every file below the temporary folder, relative, with '/' separators.
    std::vector<std::string> Tree() {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(temp.Path()))
            if (entry.is_regular_file()) found.push_back(fs::relative(entry.path(), temp.Path()).generic_string());
        // Directory iteration has no fixed order. Sorting is by character code, so "Repair_d.txt"
        // comes before "d.txt.kve" in the expected lists.
        std::sort(found.begin(), found.end());
        return found;
    }
};

TEST_F(DecryptSession, InPlaceWritesTheOutputAndDeletesTheEncryptedFileAfterwards) {
    Put("report.doc.kve", Plan("report body"));
    Put("named.kve", Plan("named body", "original name.txt"));
    // This is a real container without the .kve ending. The walk of the folder leaves it alone, so
    // two files are decrypted, not three.
    Put("notes.txt", Plan("not encrypted"));
    EXPECT_EQ(Run({temp.Path()}), 0);
    EXPECT_EQ(decrypted, 2);
    EXPECT_EQ(Tree(), (std::vector<std::string>{"notes.txt", "original name.txt", "report.doc"}));
    EXPECT_EQ(test::ReadWholeFile(temp / "report.doc"), "report body");
    EXPECT_EQ(test::ReadWholeFile(temp / "original name.txt"), "named body");
}

// Each file's outcome reaches the front end as the file is done with, in the
// order processed, with the first message the session showed about it.
TEST_F(DecryptSession, EachFileOutcomeReachesTheFrontEnd) {
    TContainerPlan otherKey = Plan("other");
    otherKey.Passphrase = "another passphrase";
    const std::vector<std::string> named{
        Put("1.txt.kve", Plan("one")), Put("2.kve", Plan("two")), Put("3.txt.kve", otherKey), Put("4.txt.kve", Plan("four"))};
    // The file keeps its container name but loses its header, so it is still taken up and fails
    // when read.
    test::WriteWholeFile(named[1], "not a container");
    test::WriteWholeFile(temp / "4.txt", "kept");
    user.WrongKeyAnswers = {TWrongKeyAnswer::Skip};
    user.OverwriteAnswers = {TQuestionAnswer::No};
    // One file is decrypted; the failed one, the one with the wrong key and the skipped one make
    // 3.
    EXPECT_EQ(Run(named), 3);

    struct Expected {
        TFileResult result;
        std::string output, message;
    };
    // Questions are not messages: the files ended by an answer to a question have an empty
    // message, and only the one without a header has a text.
    const Expected expected[] = {
        {TFileResult::Decrypted, temp / "1.txt", ""},
        {TFileResult::Failed, "", "[E:16668] Error in file \"" + named[1] + "\".\r\nFile header not found."},
        {TFileResult::WrongKey, "", ""},
        {TFileResult::Skipped, "", ""},
    };
    // The loop indexes expected and named by the outcome's position, so the counts must agree
    // before it starts.
    ASSERT_EQ(outcomes.size(), std::size(expected));
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        SCOPED_TRACE(named[i]);
        EXPECT_EQ(outcomes[i].Result, expected[i].result);
        EXPECT_EQ(outcomes[i].Output, expected[i].output);
        EXPECT_EQ(outcomes[i].Message, expected[i].message);
    }
    EXPECT_EQ(decrypted, 1);
}

TEST_F(DecryptSession, AnOutputInPlaceWhoseContainerStaysIsNotDeleted) {
    const std::string source = Put("x.txt.kve", Plan("x"));
    // The encrypted file is deleted after its output is complete, so this failure leaves both
    // files. The outcome then names the output but is NotDeleted rather than Decrypted, and the
    // file counts in the result.
    files.FailCall(test::TFileCall::Delete, 5);
    user.OsErrorAnswers = {TOsErrorAnswer::Skip};
    EXPECT_EQ(Run({source}), 1);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].Result, TFileResult::NotDeleted);
    EXPECT_EQ(outcomes[0].Output, temp / "x.txt");
    EXPECT_EQ(outcomes[0].Message, FormatUiText(IDS_SOURCE_NOT_DELETED, source));
    EXPECT_EQ(test::ReadWholeFile(temp / "x.txt"), "x");
    EXPECT_EQ(decrypted, 0);
}

TEST_F(DecryptSession, NothingEncryptedGivesMinusOneWithoutAskingForTheKey) {
    // With no key left, a session that needed one would have to ask. The empty log shows it ended
    // before that point.
    options.Key.Wipe(1);
    test::WriteWholeFile(temp / "plain.txt", "x");
    EXPECT_EQ(Run({temp.Path()}), -1);
    EXPECT_TRUE(user.Lines("key requested").empty());
    // An empty item list ends the same way as a folder without containers.
    EXPECT_EQ(Run({}), -1);
}

TEST_F(DecryptSession, DestinationRecreatesTheTreeBesideAnExistingFolderAndSkipsDotFolders) {
    existingFolder = TExistingFolder::NewCopy;  // as the desktop asks
    Put("A" + S + "B" + S + "x.kve", Plan("x"));
    Put("A" + S + "B" + S + "sub" + S + "y.kve", Plan("y"));
    Put("A" + S + "B" + S + ".backup" + S + "z.kve", Plan("z"));
    fs::create_directories(temp / ("out" + S + "B"));
    // Both "B" and "B - Copy" are taken, so the copy must go on to "B - Copy (2)". The file in
    // .backup is missing from the output because the walk passes over dot folders.
    fs::create_directories(temp / ("out" + S + "B - Copy"));
    EXPECT_EQ(Run({"-t", temp / "out", temp / ("A" + S + "B")}), 0);
    const std::vector<std::string> expected{
        "A/B/.backup/z.kve", "A/B/sub/y.kve", "A/B/x.kve",  // kept: a destination was given
        "out/B - Copy (2)/sub/y", "out/B - Copy (2)/x"};
    EXPECT_EQ(Tree(), expected);
}

// Unless the front end asks for a copy beside it, an existing folder below
// the destination is merged into: a second run finds the first run's files.
TEST_F(DecryptSession, DestinationMergesIntoAnExistingFolderByDefault) {
    Put("A" + S + "B" + S + "x.kve", Plan("x"));
    Put("A" + S + "B" + S + "sub" + S + "y.kve", Plan("y"));
    // The subfolder exists as well, so merging is tested below the top folder too, and mine.txt
    // shows that files not of this run stay.
    fs::create_directories(temp / ("out" + S + "B" + S + "sub"));
    test::WriteWholeFile(temp / ("out" + S + "B" + S + "mine.txt"), "kept");
    EXPECT_EQ(Run({"-t", temp / "out", temp / ("A" + S + "B")}), 0);
    const std::vector<std::string> expected{"A/B/sub/y.kve", "A/B/x.kve", "out/B/mine.txt", "out/B/sub/y", "out/B/x"};
    EXPECT_EQ(Tree(), expected);
    // The same run again: every output exists, and nobody said to replace it.
    user.OverwriteAnswers = {TQuestionAnswer::No, TQuestionAnswer::No};
    EXPECT_EQ(Run({"-t", temp / "out", temp / ("A" + S + "B")}), 2);
    EXPECT_EQ(Tree(), expected);
}

// With SkipDone, an output of the header's content length is left as it is
// and its container counts as done (kept, also in place); any other size is
// not done and goes the usual way. Outputs named by the container and by the
// container's own name alike.
TEST_F(DecryptSession, SkipDonePassesOverCompleteOutputsAndFinishesTheRest) {
    struct Case {
        const char* what;
        std::string stored;   // the name stored in the container; "": none
        std::string existing; // the output already there; unset: none
        bool exists;
        TFileResult result;
        std::string content;  // the output afterwards
    };
    // "YYYY" has the length of "data" but other bytes. It is still Done and stays as it is, which
    // shows that length decides and content is not compared. "YY" is too short and gets replaced.
    const Case cases[] = {
        {"complete output, no stored name", "", "YYYY", true, TFileResult::Done, "YYYY"},
        {"complete output, stored name", "n.txt", "YYYY", true, TFileResult::Done, "YYYY"},
        {"shorter output", "", "YY", true, TFileResult::Decrypted, "data"},
        {"shorter output, stored name", "n.txt", "YY", true, TFileResult::Decrypted, "data"},
        {"no output", "", "", false, TFileResult::Decrypted, "data"},
    };
    skipDone = true;
    for (const bool inPlace : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (inPlace ? ", in place" : ", to a destination"));
            // Both folders are cleared, so that no case finds the output of the one before.
            fs::remove_all(temp / "in");
            fs::remove_all(temp / "out");
            const std::string source = Put("in" + S + "n.txt.kve", Plan("data", c.stored));
            const std::string folder = inPlace ? "in" : "out";
            fs::create_directories(temp / folder);
            const std::string output = temp / (folder + S + "n.txt");
            if (c.exists) test::WriteWholeFile(output, c.existing);
            // Needed by the cases with a shorter output, which go through the usual overwrite
            // question.
            user.OverwriteAnswers = {TQuestionAnswer::Yes};
            const int notDecrypted = inPlace ? Run({source}) : Run({"-t", temp / "out", source});
            EXPECT_EQ(notDecrypted, 0);
            ASSERT_EQ(outcomes.size(), 1u);
            EXPECT_EQ(outcomes[0].Result, c.result);
            EXPECT_EQ(outcomes[0].Output, output);
            // The size is reported for a done file as well as for a decrypted one; "data" has 4
            // bytes.
            EXPECT_EQ(outcomes[0].Bytes, 4u);
            EXPECT_EQ(outcomes[0].Reason, c.result == TFileResult::Done ? TFileReason::Done : TFileReason::None);
            EXPECT_EQ(test::ReadWholeFile(output), c.content);
            // A done container is kept; a decrypted one goes when decrypted in place.
            EXPECT_EQ(fs::exists(source), c.result == TFileResult::Done || !inPlace);
        }
    }
}

// Every outcome says why it was not decrypted, and an error about the output
// names the output, not the container.
TEST_F(DecryptSession, OutcomesGiveTheirReason) {
    // Wrong passphrase, skipped.
    options.Key.SetKey("not the passphrase");
    Put("w.txt.kve", Plan("secret"));
    // Skip leaves the wrong key in place, so the right one is set again after this part. Otherwise
    // the files below would end as WrongKey too.
    user.WrongKeyAnswers = {TWrongKeyAnswer::Skip};
    EXPECT_EQ(Run({temp / "w.txt.kve"}), 1);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].Reason, TFileReason::WrongKey);
    options.Key.SetKey(test::kTestPassphrase);

    // Not a container.
    test::WriteWholeFile(temp / "plain.kve", "just some text, no header");
    EXPECT_EQ(Run({temp / "plain.kve"}), 1);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].Reason, TFileReason::NotAContainer);

    // The output exists and is not replaced.
    Put("e.txt.kve", Plan("new"));
    test::WriteWholeFile(temp / "e.txt", "old");
    user.OverwriteAnswers = {TQuestionAnswer::No};
    EXPECT_EQ(Run({temp / "e.txt.kve"}), 1);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].Reason, TFileReason::OutputExists);

    // A write fails (the disk is full): the question and the reason name the output.
    fs::create_directories(temp / "out");
    // The name is stored inside this container, and the failed write is reported against the
    // folder "out". For g.txt.kve below, whose output name follows from its own, the failed flush
    // is reported against out/g.txt.
    Put("f.kve", Plan("full", "f.txt"));
    files.FailCall(test::TFileCall::Write, 28);
    user.OsErrorAnswers = {TOsErrorAnswer::Skip};
    EXPECT_EQ(Run({"-t", temp / "out", temp / "f.kve"}), 1);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].Reason, TFileReason::SystemError);
    EXPECT_EQ(outcomes[0].SystemCode, 28);
    EXPECT_EQ(user.Lines("os-error"), std::vector<std::string>{"os-error " + (temp / ("out" + S)) + " 28"});
    Put("g.txt.kve", Plan("full"));
    files.FailCall(test::TFileCall::Flush, 28);
    user.OsErrorAnswers = {TOsErrorAnswer::Skip};
    EXPECT_EQ(Run({"-t", temp / "out", temp / "g.txt.kve"}), 1);
    // The log still holds the question from the run before, so the last line is the one to check.
    EXPECT_EQ(user.Lines("os-error").back(), "os-error " + (temp / ("out" + S + "g.txt")) + " 28");

    // A repair names the file it kept.
    TContainerPlan damaged = Plan("damaged content that is long enough");
    // A checksum that does not match the content raises the same question as a wrong passphrase,
    // so the reason is WrongKey although the key is right.
    damaged.Crc = 1;
    Put("d.txt.kve", damaged);
    user.WrongKeyAnswers = {TWrongKeyAnswer::Repair};
    EXPECT_EQ(Run({temp / "d.txt.kve"}), 1);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].Reason, TFileReason::WrongKey);
    EXPECT_EQ(outcomes[0].RepairFile, temp / "Repair_d.txt");
}

// Checks the notices in the user's log against the paths in use: a folder ends in a separator and
// comes before the folder inside it.
TEST_F(DecryptSession, TheShellLearnsOfEveryFileAndFolderTheRunMakesOrRemoves) {
    const std::string source = Put("A" + S + "x.txt.kve", Plan("x"));
    Put("A" + S + "sub" + S + "y.txt.kve", Plan("y", "y.txt"));
    fs::create_directories(temp / "out");
    EXPECT_EQ(Run({"-t", temp / "out", temp / "A"}), 0);
    EXPECT_EQ(user.Lines("shell folder"),
              (std::vector<std::string>{"shell folder " + (temp / ("out" + S + "A" + S)),
                                        "shell folder " + (temp / ("out" + S + "A" + S + "sub" + S))}));
    EXPECT_EQ(user.Lines("shell created"),
              (std::vector<std::string>{"shell created " + (temp / ("out" + S + "A" + S + "x.txt")),
                                        "shell created " + (temp / ("out" + S + "A" + S + "sub" + S + "y.txt"))}));
    EXPECT_TRUE(user.Lines("shell deleted").empty());  // a destination keeps the encrypted files
    // Each rename gives a temporary output its final name.
    for (const std::string& line : user.Lines("shell renamed"))
        EXPECT_TRUE(line.find(" -> " + (temp / ("out" + S + "A"))) != std::string::npos) << line;

    // Clears the notices of the first run, which kept the source, so that the same container can
    // be decrypted in place and its lines looked at alone.
    user.Log.clear();
    EXPECT_EQ(Run({source}), 0);
    EXPECT_EQ(user.Lines("shell created"), (std::vector<std::string>{"shell created " + (temp / ("A" + S + "x.txt"))}));
    EXPECT_EQ(user.Lines("shell deleted"), (std::vector<std::string>{"shell deleted " + source}));
    EXPECT_TRUE(user.Lines("shell folder").empty());
}

TEST_F(DecryptSession, OverwriteNoKeepsTheExistingFileAndYesToAllHoldsForTheRun) {
    Put("a.txt.kve", Plan("new a"));
    Put("b.txt.kve", Plan("new b"));
    test::WriteWholeFile(temp / "a.txt", "old a");
    test::WriteWholeFile(temp / "b.txt", "old b");
    // The first run must leave both a.txt and its container, since the second run decrypts
    // a.txt.kve again.
    user.OverwriteAnswers = {TQuestionAnswer::No};
    EXPECT_EQ(Run({temp / "a.txt.kve"}), 1);
    EXPECT_EQ(test::ReadWholeFile(temp / "a.txt"), "old a");
    EXPECT_TRUE(fs::exists(temp / "a.txt.kve"));

    fs::permissions(temp / "b.txt", fs::perms::owner_write, fs::perm_options::remove);  // read-only target
    user.OverwriteAnswers = {TQuestionAnswer::YesToAll};
    // The single YesToAll answers for a.txt and also covers b.txt, whose read-only state must not
    // stop the replacement.
    EXPECT_EQ(Run({temp / "a.txt.kve", temp / "b.txt.kve"}), 0);
    EXPECT_EQ(user.Lines("overwrite").size(), 2u);  // one from the first run, one here
    EXPECT_EQ(test::ReadWholeFile(temp / "a.txt"), "new a");
    EXPECT_EQ(test::ReadWholeFile(temp / "b.txt"), "new b");
    EXPECT_EQ(Tree(), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_F(DecryptSession, ReadOnlySourceGivesReadOnlyOutputWithTheSourceTimes) {
    const std::string source = Put("ro.txt.kve", Plan("read only"));
    // Three days back, so an output that merely got the current time would fail the check below.
    const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(72);
    fs::last_write_time(source, stamp);
    fs::permissions(source, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    fs::create_directories(temp / "out");
    EXPECT_EQ(Run({"-t", temp / "out", source}), 0);
    const std::string output = temp / ("out" + S + "ro.txt");
    std::uint32_t attributes = 0;
    // Read through the platform layer, where read-only is one attribute flag on each system.
    ASSERT_EQ(SystemFileSystem().GetAttributes(output, attributes), 0);
    EXPECT_NE(attributes & kAttributeReadOnly, 0u);
    // Two seconds of tolerance allow for file systems that store times coarsely.
    EXPECT_LT(std::chrono::abs(fs::last_write_time(output) - stamp), std::chrono::seconds(2));
}

TEST_F(DecryptSession, WrongPassphraseThenReenterDecryptsTheSameFile) {
    options.Key.SetKey("not the passphrase");
    Put("w.txt.kve", Plan("secret"));
    // The session asks for the key once, gets the right passphrase from Run's setting and tries
    // the same file again. The container is then deleted as after any success in place.
    user.WrongKeyAnswers = {TWrongKeyAnswer::ReenterKey};
    EXPECT_EQ(Run({temp.Path()}), 0);
    EXPECT_EQ(user.Lines("key requested").size(), 1u);
    EXPECT_EQ(Tree(), std::vector<std::string>{"w.txt"});
}

TEST_F(DecryptSession, RepairKeepsARepairFileAndTheFileCountsAsFailed) {
    TContainerPlan damaged = Plan("damaged content that is long enough");
    // The passphrase is right but the checksum is not, which brings up the question that offers
    // Repair.
    damaged.Crc = 1;
    Put("d.txt.kve", damaged);
    user.WrongKeyAnswers = {TWrongKeyAnswer::Repair};
    EXPECT_EQ(Run({temp.Path()}), 1);
    // The container must stay, since the repair file holds content that failed its check.
    EXPECT_EQ(Tree(), (std::vector<std::string>{"Repair_d.txt", "d.txt.kve"}));
}

// When the final name exists, the damaged output was written under a
// temporary name, and the repair file takes that name: the existing file is
// neither replaced nor shadowed by a "Repair_" of its own name.
TEST_F(DecryptSession, RepairBesideAnExistingFinalNameKeepsTheTemporaryName) {
    TContainerPlan damaged = Plan("damaged content that is long enough");
    damaged.Crc = 1;
    Put("d.txt.kve", damaged);
    test::WriteWholeFile(temp / "d.txt", "old");
    // The user agrees to replace d.txt, yet it keeps "old": the damaged output does not take the
    // final name.
    user.OverwriteAnswers = {TQuestionAnswer::YesToAll};
    user.WrongKeyAnswers = {TWrongKeyAnswer::Repair};
    EXPECT_EQ(Run({temp.Path()}), 1);
    const std::vector<std::string> tree = Tree();
    ASSERT_FALSE(tree.empty());
    // "Repair_XX<digits>.XXX": the temporary name, digits and all.
    const std::string& repair = tree[0];
    const std::string prefix = "Repair_XX", suffix = ".XXX";
    // At least one character must lie between prefix and suffix, and the first non-digit after the
    // prefix must be where the suffix starts. For "Repair_XX12.XXX", 15 long, that is position 11,
    // which is 15 - 4.
    const bool named = repair.size() > prefix.size() + suffix.size() && repair.rfind(prefix, 0) == 0 &&
                       repair.compare(repair.size() - suffix.size(), suffix.size(), suffix) == 0 &&
                       repair.find_first_not_of("0123456789", prefix.size()) == repair.size() - suffix.size();
    EXPECT_TRUE(named) << repair;
    // Capital R sorts before d, so the repair file is first and the rest must be exactly these
    // two.
    EXPECT_EQ(std::vector<std::string>(tree.begin() + 1, tree.end()), (std::vector<std::string>{"d.txt", "d.txt.kve"}));
    EXPECT_EQ(test::ReadWholeFile(temp / "d.txt"), "old");
}

TEST_F(DecryptSession, RefusedStoredNamesWriteNothingAndKeepTheEncryptedFile) {
    // One name for each way of not being a plain file name: a path upwards, a subfolder, the
    // parent folder itself, a colon as in a drive, and a control character.
    for (const std::string& name : std::vector<std::string>{"../escaped.txt", "sub/x.txt", "..", "c:x", "bell\x07"}) {
        SCOPED_TRACE(name);
        fs::remove_all(temp / "in");
        const std::string source = Put("in" + S + "evil.kve", Plan("payload", name));
        // The log outlives a run, and exactly one error is expected for each name.
        user.Log.clear();
        EXPECT_EQ(Run({source}), 1);
        EXPECT_EQ(Tree(), std::vector<std::string>{"in/evil.kve"});
        ASSERT_EQ(user.Lines("message error").size(), 1u);
        EXPECT_NE(user.Lines("message error")[0].find("is not a plain file name"), std::string::npos);
    }
}

TEST_F(DecryptSession, AStoredNameThatIsTheEncryptedFileItselfIsRefused) {
    const std::string source = Put("same.kve", Plan("payload", "same.kve"));
    EXPECT_EQ(Run({source}), 1);
    EXPECT_EQ(Tree(), std::vector<std::string>{"same.kve"});
    // Writing the output would overwrite the container being read. The comparison with a fresh
    // encoding relies on equal plans giving equal bytes.
    EXPECT_EQ(test::ReadWholeFile(source), test::EncodeContainer(Plan("payload", "same.kve")));
}

TEST_F(DecryptSession, SourceThatCannotBeDeletedKeepsTheOutputAndWarns) {
    Put("k.txt.kve", Plan("kept"));
    // Unlike the similar test above, this one starts from the folder and checks what the user is
    // told: one warning that the file was decrypted all the same.
    files.FailCall(test::TFileCall::Delete, 13);
    user.OsErrorAnswers = {TOsErrorAnswer::Skip};
    EXPECT_EQ(Run({temp.Path()}), 1);
    EXPECT_EQ(Tree(), (std::vector<std::string>{"k.txt", "k.txt.kve"}));
    ASSERT_EQ(user.Lines("message warning").size(), 1u);
    EXPECT_NE(user.Lines("message warning")[0].find("has been decrypted. However"), std::string::npos);
}

TEST_F(DecryptSession, AbortOnAWriteErrorLeavesNoTemporaryFile) {
    Put("1.kve", Plan(test::SampleContent(300000, 1), "one.txt"));
    files.FailCall(test::TFileCall::Write, 28);
    user.OsErrorAnswers = {TOsErrorAnswer::Abort};
    // Abort gives -1 for the whole session, where Skip would have counted one failed file. The
    // tree shows that neither a partial nor a temporary output is left.
    EXPECT_EQ(Run({temp.Path()}), -1);
    EXPECT_EQ(Tree(), std::vector<std::string>{"1.kve"});
}

TEST_F(DecryptSession, CancelDuringTheBodyRemovesThePartialOutputAndKeepsFinishedFiles) {
    Put("big.kve", Plan(test::SampleContent(1500000, 3), "big.txt"));
    Put("a.kve", Plan("small", "small.txt"));
    // The order matters: the small file must finish first, because its outcome is what switches
    // the cancel on for the big one.
    std::vector<std::string> arguments{temp / "a.kve", temp / "big.kve"};
    // Built by hand rather than through Run, which sets its own outcome callback. The passphrase
    // for the wiped key must therefore be set here too.
    TCommand command(files, NoDesktopShell());
    command.SetParams(TCommandParams{kOperationDecrypt, JoinItemList(arguments), 0, {}, "", TExistingFolder::Merge, ""});
    options.Key.Wipe(1);
    TProcessCommand session(command.Session(), options, TSessionServices{user, files, clock});
    user.Passphrase = test::kTestPassphrase;
    // Cancel is confirmed once the second file is being decoded.
    session.OnFileOutcome = [this](const CFileItem&, const TFileOutcome&) { user.CancelConfirmed = true; };
    EXPECT_EQ(session.Execute(), -1);
    // small.txt was complete before the cancel, so it stays and its container is gone. big.kve is
    // untouched and has no partial output beside it.
    EXPECT_EQ(Tree(), (std::vector<std::string>{"big.kve", "small.txt"}));
}

// Every temporary-name candidate taken: the file fails with a message.
class CAllNamesTaken : public test::CFaultInjectionFileSystem {
public:
    using CFaultInjectionFileSystem::CFaultInjectionFileSystem;
    // Opens the real folder first, so a failure there is returned unchanged and opened is not set.
    // On success the caller gets the wrapper in its place.
    SystemCode OpenFolderBelow(const std::string& base, const std::string& folder,
                               std::unique_ptr<COutputFolder>& opened) override {
        std::unique_ptr<COutputFolder> real;
        if (const SystemCode code = CFaultInjectionFileSystem::OpenFolderBelow(base, folder, real)) return code;
        opened = std::make_unique<CTakenNames>(std::move(real));
        return 0;
    }

private:
    // An output folder where every "XX" name is there already.
    class CTakenNames : public COutputFolder {
    public:
        // Takes ownership of the real folder, to which all calls but the attribute query for "XX"
        // names are passed on.
        explicit CTakenNames(std::unique_ptr<COutputFolder> real) : real_(std::move(real)) {}
        SystemCode CreateNew(const std::string& name, std::unique_ptr<CFile>& file) override {
            return real_->CreateNew(name, file);
        }
        SystemCode GetIdentity(const std::string& name, TFileIdentity& identity) override {
            return real_->GetIdentity(name, identity);
        }
        SystemCode GetAttributes(const std::string& name, std::uint32_t& attributes) override {
            // Set before the test because a made-up success must also fill in the attributes. For
            // other names the real folder gives its own answer.
            attributes = kAttributeNormal;
            // A result of 0 says that the name exists. Temporary names begin with "XX", so each
            // candidate looks taken, while a final name such as t.txt is looked up for real.
            return name.compare(0, 2, "XX") == 0 ? 0 : real_->GetAttributes(name, attributes);
        }
        SystemCode SetAttributes(const std::string& name, std::uint32_t attributes) override {
            return real_->SetAttributes(name, attributes);
        }
        SystemCode Delete(const std::string& name) override { return real_->Delete(name); }
        SystemCode Move(const std::string& from, const std::string& to) override { return real_->Move(from, to); }
        SystemCode Replace(const std::string& from, const std::string& to) override { return real_->Replace(from, to); }
        SystemCode Flush() override { return real_->Flush(); }

    private:
        std::unique_ptr<COutputFolder> real_;
    };
};

TEST_F(DecryptSession, TheTemporaryNameSearchIsBounded) {
    Put("t.kve", Plan("content", "t.txt"));
    // Used in place of the fixture's file system, for the command as well as for the session.
    CAllNamesTaken taken(SystemFileSystem());
    TCommand command(taken, NoDesktopShell());
    command.SetParams(TCommandParams{kOperationDecrypt, JoinItemList({temp.Path()}), 0, {}, "", TExistingFolder::Merge, ""});
    TProcessCommand session(command.Session(), options, TSessionServices{user, taken, clock});
    // Running out of names fails this one file, hence 1 and not -1. That Execute returns at all
    // shows the search gives up.
    EXPECT_EQ(session.Execute(), 1);
    ASSERT_EQ(user.Lines("message error").size(), 1u);
    EXPECT_NE(user.Lines("message error")[0].find("no free temporary file name"), std::string::npos);
    // With no temporary name to write to, nothing appears under the final name t.txt either, and
    // the container is kept.
    EXPECT_EQ(Tree(), std::vector<std::string>{"t.kve"});
}

}  // namespace
}  // namespace kv

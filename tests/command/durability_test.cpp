// Nothing lost and nothing replaced by mistake: the order in which outputs
// reach the disk, links planted during a run, the run's own files, and every
// file-system call failing in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include "command/command.h"
#include "command/desktop_shell.h"
#include "command/item_list_text.h"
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
using test::TContainerPlan;
using test::TFileCall;

TContainerPlan Plan(const std::string& content, const std::string& storedName = "", char compression = 'Z') {
    return test::PlanOf(content, compression, storedName);
}

// One run of a session over `arguments` on `files`.
struct TRun {
    test::CScriptedUser user;
    test::CManualClock clock;
    TOptions options;
    int result = 0;

    int Execute(CFileSystem& files, const std::vector<std::string>& arguments) {
        options.IncludeSubfolders = true;
        options.Key.SetKey(test::kTestPassphrase);
        TCommand command(files, NoDesktopShell());
        command.SetParams(TCommandParams{kOperationDecrypt, JoinItemList(arguments), 0, {}, "", TExistingFolder::Merge, ""});
        TProcessCommand session(command.Session(), options, TSessionServices{user, files, clock});
        result = session.Execute();
        return result;
    }
};

std::map<std::string, std::string> Files(const std::string& root) {
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (fs::is_regular_file(entry.symlink_status()))
            found[entry.path().lexically_relative(root).generic_string()] = test::ReadWholeFile(entry.path().string());
    return found;
}

std::size_t IndexOf(const std::vector<std::string>& events, const std::string& event, std::size_t from = 0) {
    const auto found = std::find(events.begin() + static_cast<long>(std::min(from, events.size())), events.end(), event);
    return static_cast<std::size_t>(found - events.begin());
}

// Paths compared with forward slashes: under Wine the engine's paths mix both separators.
std::string Slashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The events of `container`'s output `target`: its temporary file flushed and
// closed before it took its name, its folder flushed after, and all of it
// before the container was deleted. Empty when that holds.
std::string CheckOrder(std::vector<std::string> events, std::string container, std::string target) {
    for (std::string& event : events) event = Slashes(event);
    container = Slashes(container);
    target = Slashes(target);
    const std::size_t deleted = IndexOf(events, "delete " + container);
    std::size_t moved = events.size();
    std::string temporary;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const std::string suffix = " -> " + target;
        if (events[i].compare(0, 5, "move ") == 0 && events[i].size() > suffix.size() &&
            events[i].compare(events[i].size() - suffix.size(), suffix.size(), suffix) == 0) {
            moved = i;
            temporary = events[i].substr(5, events[i].size() - 5 - suffix.size());
        }
    }
    if (moved == events.size()) return "no move to " + target;
    const std::size_t flushed = IndexOf(events, "flush " + temporary);
    const std::size_t closed = IndexOf(events, "close " + temporary);
    const std::size_t folder = IndexOf(events, "flush-folder " + ExtractDirectoryPart(target), moved);
    if (flushed > closed || closed > moved) return "the output was not flushed and closed before " + target;
    if (deleted != events.size() && folder > deleted) return "the folder of " + target + " was not flushed before the delete";
    if (deleted != events.size() && moved > deleted) return "the container went before its output was named";
    return "";
}

TEST(Durability, OutputsAreFlushedAndNamedBeforeTheirContainerGoesOrAFileIsReplaced) {
    test::CTempFolder temp;
    test::WriteWholeFile(temp / "plain.txt.kve", test::EncodeContainer(Plan("no name stored")));
    test::WriteWholeFile(temp / "named.kve", test::EncodeContainer(Plan("name stored", "named.txt")));
    test::WriteWholeFile(temp / "over.txt.kve", test::EncodeContainer(Plan("replaces a file")));
    test::WriteWholeFile(temp / "over.txt", "the user's previous file");
    test::CFaultInjectionFileSystem files(SystemFileSystem());
    TRun run;
    run.user.OverwriteAnswers = {TQuestionAnswer::Yes};
    ASSERT_EQ(run.Execute(files, {temp.Path()}), 0) << testing::PrintToString(run.user.Log);
    for (const auto& [container, target] : {std::pair{"plain.txt.kve", "plain.txt"}, std::pair{"named.kve", "named.txt"},
                                            std::pair{"over.txt.kve", "over.txt"}}) {
        EXPECT_EQ(CheckOrder(files.Events, temp / container, temp / target), "") << testing::PrintToString(files.Events);
    }
    EXPECT_EQ(Files(temp.Path()), (std::map<std::string, std::string>{
                                      {"named.txt", "name stored"}, {"over.txt", "replaces a file"}, {"plain.txt", "no name stored"}}));
}

TEST(Durability, AFailedCloseOrFlushKeepsTheContainerAndLeavesNoOutput) {
    for (const TFileCall call : {TFileCall::Close, TFileCall::Flush}) {
        test::CTempFolder temp;
        const std::string container = test::EncodeContainer(Plan("kept", "k.txt"));
        test::WriteWholeFile(temp / "k.kve", container);
        test::CFaultInjectionFileSystem files(SystemFileSystem());
        files.FailCall(call, 5 /* EIO */, 1000);
        TRun run;
        run.user.OsErrorAnswers.assign(100, TOsErrorAnswer::Retry);
        run.user.OsErrorAnswers.push_front(TOsErrorAnswer::Skip);
        if (call == TFileCall::Flush) run.user.OsErrorAnswers = {TOsErrorAnswer::Skip};
        EXPECT_EQ(run.Execute(files, {temp.Path()}), 1);
        EXPECT_EQ(Files(temp.Path()), (std::map<std::string, std::string>{{"k.kve", container}}));
    }
}

// A failure while the output is created, flushed, closed or named is asked
// about under the output's final name, not the container's (the error is
// about the destination) nor the temporary name (it means nothing to the user).
TEST(Durability, QuestionsAboutTheOutputNameTheOutput) {
    for (const TFileCall call : {TFileCall::CreateNew, TFileCall::Flush, TFileCall::Close, TFileCall::Move}) {
        SCOPED_TRACE(static_cast<int>(call));
        test::CTempFolder temp;
        test::WriteWholeFile(temp / "k.txt.kve", test::EncodeContainer(Plan("kept")));
        test::CFaultInjectionFileSystem files(SystemFileSystem());
        files.FailCall(call, 5 /* EIO */);
        TRun run;
        run.user.OsErrorAnswers = {TOsErrorAnswer::Skip};
        EXPECT_EQ(run.Execute(files, {temp.Path()}), 1);
        const std::vector<std::string> asked = run.user.Lines("os-error");
        ASSERT_FALSE(asked.empty()) << testing::PrintToString(run.user.Log);
        EXPECT_EQ(asked[0], "os-error " + (temp / "k.txt") + " 5");
    }
}

// With the encrypted files kept, each output folder is flushed once, after
// the last output placed in it; a flush that fails and is skipped makes the
// run report a failure, though every output is in place.
TEST(Durability, KeptContainersFlushEachOutputFolderOnceAfterItsLastName) {
    for (const bool flushFails : {false, true}) {
        SCOPED_TRACE(flushFails ? "the first folder flush fails, answer Skip" : "no failure");
        test::CTempFolder temp;
        fs::create_directories(temp / "src/a");
        fs::create_directories(temp / "src/b");
        fs::create_directories(temp / "out");
        for (const char* name : {"a/1.txt.kve", "a/2.txt.kve", "b/3.txt.kve", "b/4.txt.kve"})
            test::WriteWholeFile(temp / "src/" + name, test::EncodeContainer(Plan(name)));
        test::CFaultInjectionFileSystem files(SystemFileSystem());
        if (flushFails) files.FailCall(TFileCall::FlushFolder, 5 /* EIO */);
        TRun run;
        run.user.OsErrorAnswers = {TOsErrorAnswer::Skip};
        EXPECT_EQ(run.Execute(files, {"-t", temp / "out", temp / "src"}), flushFails ? 1 : 0);

        // Compared with forward slashes: Windows paths mix both separators.
        const auto slashes = [](std::string path) {
            std::replace(path.begin(), path.end(), '\\', '/');
            return path;
        };
        std::vector<std::string> folderFlushes;
        std::size_t lastMove[2] = {};
        std::size_t flushed[2] = {};
        for (std::size_t i = 0; i < files.Events.size(); ++i) {
            const std::string event = slashes(files.Events[i]);
            for (int f = 0; f < 2; ++f) {
                const std::string folder = slashes(temp / "out/src/" + std::string(1, "ab"[f]) + "/");
                if (event.compare(0, 5, "move ") == 0 && event.find(" -> " + folder) != std::string::npos) lastMove[f] = i;
                if (event == "flush-folder " + folder) flushed[f] = i;
            }
            if (event.compare(0, 13, "flush-folder ") == 0) folderFlushes.push_back(event);
        }
        EXPECT_EQ(folderFlushes.size(), flushFails ? 1u : 2u) << testing::PrintToString(files.Events);
        const int flushedAfterLastName = (flushed[0] > lastMove[0]) + (flushed[1] > lastMove[1]);
        EXPECT_EQ(flushedAfterLastName, flushFails ? 1 : 2);
        EXPECT_EQ(Files(temp / "out/src").size(), 4u);
        EXPECT_EQ(Files(temp / "src").size(), 4u);
    }
}

#ifndef _WIN32
// Plants a link in place of a destination subfolder once it was created,
// as another user with write access to the destination could.
class CLinkPlanter : public CForwardingFileSystem {
public:
    CLinkPlanter(CFileSystem& base, std::string folder, std::string elsewhere)
        : CForwardingFileSystem(base), folder_(std::move(folder)), elsewhere_(std::move(elsewhere)) {}
    SystemCode CreateFoldersBelow(const std::string& base, const std::string& path,
                                  const std::string& sourceFolder) override {
        return Plant(Base().CreateFoldersBelow(base, path, sourceFolder));
    }
    SystemCode CreateFolders(const std::string& path) override { return Plant(Base().CreateFolders(path)); }

private:
    SystemCode Plant(SystemCode code) {
        std::error_code ignored;
        if (code == 0 && fs::is_directory(folder_) && !fs::is_symlink(folder_)) {
            fs::remove_all(folder_, ignored);
            fs::create_directory_symlink(elsewhere_, folder_);
        }
        return code;
    }

    std::string folder_;
    std::string elsewhere_;
};

TEST(Durability, ALinkPlantedInTheDestinationNeverRedirectsAnOutput) {
    test::CTempFolder temp;
    fs::create_directories(temp / "src/tree/sub");
    fs::create_directories(temp / "out");
    fs::create_directories(temp / "elsewhere");
    test::WriteWholeFile(temp / "src/tree/sub/x.kve", test::EncodeContainer(Plan("secret", "x.txt")));
    CLinkPlanter files(SystemFileSystem(), temp / "out/tree/sub", temp / "elsewhere");
    TRun run;
    run.user.OsErrorAnswers = {TOsErrorAnswer::Skip};
    run.Execute(files, {"-t", temp / "out", temp / "src/tree"});
    EXPECT_TRUE(fs::is_empty(temp / "elsewhere"));
}

TEST(Durability, TheOwnContainerIsKnownByIdentityThroughALinkedDestination) {
    test::CTempFolder temp;
    fs::create_directories(temp / "work");
    const std::string container = test::EncodeContainer(Plan("plaintext", "same.kve"));
    test::WriteWholeFile(temp / "work/same.kve", container);
    fs::create_directory_symlink(temp / "work", temp / "alias");
    test::CFaultInjectionFileSystem files(SystemFileSystem());
    TRun run;
    run.user.OverwriteAnswers = {TQuestionAnswer::YesToAll};
    EXPECT_EQ(run.Execute(files, {"-t", temp / "alias", temp / "work/same.kve"}), 1);
    EXPECT_EQ(test::ReadWholeFile(temp / "work/same.kve"), container);
    ASSERT_EQ(run.user.Lines("message error").size(), 1u);
    EXPECT_NE(run.user.Lines("message error")[0].find("would replace the encrypted file itself"), std::string::npos);
}
#endif

TEST(Durability, ARunNeverReplacesAnOutputItWroteItself) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, TContainerPlan>> containers;
    };
    const Case cases[] = {
        {"the same stored name twice", {{"1.kve", Plan("first", "a.doc")}, {"2.kve", Plan("second", "a.doc")}}},
        {"a copy beside its original", {{"a.doc.kve", Plan("first")}, {"a.doc - Copy.kve", Plan("second")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::CTempFolder temp;
        std::vector<std::string> arguments;
        for (const auto& [name, plan] : c.containers) {
            test::WriteWholeFile(temp / name, test::EncodeContainer(plan));
            arguments.push_back(temp / name);
        }
        test::CFaultInjectionFileSystem files(SystemFileSystem());
        TRun run;
        run.user.OverwriteAnswers = {TQuestionAnswer::YesToAll};
        EXPECT_EQ(run.Execute(files, arguments), 1);
        EXPECT_EQ(test::ReadWholeFile(temp / "a.doc"), "first");
        EXPECT_TRUE(fs::exists(temp / c.containers[1].first));   // the later file keeps its container
        EXPECT_FALSE(fs::exists(temp / c.containers[0].first));  // the first was decrypted and deleted
        ASSERT_EQ(run.user.Lines("message error").size(), 1u);
        EXPECT_NE(run.user.Lines("message error")[0].find("was already written by this run"), std::string::npos);
    }
}

// The ways another user puts something else in a name's place: moves it
// there, or (where links need no privilege) makes the name a link.
struct TSwap {
    const char* what;
    bool link;
};
std::vector<TSwap> Swaps(const char* moved, const char* linked) {
    std::vector<TSwap> swaps = {{moved, false}};
#ifndef _WIN32
    swaps.push_back({linked, true});
#else
    (void)linked;
#endif
    return swaps;
}

// Runs `change` once, at the first call `call` on `path`: the moment another
// user could change the disk between the engine's steps.
void ChangeAtCall(test::CFaultInjectionFileSystem& files, TFileCall call, const std::string& path,
                  std::function<void()> change) {
    files.BeforeCall = [call, path, change, done = false](TFileCall made, const std::string& at) mutable {
        if (done || made != call || Slashes(at) != Slashes(path)) return;
        done = true;
        change();
    };
}

// Another user who owns a subfolder of the tree swaps a listed container
// for another file just before the engine opens it: the file opened is not
// the one listed, so nothing is decrypted (the other user would read the
// plaintext in their folder) and the file counts as failed.
TEST(Durability, AFileSwappedAfterTheListingIsNotDecrypted) {
    for (const TSwap& c : Swaps("another container moved over it", "a link to another user's container")) {
        SCOPED_TRACE(c.what);
        test::CTempFolder temp;
        fs::create_directories(temp / "tree/theirs");
        fs::create_directories(temp / "private");
        test::WriteWholeFile(temp / "tree/theirs/x.kve", test::EncodeContainer(Plan("theirs", "x.txt")));
        const std::string secret = test::EncodeContainer(Plan("the victim's secret", "x.txt"));
        test::WriteWholeFile(temp / "private/secret.kve", secret);
        test::CFaultInjectionFileSystem files(SystemFileSystem());
        ChangeAtCall(files, TFileCall::OpenForReading, temp / "tree/theirs/x.kve", [&] {
            if (c.link) {
                fs::remove(temp / "tree/theirs/x.kve");
                fs::create_symlink(temp / "private/secret.kve", temp / "tree/theirs/x.kve");
            } else {
                test::WriteWholeFile(temp / "swap.kve", secret);
                fs::rename(temp / "swap.kve", temp / "tree/theirs/x.kve");
            }
        });
        TRun run;
        EXPECT_EQ(run.Execute(files, {temp / "tree"}), 1);
        EXPECT_FALSE(fs::exists(temp / "tree/theirs/x.txt"));
        EXPECT_EQ(test::ReadWholeFile(temp / "private/secret.kve"), secret);
        ASSERT_EQ(run.user.Lines("message error").size(), 1u) << testing::PrintToString(run.user.Log);
        EXPECT_NE(run.user.Lines("message error")[0].find("another file took its place"), std::string::npos);
    }
}

// The same for a subfolder swapped between its parent's listing and its
// own: the folder put in its place is not walked, and the run counts the
// folder as a failure.
TEST(Durability, AFolderSwappedAfterItsParentWasListedIsNotWalked) {
    for (const TSwap& c : Swaps("another folder moved in", "a link to another folder")) {
        SCOPED_TRACE(c.what);
        test::CTempFolder temp;
        fs::create_directories(temp / "tree/theirs");
        fs::create_directories(temp / "private");
        test::WriteWholeFile(temp / "tree/mine.kve", test::EncodeContainer(Plan("mine", "mine.txt")));
        const std::string secret = test::EncodeContainer(Plan("the victim's secret", "secret.txt"));
        test::WriteWholeFile(temp / "private/secret.kve", secret);
        test::CFaultInjectionFileSystem files(SystemFileSystem());
        ChangeAtCall(files, TFileCall::OpenListing, temp / "tree/theirs/", [&] {
            fs::rename(temp / "tree/theirs", temp / "theirs.old");
            if (c.link)
                fs::create_directory_symlink(temp / "private", temp / "tree/theirs");
            else
                fs::rename(temp / "private", temp / "tree/theirs");
        });
        TRun run;
        EXPECT_EQ(run.Execute(files, {temp / "tree"}), 1);
        EXPECT_EQ(test::ReadWholeFile(temp / "tree/mine.txt"), "mine");
        EXPECT_EQ(Files(temp / (c.link ? "private" : "tree/theirs")),
                  (std::map<std::string, std::string>{{"secret.kve", secret}}));
        ASSERT_EQ(run.user.Lines("message error").size(), 1u) << testing::PrintToString(run.user.Log);
        EXPECT_NE(run.user.Lines("message error")[0].find("was passed over"), std::string::npos);
    }
}

// The container's folder is swapped after the output took its name (for a
// folder holding a same-named file): the run deletes nothing but the file it
// decrypted, keeps that one (the user is told) and counts it as failed.
TEST(Durability, AFolderSwappedAfterTheOutputIsPlacedNeverCostsASameNamedFileElsewhere) {
    for (const TSwap& c : Swaps("another folder moved in", "a link to another folder")) {
        SCOPED_TRACE(c.what);
        test::CTempFolder temp;
        fs::create_directories(temp / "tree/d");
        fs::create_directories(temp / "elsewhere");
        const std::string container = test::EncodeContainer(Plan("decrypted", "x.txt"));
        test::WriteWholeFile(temp / "tree/d/x.kve", container);
        test::WriteWholeFile(temp / "elsewhere/x.kve", "a same-named file elsewhere");
        test::CFaultInjectionFileSystem files(SystemFileSystem());
        ChangeAtCall(files, TFileCall::Delete, temp / "tree/d/x.kve", [&] {
            fs::rename(temp / "tree/d", temp / "tree/d.old");
            if (c.link)
                fs::create_directory_symlink(temp / "elsewhere", temp / "tree/d");
            else
                fs::rename(temp / "elsewhere", temp / "tree/d");
        });
        TRun run;
        EXPECT_EQ(run.Execute(files, {temp / "tree"}), 1);
        EXPECT_EQ(test::ReadWholeFile(temp / "tree/d/x.kve"), "a same-named file elsewhere");
        EXPECT_EQ(test::ReadWholeFile(temp / "tree/d.old/x.txt"), "decrypted");
        EXPECT_EQ(test::ReadWholeFile(temp / "tree/d.old/x.kve"), container);
        ASSERT_EQ(run.user.Lines("message warning").size(), 1u) << testing::PrintToString(run.user.Log);
        EXPECT_NE(run.user.Lines("message warning")[0].find("another file has taken its name"), std::string::npos);
    }
}

#ifndef _WIN32
// The output folder swapped for a link to another folder just as the output
// is named or removed: the system's path lookups then split, the temporary
// file found in the folder opened and the new name in the link's target (a
// rename resolves its two paths one after the other). The test stands for
// that split with a second link of the temporary file in the other folder.
// The output's whole life goes through the folder it was created in: it is
// named there, nothing is written to, replaced in or removed from the
// other folder.
TEST(Durability, AnOutputFolderSwappedForALinkNeverSendsTheOutputElsewhere) {
    struct Case {
        const char* what;
        bool toDestination;
        bool existing;   // the other folder (and in place the output folder) hold a file of the output's name; -y
        bool moveFails;  // naming fails (answered Skip): the output is removed instead
    };
    const Case cases[] = {
        {"in place, named", false, false, false},
        {"in place, over an existing file", false, true, false},
        {"to a destination, named", true, false, false},
        {"to a destination, over an existing file", true, true, false},
        {"in place, removed after a failed rename", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::CTempFolder temp;
        fs::create_directories(temp / "tree/d");
        fs::create_directories(temp / "elsewhere");
        test::WriteWholeFile(temp / "tree/d/x.kve", test::EncodeContainer(Plan("decrypted", "x.txt")));
        // A destination's folders are made by the run (an existing one is not merged into).
        const std::string folder = c.toDestination ? temp / "out/tree/d" : temp / "tree/d";
        fs::create_directories(temp / "out");
        if (c.existing) {
            if (!c.toDestination) test::WriteWholeFile(folder + "/x.txt", "the user's previous x.txt");
            test::WriteWholeFile(temp / "elsewhere/x.txt", "another user's x.txt");
        }
        test::CFaultInjectionFileSystem files(SystemFileSystem());
        const TFileCall swapAt = c.moveFails ? TFileCall::Delete : TFileCall::Move;
        if (c.moveFails) files.FailCall(TFileCall::Move, 5 /* EIO */);
        std::string temporary;
        files.BeforeCall = [&](TFileCall call, const std::string& path) {
            if (call != swapAt || !temporary.empty() || Slashes(path).rfind(folder + "/XX", 0) != 0) return;
            temporary = fs::path(path).filename().string();
            fs::rename(folder, folder + ".old");
            fs::create_directory_symlink(temp / "elsewhere", folder);
            fs::create_hard_link(folder + ".old/" + temporary, temp / ("elsewhere/" + temporary));
        };
        TRun run;
        run.user.OverwriteAnswers = {TQuestionAnswer::YesToAll};
        run.user.OsErrorAnswers.assign(5, TOsErrorAnswer::Skip);
        std::vector<std::string> arguments{temp / "tree"};
        if (c.toDestination) arguments = {"-t", temp / "out", temp / "tree"};
        run.Execute(files, arguments);
        ASSERT_FALSE(temporary.empty()) << testing::PrintToString(files.Events);
        std::map<std::string, std::string> elsewhere{{temporary, "decrypted"}};
        if (c.existing) elsewhere["x.txt"] = "another user's x.txt";
        EXPECT_EQ(Files(temp / "elsewhere"), elsewhere);
        std::map<std::string, std::string> opened{{"x.txt", "decrypted"}};
        if (c.moveFails) opened = {};
        // In place the container is kept too: its name no longer leads to it.
        if (!c.toDestination) opened["x.kve"] = test::EncodeContainer(Plan("decrypted", "x.txt"));
        EXPECT_EQ(Files(folder + ".old"), opened);
    }
}
#endif

// With every overwrite allowed, an output that would replace another
// container of the same run is refused, whichever of the two goes first; the
// other container is decrypted as usual.
TEST(Durability, AnOutputNeverReplacesAnotherContainerOfTheRun) {
    struct Case {
        const char* what;
        bool toDestination;     // -t into the containers' own folder: containers kept
        bool storingFirst;      // the container storing "B.kve" is named first
    };
    const Case cases[] = {
        {"in place, the storing container first", false, true},
        {"kept, the other container first", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::CTempFolder temp;
        const std::string storing = test::EncodeContainer(Plan("from A", "B.kve"));
        const std::string other = test::EncodeContainer(Plan("bravo"));
        test::WriteWholeFile(temp / "A.kve", storing);
        test::WriteWholeFile(temp / "B.kve", other);
        std::vector<std::string> arguments;
        if (c.toDestination) arguments = {"-t", temp.Path()};
        if (c.storingFirst) {
            arguments.push_back(temp / "A.kve");
            arguments.push_back(temp / "B.kve");
        } else {
            arguments.push_back(temp / "B.kve");
            arguments.push_back(temp / "A.kve");
        }
        test::CFaultInjectionFileSystem files(SystemFileSystem());
        TRun run;
        run.user.OverwriteAnswers = {TQuestionAnswer::YesToAll};
        EXPECT_EQ(run.Execute(files, arguments), 1);
        EXPECT_EQ(test::ReadWholeFile(temp / "A.kve"), storing);
        EXPECT_EQ(test::ReadWholeFile(temp / "B"), "bravo");
        EXPECT_EQ(fs::exists(temp / "B.kve"), c.toDestination);
        if (c.toDestination) {
            EXPECT_EQ(test::ReadWholeFile(temp / "B.kve"), other);
        }
        ASSERT_EQ(run.user.Lines("message error").size(), 1u) << testing::PrintToString(run.user.Log);
        EXPECT_NE(run.user.Lines("message error")[0].find("would replace another encrypted file of this run"),
                  std::string::npos);
    }
}

// Temporary names that look free but are taken when the output is created
// (a dangling link, which a look through links does not see, or a file made
// meanwhile in a shared folder): the engine moves on to another name without
// asking, and leaves what holds the taken names alone.
TEST(Durability, TakenTemporaryNamesGiveWayToFreeOnes) {
    for (const TSwap& c : Swaps("files made meanwhile", "dangling links")) {
        SCOPED_TRACE(c.what);
        test::CTempFolder temp;
        test::WriteWholeFile(temp / "x.kve", test::EncodeContainer(Plan("decrypted", "x.txt")));
        test::CFaultInjectionFileSystem files(SystemFileSystem());
        std::vector<std::string> taken;
        files.BeforeCall = [&](TFileCall call, const std::string& path) {
            if (call != TFileCall::CreateNew || taken.size() >= 3) return;
            taken.push_back(path);
            if (c.link)
                fs::create_symlink(temp / "nowhere", path);
            else
                test::WriteWholeFile(path, "someone else's");
        };
        TRun run;
        EXPECT_EQ(run.Execute(files, {temp / "x.kve"}), 0) << testing::PrintToString(run.user.Log);
        EXPECT_EQ(test::ReadWholeFile(temp / "x.txt"), "decrypted");
        EXPECT_TRUE(run.user.Lines("os-error").empty());
        ASSERT_EQ(taken.size(), 3u);
        for (const std::string& path : taken) {
            EXPECT_TRUE(fs::is_symlink(path) || test::ReadWholeFile(path) == "someone else's") << path;
        }
    }
}

#ifndef _WIN32
// A read-only container deleted, or a read-only file replaced, leaves the
// mode of its other hard links alone: removing a name needs only the folder's
// write permission.
TEST(Durability, RemovingAReadOnlyFileKeepsTheModeOfItsOtherLinks) {
    struct Case {
        const char* what;
        const char* linked;  // the read-only file that has a second link
        std::string bytes;
    };
    const Case cases[] = {
        {"the deleted container", "x.kve", test::EncodeContainer(Plan("decrypted", "x.txt"))},
        {"the replaced file", "x.txt", "the previous x.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::CTempFolder temp;
        test::WriteWholeFile(temp / "x.kve", test::EncodeContainer(Plan("decrypted", "x.txt")));
        test::WriteWholeFile(temp / c.linked, c.bytes);
        fs::permissions(temp / c.linked, fs::perms::owner_read);
        fs::create_hard_link(temp / c.linked, temp / "second.link");
        test::CFaultInjectionFileSystem files(SystemFileSystem());
        TRun run;
        run.user.OverwriteAnswers = {TQuestionAnswer::YesToAll};
        EXPECT_EQ(run.Execute(files, {temp / "x.kve"}), 0) << testing::PrintToString(run.user.Log);
        EXPECT_EQ(test::ReadWholeFile(temp / "x.txt"), "decrypted");
        EXPECT_FALSE(fs::exists(temp / "x.kve"));
        EXPECT_EQ(fs::status(temp / "second.link").permissions(), fs::perms::owner_read);
        EXPECT_EQ(test::ReadWholeFile(temp / "second.link"), c.bytes);
    }
}
#endif

// Every file-system call of a small run, failed in turn and answered Retry,
// Skip or Abort: each encrypted file is intact unless its output is complete
// and byte-exact, no temporary or partial file is left, and every deleted
// container's output was flushed and named first. Under Wine, where a
// thousand runs take longer than the test's limit, each call fails at its
// first and its last occurrence only.
TEST(Durability, EveryFailingCallAnsweredRetrySkipOrAbortLosesNothing) {
    const std::vector<std::pair<TFileCall, SystemCode>> calls = {
        {TFileCall::OpenForReading, 5}, {TFileCall::Read, 5},       {TFileCall::Write, 28 /* disk full */},
        {TFileCall::Seek, 5},           {TFileCall::Size, 5},       {TFileCall::GetAttributes, 5},
        {TFileCall::GetAttributesEx, 5}, {TFileCall::SetAttributes, 5}, {TFileCall::GetTimes, 5},
        {TFileCall::SetTimes, 5},       {TFileCall::GetPermissions, 5}, {TFileCall::SetPermissions, 5},
        {TFileCall::Identity, 5},       {TFileCall::GetIdentity, 5}, {TFileCall::Flush, 5},
        {TFileCall::Close, 5},          {TFileCall::FlushFolder, 5}, {TFileCall::Move, 5},
        {TFileCall::Delete, 5},         {TFileCall::CreateNew, 5},  {TFileCall::CreateFolders, 5},
        {TFileCall::OpenListing, 5},    {TFileCall::FolderIdentity, 5}, {TFileCall::OpenFolder, 5},
    };
    struct TContainer {
        std::string name;
        std::string output;  // relative to the output folder
        TContainerPlan plan;
    };
    const std::vector<TContainer> tree = {
        {"a.kve", "alpha.txt", Plan(test::SampleContent(70000, 2), "alpha.txt")},
        {"b.txt.kve", "b.txt", Plan("bravo", "", 'N')},
        {"sub/c.kve", "sub/c.txt", Plan("charlie", "c.txt")},
        {"ro.txt.kve", "ro.txt", Plan("read-only container")},
    };
    const std::string previous = "the previous c.txt";
    int runs = 0;
    // One run with call number `n` (from 0) of `call` failing once; -1: none fails.
    const auto runOnce = [&](bool toDestination, TFileCall call, SystemCode code, int n, TOsErrorAnswer answer) {
        ++runs;
        test::CTempFolder temp;
        const std::string source = temp / "src/";
        fs::create_directories(source + "sub");
        for (const TContainer& c : tree) test::WriteWholeFile(source + c.name, test::EncodeContainer(c.plan));
        fs::permissions(source + "ro.txt.kve", fs::perms::owner_read);
        std::vector<std::string> arguments{temp / "src"};
        if (toDestination) {
            fs::create_directories(temp / "out");
            arguments = {"-t", temp / "out", temp / "src"};
        } else {
            test::WriteWholeFile(source + "sub/c.txt", previous);
        }
        const std::string outRoot = toDestination ? temp / "out/src/" : source;
        test::CFaultInjectionFileSystem files(SystemFileSystem());
        if (n >= 0) files.FailCall(call, code, 1, n);
        TRun run;
        run.user.OsErrorAnswers.assign(50, answer);
        run.user.OverwriteAnswers.assign(10, TQuestionAnswer::YesToAll);
        run.Execute(files, arguments);
        for (const TContainer& c : tree) {
            const bool kept = fs::exists(source + c.name);
            const std::string output = outRoot + c.output;
            if (kept) {
                EXPECT_EQ(test::ReadWholeFile(source + c.name), test::EncodeContainer(c.plan)) << c.name;
            } else {
                EXPECT_EQ(test::ReadWholeFile(output), c.plan.Content) << c.output;
                EXPECT_EQ(CheckOrder(files.Events, source + c.name, output), "") << c.name;
            }
            if (fs::exists(output)) {
                const std::string bytes = test::ReadWholeFile(output);
                const bool untouched = !toDestination && c.output == "sub/c.txt" && bytes == previous;
                EXPECT_TRUE(bytes == c.plan.Content || untouched) << c.output << " is partial";
            }
        }
        for (const auto& [name, bytes] : Files(temp.Path()))
            EXPECT_NE(fs::path(name).filename().string().compare(0, 2, "XX"), 0) << name << " was left";
        return files.Calls(call);
    };
    for (const bool toDestination : {false, true}) {
        for (const auto& [call, code] : calls) {
            const int made = runOnce(toDestination, call, code, -1, TOsErrorAnswer::Abort);
            std::vector<int> occurrences;
            for (int n = 0; n < made; ++n) occurrences.push_back(n);
#ifdef _WIN32
            if (made > 2) occurrences = {0, made - 1};
#endif
            for (const int n : occurrences) {
                for (const TOsErrorAnswer answer : {TOsErrorAnswer::Retry, TOsErrorAnswer::Skip, TOsErrorAnswer::Abort}) {
                    SCOPED_TRACE(testing::Message() << (toDestination ? "to a destination, " : "in place, ") << "call "
                                                    << static_cast<int>(call) << " #" << n << " of " << made
                                                    << " fails, answer " << static_cast<int>(answer));
                    runOnce(toDestination, call, code, n, answer);
                }
            }
        }
    }
    RecordProperty("runs", runs);
}

}  // namespace
}  // namespace kv

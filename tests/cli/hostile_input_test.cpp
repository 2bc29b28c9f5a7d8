// kvdecrypt against hostile input and an unlucky user: links, pipes, names
// that steer the terminal, signals, and secrets that must not leak.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "tests/cli/cli_run.h"
#include "tests/support/container_encoder.h"
#include "tests/support/temp_folder.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

struct HostileInput : testing::Test {
    CTempFolder temp;
    std::string passFile = temp / "pass";

    HostileInput() {
        fs::create_directories(temp / "work");
        WriteWholeFile(passFile, std::string(kTestPassphrase) + "\n");
        ::chmod(passFile.c_str(), 0600);
    }
    std::string Put(const std::string& relative, const std::string& content, const std::string& stored = "",
                    const std::string& passphrase = kTestPassphrase, char major = '5') {
        TContainerPlan plan;
        plan.Content = content;
        plan.Passphrase = passphrase;
        plan.VersionMajor = major;
        if (!stored.empty()) plan.Name = stored, plan.NameFlag = 'Z';
        const std::string path = temp / relative;
        fs::create_directories(fs::path(path).parent_path());
        WriteWholeFile(path, EncodeContainer(plan));
        return path;
    }
    // Every entry below `folder` (links and pipes too), relative to it.
    std::vector<std::string> Tree(const std::string& folder = "work") {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(temp / folder))
            if (!fs::is_directory(entry.symlink_status()))
                found.push_back(entry.path().lexically_relative(temp / folder).generic_string());
        std::sort(found.begin(), found.end());
        return found;
    }
};

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

bool Shows(const TCliResult& run, const std::string& text) { return run.Err.find(text) != std::string::npos; }

TEST_F(HostileInput, OutputsAreNeverMoreOpenThanTheirContainer) {
    struct Case {
        const char* stored;
        mode_t container;
    };
    for (const Case& c : {Case{"", 0600}, Case{"named.txt", 0600}, Case{"", 0640}, Case{"named.txt", 0644}}) {
        SCOPED_TRACE(std::string("stored '") + c.stored + "', mode " + std::to_string(c.container));
        const std::string container = Put("work/secret.txt.kve", "plaintext", c.stored);
        ::chmod(container.c_str(), c.container);
        const TCliResult run = RunCli({"-k", "--passphrase-file", passFile, container});
        ASSERT_EQ(run.Status, 0) << run.Err;
        const std::string output = temp / (std::string("work/") + (*c.stored ? c.stored : "secret.txt"));
        EXPECT_EQ(ModeOf(output), c.container);
        fs::remove(output);
    }
}

TEST_F(HostileInput, WalksPassOverLinksButFollowANamedOne) {
    const std::string other = Put("private/theirs.kve", "another user's data", "theirs.txt");
    fs::create_directories(temp / "work/shared");
    fs::create_symlink(other, temp / "work/shared/x.kve");
    fs::create_directory_symlink(temp / "private", temp / "work/shared/folder-link");
    TCliResult run = RunCli({"-k", "--passphrase-file", passFile, temp / "work/shared"});
    EXPECT_EQ(run.Status, 3) << run.Err;  // nothing to decrypt there
    EXPECT_EQ(Tree(), (std::vector<std::string>{"shared/folder-link", "shared/x.kve"}));
    EXPECT_FALSE(fs::exists(temp / "private/theirs.txt"));
    // Named by the user, the link is followed.
    run = RunCli({"-k", "--passphrase-file", passFile, temp / "work/shared/x.kve"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ReadWholeFile(temp / "work/shared/theirs.txt"), "another user's data");
}

TEST_F(HostileInput, ReplacingAnExistingNameNeverChangesTheFileALinkThereNames) {
    WriteWholeFile(temp / "outside.txt", "not yours");
    ::chmod((temp / "outside.txt").c_str(), 0400);
    fs::create_symlink(temp / "outside.txt", temp / "work/report.txt");
    Put("work/report.kve", "decrypted", "report.txt");
    RunCli({"-y", "--passphrase-file", passFile, temp / "work"});
    EXPECT_EQ(ModeOf(temp / "outside.txt"), 0400u);
    EXPECT_EQ(ReadWholeFile(temp / "outside.txt"), "not yours");
}

TEST_F(HostileInput, APipeNamedLikeAContainerIsPassedOverWithoutHanging) {
    Put("work/good.txt.kve", "good");
    const std::string pipe = temp / "work/pipe.kve";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::vector<std::vector<std::string>> runs = {
        {"-k", "--passphrase-file", passFile, temp / "work"},
        {"-k", "--passphrase-file", passFile, pipe, temp / "work/good.txt.kve"},
        {"--test", "--passphrase-file", passFile, pipe},
        {"--info", pipe},
    };
    for (const auto& arguments : runs) {
        SCOPED_TRACE(arguments.front() + " " + arguments.back());
        // A run that blocks on the pipe is released after a while and counts as hung.
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        bool hung = false;
        std::thread watchdog([&] {
            std::unique_lock<std::mutex> lock(mutex);
            while (!finished.wait_for(lock, std::chrono::seconds(20), [&] { return done; })) {
                hung = true;
                const int end = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
                if (end >= 0) ::close(end);
            }
        });
        const TCliResult run = RunCli(arguments);
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        finished.notify_all();
        watchdog.join();
        EXPECT_FALSE(hung) << run.Err;
        EXPECT_TRUE(Shows(run, "it is not a regular file")) << run.Err;
    }
}

TEST_F(HostileInput, NamesThatSteerTheTerminalAreShownEscaped) {
    Put("work/esc\x1b]0;owned\x07.kve", "x", "", "not the passphrase");
    Put("work/line\nbreak.kve", "y", "", "not the passphrase");
    const TCliResult run = RunCli({"--passphrase-file", passFile, temp / "work"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_TRUE(Shows(run, "esc\\x1B]0;owned\\x07.kve: The passphrase")) << run.Err;
    EXPECT_TRUE(Shows(run, "line\\nbreak.kve: The passphrase")) << run.Err;
    EXPECT_EQ(run.Err.find('\x1b'), std::string::npos);
    EXPECT_EQ(run.Err.find('\x07'), std::string::npos);
}

// A right-to-left override turns "bidi<U+202E>txt.kve" into what reads as
// "bidievk.txt": format characters are shown escaped, in the messages and
// in the progress line.
TEST_F(HostileInput, FormatCharactersInNamesAreShownEscaped) {
    Put("work/bidi\xE2\x80\xAEtxt.kve", "x", "", "not the passphrase");
    const TCliResult run = RunCli({"--progress", "--passphrase-file", passFile, temp / "work"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_TRUE(Shows(run, "bidi\\u202Etxt.kve: The passphrase")) << run.Err;
    EXPECT_TRUE(Shows(run, "0/1 files  bidi\\u202Etxt.kve")) << run.Err;
    EXPECT_EQ(run.Err.find("\xE2\x80\xAE"), std::string::npos) << run.Err;
}

// The progress line shows the end of a long name. Cut by bytes, the cut
// fell inside U+201B (E2 80 9B) and left its 0x9B alone: a terminal in an
// 8-bit mode takes that byte as the start of a control sequence.
TEST_F(HostileInput, TheProgressLineCutsALongNameBetweenCharacters) {
    const std::string name = std::string(10, 'a') + "\xE2\x80\x9B" + std::string(32, 'b') + ".kve";
    Put("work/" + name, "x");
    const TCliResult run = RunCli({"--progress", "-k", "--passphrase-file", passFile, temp / "work"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(Shows(run, "...\xE2\x80\x9B" + std::string(32, 'b') + ".kve")) << run.Err;
    for (std::size_t at = run.Err.find('\x9B'); at != std::string::npos; at = run.Err.find('\x9B', at + 1))
        EXPECT_TRUE(at >= 2 && run.Err.compare(at - 2, 2, "\xE2\x80") == 0) << "a lone 0x9B at " << at << ": " << run.Err;
}

TEST_F(HostileInput, DeleteCharacterInAStoredNameIsRefused) {
    Put("work/del.kve", "x", "name\x7f.txt");
    const TCliResult run = RunCli({"--passphrase-file", passFile, temp / "work"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_TRUE(Shows(run, "is not a plain file name")) << run.Err;
    EXPECT_EQ(Tree(), std::vector<std::string>{"del.kve"});
}

TEST_F(HostileInput, HangupQuitAndTerminateCleanUpLikeCtrlC) {
    for (const int signal : {SIGHUP, SIGQUIT, SIGTERM}) {
        SCOPED_TRACE(signal);
        Put("work/big.kve", SampleContent(8 * 1000 * 1000, 7), "big.txt");
        bool sent = false;
        const TCliResult run = RunCliOnTerminal({temp / "work"}, {{"Passphrase: ", kTestPassphrase}},
                                                [&](int pid, const std::string& shown) {
                                                    if (!sent && shown.find("% ") != std::string::npos) {
                                                        ::kill(pid, signal);
                                                        sent = true;
                                                    }
                                                });
        ASSERT_TRUE(sent) << run.Err;
        EXPECT_EQ(run.Status, 130) << run.Err;
        EXPECT_EQ(Tree(), std::vector<std::string>{"big.kve"});
    }
}

TEST_F(HostileInput, AfterSigkillNoFinalNameShowsAPartialFile) {
    for (const char* stored : {"", "big.txt"}) {
        SCOPED_TRACE(stored);
        fs::remove_all(temp / "work");
        Put("work/big.txt.kve", SampleContent(8 * 1000 * 1000, 7), stored);
        bool sent = false;
        RunCliOnTerminal({temp / "work"}, {{"Passphrase: ", kTestPassphrase}}, [&](int pid, const std::string& shown) {
            if (!sent && shown.find("% ") != std::string::npos) {
                ::kill(pid, SIGKILL);
                sent = true;
            }
        });
        ASSERT_TRUE(sent);
        EXPECT_FALSE(fs::exists(temp / "work/big.txt"));  // only a temporary name may hold the part written
        EXPECT_TRUE(fs::exists(temp / "work/big.txt.kve"));
    }
}

std::string ReadProcFile(int pid, const char* name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The arguments, as every local user reads them, hold no byte of the
// switch's passphrase and do not tell its length.
TEST_F(HostileInput, WhileASecretIsHeldNoCoreDumpAndNoPassphraseInTheArguments) {
    Put("work/a.txt.kve", "a");
    WriteWholeFile(temp / "work/a.txt", "existing");
    std::vector<std::string> shown;
    for (const std::string passphrase : {"hunter2-secret", "hunter2-a-much-longer-secret"}) {
        SCOPED_TRACE(passphrase);
        std::string cmdline, limits;
        const TCliResult run = RunCliOnTerminal({"/QORTAXLUPN:" + passphrase, "-k", temp / "work/a.txt.kve"},
                                                {{"Choose ", "n"}}, [&](int pid, const std::string& output) {
                                                    if (cmdline.empty() && output.find("Choose ") != std::string::npos) {
                                                        cmdline = ReadProcFile(pid, "cmdline");
                                                        limits = ReadProcFile(pid, "limits");
                                                    }
                                                });
        ASSERT_FALSE(cmdline.empty()) << run.Err;
        EXPECT_EQ(cmdline.find("hunter2"), std::string::npos);
        EXPECT_NE(cmdline.find("/QORTAXLUPN:"), std::string::npos);
        EXPECT_NE(cmdline.find(temp / "work/a.txt.kve"), std::string::npos) << cmdline;
        std::string core = limits.substr(limits.find("Max core file size"));
        core = core.substr(0, core.find('\n'));
        EXPECT_NE(core.find(" 0 "), std::string::npos) << core;
        EXPECT_EQ(core.find("unlimited"), std::string::npos) << core;
        shown.push_back(cmdline);
    }
    EXPECT_EQ(shown[0], shown[1]);  // the same whatever the passphrase's length
}

// "kvdecrypt -v ... | head -1": the reader went, so the run ends like Ctrl-C,
// with its clean-up, a message and the abort's exit status.
TEST_F(HostileInput, AReaderThatGoesEndsTheRunAsAnAbort) {
    std::vector<std::string> containers;
    for (const char* name : {"work/1.txt.kve", "work/2.txt.kve", "work/3.txt.kve"})
        containers.push_back(Put(name, SampleContent(300000, 3)));
    const std::vector<std::vector<std::string>> runs = {{"-k", "-v", "--passphrase-file", passFile}, {"--info"}};
    for (std::vector<std::string> arguments : runs) {
        SCOPED_TRACE(arguments[0]);
        arguments.insert(arguments.end(), containers.begin(), containers.end());
        const TCliResult run = RunCliWith(arguments, [] {
            // Standard output is a pipe nobody reads, and SIGPIPE acts as a shell leaves it.
            int ends[2];
            if (::pipe(ends) != 0) ::_exit(126);
            ::close(ends[0]);
            ::dup2(ends[1], 1);
            ::close(ends[1]);
            ::signal(SIGPIPE, SIG_DFL);
        });
        EXPECT_EQ(run.Status, 130) << run.Err;
        EXPECT_TRUE(Shows(run, "aborted")) << run.Err;
        for (const std::string& entry : Tree()) EXPECT_NE(entry.compare(0, 2, "XX"), 0) << entry << " was left";
        for (const std::string& container : containers) EXPECT_TRUE(fs::exists(container));
    }
}

// A file decrypted whose container cannot be deleted (another user's file in
// a shared sticky folder): the output is there, and --json says so.
TEST_F(HostileInput, AContainerThatCannotBeDeletedIsReportedWithItsOutput) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run the program as another user";
    const uid_t nobody = 65534;
    const std::string shared = temp / "shared";
    fs::create_directories(shared);
    ::chmod(temp.Path().c_str(), 0755);
    ::chmod(shared.c_str(), 01777);
    const std::string container = Put("shared/theirs.txt.kve", "readable by all");
    ::chmod(container.c_str(), 0644);
    ASSERT_EQ(::chown(passFile.c_str(), nobody, nobody), 0);
    const TCliResult run = RunCliWith({"--json", "--passphrase-file", passFile, container}, [] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(126);
    });
    EXPECT_EQ(run.Status, 1) << run.Err;
    EXPECT_TRUE(Shows(run, "has been decrypted. However, the original file has not been deleted.")) << run.Err;
    const std::string output = temp / "shared/theirs.txt";
    EXPECT_EQ(ReadWholeFile(output), "readable by all");
    EXPECT_TRUE(fs::exists(container));
    const std::string line = run.Out.substr(0, run.Out.find('\n'));
    EXPECT_NE(line.find("\"status\":\"not_deleted\""), std::string::npos) << run.Out;
    EXPECT_NE(line.find("\"output\":\"" + output + "\""), std::string::npos) << run.Out;
    EXPECT_NE(line.find("\"bytes\":15"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("\"not_deleted\":1,"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("\"exit_status\":1}"), std::string::npos) << run.Out;
}

TEST_F(HostileInput, APassphraseFileOthersCanReadIsWarnedAbout) {
    Put("work/a.txt.kve", "a");
    TCliResult run = RunCli({"--test", "--passphrase-file", passFile, temp / "work"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_FALSE(Shows(run, "can be read by other users"));
    ::chmod(passFile.c_str(), 0644);
    run = RunCli({"--test", "--passphrase-file", passFile, temp / "work"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(Shows(run, "warning: the passphrase file " + passFile + " can be read by other users")) << run.Err;
}

TEST_F(HostileInput, APassphraseCharacterOutsideTheCodePageIsNamedAsSuch) {
    Put("work/a.txt.kve", "a");
    const TCliResult run = RunCli({"/QORTAXLUPN:日本語のパスワード", temp / "work"});
    EXPECT_EQ(run.Status, 2);
    EXPECT_TRUE(Shows(run, "the passphrase has a character that code page 1252 cannot represent")) << run.Err;
    EXPECT_FALSE(Shows(run, "unknown code page"));
}

TEST_F(HostileInput, AnObsoleteContainerEndsTheRunAndSaysHowManyFilesWereLeft) {
    const std::string first = Put("work/1.txt.kve", "one");
    const std::string old = Put("work/2.txt.kve", "two", "", kTestPassphrase, '4');
    const std::string third = Put("work/3.txt.kve", "three");
    const std::string fourth = Put("work/4.txt.kve", "four");
    const TCliResult run = RunCli({"--passphrase-file", passFile, first, old, third, fourth});
    EXPECT_EQ(run.Status, 1);
    EXPECT_TRUE(Shows(run, "3 files were left encrypted")) << run.Err;
    EXPECT_EQ(Tree(), (std::vector<std::string>{"1.txt", "2.txt.kve", "3.txt.kve", "4.txt.kve"}));
}

// Another user who owns a subfolder of the tree swaps it, again and again
// as fast as the system allows, with a link to a folder only the victim may
// write in, while the victim decrypts the tree: no output, temporary file
// or anything else ever lands in that folder. A real race between two
// processes, run for a bounded number of containers.
TEST_F(HostileInput, ASubfolderSwappedForALinkDuringARunNeverReceivesAnOutputElsewhere) {
    constexpr int kContainers = 400;
    for (int i = 0; i < kContainers; ++i)
        Put("work/theirs/f" + std::to_string(i) + ".kve", "plaintext " + std::to_string(i), "f" + std::to_string(i) + ".txt");
    fs::create_directories(temp / "private");
    fs::create_directory_symlink(temp / "private", temp / "work/link");
    std::atomic<bool> stop{false};
    std::atomic<long> swaps{0};
    // Starts once the run has walked the tree (its first output is there),
    // so that the folder is walked and then swapped under the outputs.
    std::thread swapper([&] {
        const std::string first = temp / "work/theirs/f0.txt";
        while (!stop && !fs::exists(first)) std::this_thread::yield();
        const std::string a = temp / "work/theirs", b = temp / "work/link";
        while (!stop) {
            if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) ++swaps;
        }
    });
    const TCliResult run = RunCli({"-k", "-y", "-q", "--passphrase-file", passFile, temp / "work"});
    stop = true;
    swapper.join();
    // Put back as it was, whichever way the last swap left it.
    if (fs::is_symlink(temp / "work/theirs")) {
        fs::remove(temp / "work/theirs");
        fs::rename(temp / "work/link", temp / "work/theirs");
    }
    RecordProperty("swaps", static_cast<int>(swaps));
    EXPECT_GT(swaps, 0) << run.Err;
    EXPECT_TRUE(fs::is_empty(temp / "private")) << "the run wrote into the other folder";
    for (const auto& entry : fs::directory_iterator(temp / "work/theirs")) {
        const std::string name = entry.path().filename().string();
        EXPECT_NE(name.compare(0, 2, "XX"), 0) << name << " was left";
    }
}

// Run as root over other users' files in place, an output is its
// container's owner's, with its container's group and bits; below -t a
// recreated folder is its source folder's owner's as well.
TEST_F(HostileInput, AsRootAnOutputKeepsItsContainersOwnerAndGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to own files as other users";
    constexpr uid_t kOwner = 1234;
    constexpr gid_t kGroup = 4321;
    ::chmod(temp.Path().c_str(), 0755);
    const std::string container = Put("work/theirs/secret.txt.kve", "only theirs", "secret.txt");
    ASSERT_EQ(::chown((temp / "work/theirs").c_str(), kOwner, kGroup), 0);
    ASSERT_EQ(::chmod((temp / "work/theirs").c_str(), 0750), 0);
    ASSERT_EQ(::chown(container.c_str(), kOwner, kGroup), 0);
    ASSERT_EQ(::chmod(container.c_str(), 0600), 0);
    const auto owned = [](const std::string& path) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) return std::string("missing");
        return std::to_string(info.st_uid) + ":" + std::to_string(info.st_gid) + " " + std::to_string(info.st_mode & 07777);
    };
    const std::string wanted = std::to_string(kOwner) + ":" + std::to_string(kGroup) + " ";
    TCliResult run = RunCli({"-k", "--passphrase-file", passFile, container});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(owned(temp / "work/theirs/secret.txt"), wanted + std::to_string(0600));
    run = RunCli({"-t", temp / "out", "--passphrase-file", passFile, temp / "work/theirs"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(owned(temp / "out/theirs"), wanted + std::to_string(0750));
    EXPECT_EQ(owned(temp / "out/theirs/secret.txt"), wanted + std::to_string(0600));
}

// -t names a folder another user controls (theirs, and others may write in
// it): refused before anything is read or written. One that -t creates is
// never open to others, whatever the umask.
TEST_F(HostileInput, ADestinationAnotherUserControlsIsRefusedAndANewOneIsNeverOpenToOthers) {
    Put("work/a.txt.kve", "a");
    if (::geteuid() == 0) {
        const std::string theirs = temp / "theirs";
        fs::create_directories(theirs);
        ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(theirs.c_str(), 0777), 0);
        const TCliResult run = RunCli({"-t", theirs, "--passphrase-file", passFile, temp / "work"});
        EXPECT_EQ(run.Status, 2) << run.Err;
        EXPECT_TRUE(Shows(run, "the destination folder " + theirs + " belongs to another user and others may write in it"))
            << run.Err;
        EXPECT_TRUE(fs::is_empty(theirs));
    }
    const std::string created = temp / "new/out";
    const TCliResult run = RunCliWith({"-t", created, "--passphrase-file", passFile, temp / "work"}, [] { ::umask(0); });
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ModeOf(temp / "new"), 0755u);
    EXPECT_EQ(ModeOf(created), 0755u);
    EXPECT_EQ(ReadWholeFile(created + "/work/a.txt"), "a");
}

// A link named on the command line when the encrypted files are deleted:
// deleting the link would leave the encrypted file it points to, so it is
// refused with a message before anything is written (kept, it is decrypted).
TEST_F(HostileInput, ANamedLinkIsNotDecryptedWhenEncryptedFilesAreDeleted) {
    const std::string target = Put("private/theirs.kve", "behind the link", "theirs.txt");
    const std::string container = ReadWholeFile(target);
    fs::create_symlink(target, temp / "work/link.kve");
    const TCliResult run = RunCli({"--passphrase-file", passFile, temp / "work/link.kve"});
    EXPECT_EQ(run.Status, 1) << run.Err;
    EXPECT_TRUE(Shows(run, "it is a link to another file")) << run.Err;
    EXPECT_FALSE(Shows(run, "another file has taken its name")) << run.Err;
    EXPECT_EQ(Tree(), std::vector<std::string>{"link.kve"});
    EXPECT_EQ(ReadWholeFile(target), container);
}

}  // namespace
}  // namespace kv::test

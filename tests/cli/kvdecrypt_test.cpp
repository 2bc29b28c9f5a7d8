// kvdecrypt end to end: arguments, standard input, exit statuses (also
// kvdecrypt-cli.exe under Wine).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/cli/kvdecrypt_fixture.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

TEST_F(Kvdecrypt, HelpVersionAndUsageErrors) {
    const TCliResult help = RunCli({"--help"});
    EXPECT_EQ(help.Status, 0);
    // The usage line and the hint name the program as it is started (on
    // Windows kvdecrypt-cli, not the desktop program's name).
    EXPECT_NE(help.Out.find(std::string("Usage: ") + KV_CLI_NAME + " [OPTIONS] [--] PATH..."), std::string::npos);
    EXPECT_NE(help.Out.find("130 aborted"), std::string::npos);
    EXPECT_EQ(RunCli({"--lang", "es", "--help"}).Out.find(std::string("Uso: ") + KV_CLI_NAME + " [OPCIONES]"), 0u);
    EXPECT_EQ(RunCli({"--version"}).Out, "kvdecrypt 5.3.0\n");
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {{"--bogus", "x"}, "unknown option: --bogus"},
        {{}, "no file or folder given"},
        {{"-t"}, "option -t needs a value"},
        {{"--codepage", "abc", "x"}, "unknown code page: abc"},
        {{"--codepage", "99999", "--passphrase-file", passFile, temp / "work"}, "unknown code page: 99999"},
        {{"--lang", "fr", "x"}, "unknown language: fr"},
        {{"--test", "--info", "x"}, "--info cannot be combined"},
        {{temp / "work"}, "no passphrase: standard input is not a terminal"},
        {{"--test", "-t", temp / "missing", "--passphrase-file", passFile, temp / "work"}, "the destination folder does not exist"},
        {{"--passphrase-file", temp / "nofile", temp / "work"}, "cannot read the passphrase file"},
    };
    for (const Case& c : cases) {
        const TCliResult run = RunCli(c.arguments);
        EXPECT_EQ(run.Status, 2) << c.message;
        EXPECT_NE(run.Err.find(std::string(KV_CLI_NAME) + ": "), std::string::npos) << run.Err;
        EXPECT_NE(run.Err.find(c.message), std::string::npos) << run.Err;
        EXPECT_NE(run.Err.find(std::string("Try '") + KV_CLI_NAME + " --help'."), std::string::npos) << run.Err;
    }
}

TEST_F(Kvdecrypt, MissingPassphraseTouchesNothing) {
    Put("a.txt.kve", "a");
    EXPECT_EQ(RunCli({temp / "work"}).Status, 2);
    EXPECT_EQ(Tree(), std::vector<std::string>{"a.txt.kve"});
}

TEST_F(Kvdecrypt, DecryptsInPlaceDeletingSourcesOrKeepingThemWithKeep) {
    Put("a.txt.kve", "alpha");
    Put("sub/b.kve", "beta", "b original.txt");
    Put("plain.txt", "x");
    TCliResult run = RunCli({"-k", "-v", "--passphrase-file", passFile, temp / "work"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("Successfully decrypted 2 files."), std::string::npos);
    EXPECT_NE(run.Out.find("a.txt.kve -> " + (temp / Native("work/a.txt"))), std::string::npos) << run.Out;
    EXPECT_EQ(Tree(), (std::vector<std::string>{"a.txt", "a.txt.kve", "plain.txt", "sub/b original.txt", "sub/b.kve"}));
    fs::remove(temp / "work/a.txt");
    fs::remove(temp / "work/sub/b original.txt");
    run = RunCli({"-q", "--passphrase-file", "-", temp / "work"}, std::string(kTestPassphrase) + "\r\n");
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(ReadWholeFile(temp / "work/sub/b original.txt"), "beta");
    EXPECT_EQ(Tree(), (std::vector<std::string>{"a.txt", "plain.txt", "sub/b original.txt"}));
}

TEST_F(Kvdecrypt, DestinationFolderKeepsSourcesAndRecreatesTheTree) {
    Put("tree/x.kve", "x", "x.txt");
    Put("tree/.git/y.kve", "y", "y.txt");
    Put("tree/deep/z.txt.kve", "z");
    fs::create_directories(temp / "out");
    const TCliResult run = RunCli({"-t", temp / "out", "--passphrase-file", passFile, temp / "work/tree"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(Tree("out"), (std::vector<std::string>{"tree/deep/z.txt", "tree/x.txt"}));
    EXPECT_EQ(Tree().size(), 3u);
    EXPECT_EQ(RunCli({"--no-recurse", "-t", temp / "out", "--passphrase-file", passFile, temp / "work/tree"}).Status, 0);
    EXPECT_TRUE(fs::exists(temp / "out/tree - Copy/x.txt"));
    EXPECT_FALSE(fs::exists(temp / "out/tree - Copy/deep"));
}

TEST_F(Kvdecrypt, ExitStatusesOfFailuresAndEmptyRuns) {
    Put("good.txt.kve", "good");
    Put("bad.txt.kve", "bad", "", "another passphrase");
    TCliResult run = RunCli({"--passphrase-file", passFile, temp / "work"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("bad.txt.kve: The password specified is wrong, or the file is corrupted."), std::string::npos);
    EXPECT_EQ(Tree(), (std::vector<std::string>{"bad.txt.kve", "good.txt"}));

    Put("good.txt.kve", "newer good");
    run = RunCli({"--passphrase-file", passFile, temp / "work/good.txt.kve"});
    EXPECT_EQ(run.Status, 1);  // the output exists and nobody said --yes
    EXPECT_EQ(ReadWholeFile(temp / "work/good.txt"), "good");
    EXPECT_EQ(RunCli({"-y", "--passphrase-file", passFile, temp / "work/good.txt.kve"}).Status, 0);
    EXPECT_EQ(ReadWholeFile(temp / "work/good.txt"), "newer good");

    // No encrypted file among what exists, but a named path is missing: a failure.
    run = RunCli({"--passphrase-file", passFile, temp / "work/good.txt", temp / "nothing-here"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("not found: " + (temp / "nothing-here")), std::string::npos);
    EXPECT_EQ(RunCli({"--passphrase-file", passFile, temp / "work/good.txt"}).Status, 3);
}

// Paths after "--" are paths, even one that reads like the destination
// option; run from the folder that holds them.
TEST_F(Kvdecrypt, PathNamedLikeAnOptionAfterDoubleDashIsAPath) {
    Put("-t/inside.txt.kve", "inside");
    Put("x.txt.kve", "x");
    fs::create_directories(temp / "work/out");
    const fs::path before = fs::current_path();
    fs::current_path(temp / "work");
    const TCliResult run = RunCli({"-k", "--passphrase-file", passFile, "--", "-t", "out", "x.txt.kve"});
    fs::current_path(before);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(Tree(), (std::vector<std::string>{"-t/inside.txt", "-t/inside.txt.kve", "x.txt", "x.txt.kve"}));
}

// A path too long for the system ends in a message naming it and an exit
// status, never in an abort.
TEST_F(Kvdecrypt, OverlongPathsEndInAMessage) {
    struct TCase {
        std::string path;
        int status;
        std::string message;
    };
    const std::string relative(10000, 'a');
    const std::string absolute = "/" + std::string(10300, 'a');
    const TCase cases[] = {
        {relative, 1, std::string(KV_CLI_NAME) + ": " + relative + ": "},
        {absolute, 1, std::string(KV_CLI_NAME) + ": " + absolute + ": Buffer too small: ExpandPath\n"},
    };
    for (const TCase& c : cases) {
        const TCliResult run = RunCli({"--passphrase-file", passFile, c.path});
        EXPECT_EQ(run.Status, c.status) << run.Err.substr(0, 200);
        EXPECT_NE(run.Err.find(c.message), std::string::npos) << run.Err.substr(0, 200);
    }
}

TEST_F(Kvdecrypt, RefusedStoredNameIsReportedAndNothingIsWritten) {
    Put("evil.kve", "payload", "../escaped.txt");
    const TCliResult run = RunCli({"--passphrase-file", passFile, temp / "work"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("evil.kve' was not decrypted: the name stored in it is not a plain file name."), std::string::npos);
    EXPECT_EQ(Tree(), std::vector<std::string>{"evil.kve"});
    EXPECT_FALSE(fs::exists(temp / "escaped.txt"));
}

TEST_F(Kvdecrypt, TestAndInfoChangeNothing) {
    Put("a.txt.kve", "alpha");
    Put("bad.kve", "x", "", "wrong one");
    TCliResult run = RunCli({"--test", "--passphrase-file", passFile, temp / "work/a.txt.kve"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("Successfully verified 1 files."), std::string::npos);
    EXPECT_EQ(RunCli({"--test", "--passphrase-file", passFile, temp / "work"}).Status, 1);
    EXPECT_EQ(Tree(), (std::vector<std::string>{"a.txt.kve", "bad.kve"}));

    run = RunCli({"--info", temp / "work/a.txt.kve"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, temp / Native("work/a.txt.kve") +
                           "\n  format version: 5.3\n  algorithms: Blowfish\n  compression: zlib\n"
                           "  name stored: no\n  content length: 5\n");
    WriteWholeFile(temp / "work/junk.kve", "not a container");
    run = RunCli({"--info", temp / "work/junk.kve"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("junk.kve: not a valid container header"), std::string::npos);
}

TEST_F(Kvdecrypt, SelfTestPasses) {
    const TCliResult run = RunCli({"--self-test"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_NE(run.Out.find("Gost       passed"), std::string::npos);
}

TEST_F(Kvdecrypt, CompatibilitySwitchAndCodePages) {
    // "contraseña" as the Windows program hashed it: Windows-1252 bytes.
    const std::string ansi = "contrase\xF1" "a";
    Put("cp.kve", "content", "caf\xE9.txt", ansi);
    TCliResult run = RunCli({"--codepage", "raw", "/QORTAXLUPN:contraseña", temp / "work"});
    EXPECT_EQ(run.Status, 2);  // the switch only counts in first position
    run = RunCli({"/QORTAXLUPN:contraseña", "--codepage", "raw", temp / "work"});
    EXPECT_EQ(run.Status, 1);  // UTF-8 bytes hashed as they are: the wrong key
    EXPECT_NE(run.Err.find("other users"), std::string::npos);
    run = RunCli({"/QORTAXLUPN:contraseña", temp / "work"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    // The stored name in this system's file-name encoding: UTF-8 here, the
    // ANSI code page (1252 under the test's Windows) on Windows.
#ifdef _WIN32
    EXPECT_EQ(ReadWholeFile(temp / "work/caf\xE9.txt"), "content");
#else
    EXPECT_EQ(ReadWholeFile(temp / "work/café.txt"), "content");
#endif
    // Five characters after the colon: not the switch, just a path that does not exist.
    EXPECT_EQ(RunCli({"/QORTAXLUPN:short", "--passphrase-file", passFile, temp / "nothing"}).Status, 1);
}

}  // namespace
}  // namespace kv::test

// kvdecrypt end to end: arguments, standard input, exit statuses (also
// kvdecrypt-cli.exe under Wine).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "tests/cli/kvdecrypt_fixture.h"

#ifdef _WIN32
#include <windows.h>
#endif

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
    // The passphrase switch is visible to others: the help says so and where to turn.
    EXPECT_NE(help.Out.find("other\nusers in the process list"), std::string::npos) << help.Out;
    EXPECT_NE(help.Out.find("use\n--passphrase-fd or --passphrase-file"), std::string::npos) << help.Out;
    EXPECT_EQ(RunCli({"--lang", "es", "--help"}).Out.find(std::string("Uso: ") + KV_CLI_NAME + " [OPCIONES]"), 0u);
    EXPECT_EQ(RunCli({"--version"}).Out, "kvdecrypt 5.3.0\n");
    EXPECT_EQ(RunCli({"-V"}).Out, "kvdecrypt 5.3.0\n");
    EXPECT_EQ(RunCli({"--lang=es", "--help"}).Out.find("Uso: kvdecrypt"), 0u);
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
        {{"--test", "--info", "x"}, "--info cannot be combined with --test"},
        {{"-q", "-v", "x"}, "--quiet cannot be combined with --verbose"},
        {{"-qv", "x"}, "--quiet cannot be combined with --verbose"},
        {{"--json", "--self-test"}, "--json cannot be combined with --self-test"},
        {{"--passphrase-fd", "0", "--passphrase-file", "p", "x"}, "--passphrase-fd cannot be combined with --passphrase-file"},
        {{"--keep=yes", "x"}, "option --keep takes no value"},
        {{"-kz", "x"}, "unknown option: -z"},
        {{"--target-directory"}, "option --target-directory needs a value"},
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

// Options as other programs take them: short ones bundled, a value attached
// to its short option or after '=' of its long one.
TEST_F(Kvdecrypt, OptionsBundledOrWithAttachedValues) {
    Put("a.txt.kve", "alpha");
    const std::vector<std::vector<std::string>> forms = {
        {"-kq", "-t", temp / "out1", "--passphrase-file", passFile},
        {"-q", "-t" + (temp / "out2"), "--passphrase-file=" + passFile},
        {"-qt", temp / "out3", "--passphrase-file", passFile},
        {"-q", "--target-directory", temp / "out4", "--passphrase-file", passFile},
        {"-q", "--target-directory=" + (temp / "out5"), "--passphrase-file", passFile},
    };
    int n = 0;
    for (std::vector<std::string> arguments : forms) {
        ++n;
        SCOPED_TRACE(arguments[1]);
        arguments.push_back(temp / "work/a.txt.kve");
        const TCliResult run = RunCli(arguments);
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Out, "");  // -q held
        EXPECT_EQ(ReadWholeFile(temp / ("out" + std::to_string(n) + "/a.txt")), "alpha");
    }
    EXPECT_EQ(Tree(), std::vector<std::string>{"a.txt.kve"});
}

// The closing lines count in the right form, in both languages.
TEST_F(Kvdecrypt, SummaryLinesUseTheSingularForOneFile) {
    struct Case {
        int good;
        int bad;
        std::vector<std::string> options;
        const char* out;
        const char* err;
    };
    const Case cases[] = {
        {1, 0, {}, "Successfully decrypted 1 file.\n", ""},
        {2, 0, {}, "Successfully decrypted 2 files.\n", ""},
        {1, 0, {"--lang", "es"}, "Se ha desencriptado 1 archivo correctamente.\n", ""},
        {2, 0, {"--lang", "es"}, "Se han desencriptado 2 archivos correctamente.\n", ""},
        {1, 1, {}, "Successfully decrypted 1 file.\n", ": 1 file was not decrypted.\n"},
        {1, 2, {"--lang", "es"}, "Se ha desencriptado 1 archivo correctamente.\n", ": 2 archivos no se desencriptaron.\n"},
        {1, 1, {"--test"}, "Successfully verified 1 file.\n", ": 1 file could not be verified.\n"},
        {2, 2, {"--test"}, "Successfully verified 2 files.\n", ": 2 files could not be verified.\n"},
        {1, 1, {"--test", "--lang", "es"}, "Se ha verificado 1 archivo correctamente.\n", ": 1 archivo no se pudo verificar.\n"},
    };
    for (const Case& c : cases) {
        fs::remove_all(temp / "work");
        for (int i = 0; i < c.good; ++i) Put("good" + std::to_string(i) + ".txt.kve", "g");
        for (int i = 0; i < c.bad; ++i) Put("bad" + std::to_string(i) + ".txt.kve", "b", "", "another passphrase");
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {"--passphrase-file", passFile, temp / "work"});
        const TCliResult run = RunCli(arguments);
        SCOPED_TRACE(c.out);
        EXPECT_EQ(run.Status, c.bad > 0 ? 1 : 0) << run.Err;
        EXPECT_EQ(run.Out, c.out);
        const std::string tail = run.Err.substr(run.Err.size() - std::min(run.Err.size(), std::strlen(c.err)));
        EXPECT_EQ(tail, c.err) << run.Err;
        if (*c.err) {
            EXPECT_NE(run.Err.find(std::string(KV_CLI_NAME) + c.err), std::string::npos) << run.Err;
        }
    }
}

// A file named on the command line that is a container under another name
// is not passed over in silence: it is a failure that says why. In a
// folder, such a file stays unseen, as any other file.
TEST_F(Kvdecrypt, ANamedContainerWithoutTheExtensionIsToldWhyItIsNotDecrypted) {
    const std::string renamed = Put("renamed.bin", "hidden");
    WriteWholeFile(temp / "work/plain.txt", "not a container");
    TCliResult run = RunCli({"--passphrase-file", passFile, renamed});
    EXPECT_EQ(run.Status, 1) << run.Err;
    EXPECT_NE(run.Err.find(renamed + " was passed over: it is an encrypted file, but its name does not end in \".kve\""),
              std::string::npos)
        << run.Err;
    run = RunCli({"--passphrase-file", passFile, temp / "work/plain.txt"});
    EXPECT_EQ(run.Status, 3) << run.Err;
    EXPECT_EQ(RunCli({"--passphrase-file", passFile, temp / "work"}).Status, 3);
    EXPECT_EQ(Tree(), (std::vector<std::string>{"plain.txt", "renamed.bin"}));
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

// A second run into the same destination merges into the folder the first
// made (no "tree - Copy"): an output there is not replaced unasked.
TEST_F(Kvdecrypt, DestinationFolderKeepsSourcesAndRecreatesTheTree) {
    Put("tree/x.kve", "x", "x.txt");
    Put("tree/.git/y.kve", "y", "y.txt");
    Put("tree/deep/z.txt.kve", "z");
    fs::create_directories(temp / "out");
    const TCliResult run = RunCli({"-t", temp / "out", "--passphrase-file", passFile, temp / "work/tree"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(Tree("out"), (std::vector<std::string>{"tree/deep/z.txt", "tree/x.txt"}));
    EXPECT_EQ(Tree().size(), 3u);
    Put("tree/new.txt.kve", "new");
    const TCliResult again = RunCli({"--no-recurse", "-t", temp / "out", "--passphrase-file", passFile, temp / "work/tree"});
    EXPECT_EQ(again.Status, 1);  // x.txt exists, and nobody said --yes
    EXPECT_NE(again.Err.find("x.txt: The file already exists."), std::string::npos) << again.Err;
    EXPECT_EQ(Tree("out"), (std::vector<std::string>{"tree/deep/z.txt", "tree/new.txt", "tree/x.txt"}));
}

TEST_F(Kvdecrypt, ExitStatusesOfFailuresAndEmptyRuns) {
    Put("good.txt.kve", "good");
    Put("bad.txt.kve", "bad", "", "another passphrase");
    TCliResult run = RunCli({"--passphrase-file", passFile, temp / "work"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("bad.txt.kve: The passphrase is wrong, or the file is damaged."), std::string::npos);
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
    EXPECT_NE(run.Out.find("Successfully verified 1 file."), std::string::npos);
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

#ifdef _WIN32
// kvdecrypt.exe reads its arguments in UTF-16. One that the ANSI code page
// (1252 here) cannot hold exactly is refused by name, and nothing is done at
// all: its look-alike is another file ("\u0101.kve" would be "a.kve", and a
// full-width '\' climbs out of a folder that does not exist to "a.kve" too),
// and a refused "-t" folder would leave the items without their destination.
TEST_F(Kvdecrypt, ArgumentsWithoutAnExactAnsiFormAreRefusedByNameAndTouchNothing) {
    Put("a.kve", "the look-alike");
    const std::string work = temp / "work\\";
    const std::wstring wideWork(work.begin(), work.end());
    const std::wstring wideLookAlike = wideWork + L"a.kve";
    TContainerPlan plan;
    plan.Content = "macron";
    WriteWholeFile(wideWork + L"\u0101.kve", EncodeContainer(plan));
    const std::wstring passphrase(passFile.begin(), passFile.end());
    const struct {
        std::vector<std::wstring> Arguments;
        std::string Refused;  // UTF-8, as the message names it
    } cases[] = {
        {{L"--passphrase-file", passphrase, wideWork + L"\u0101.kve"}, work + "\xC4\x81.kve"},
        {{L"--passphrase-file", passphrase, wideWork + L"none\uFF3C..\uFF3Ca.kve"},
         work + "none\xEF\xBC\xBC..\xEF\xBC\xBC" "a.kve"},
        {{L"--passphrase-file", passphrase, L"-t", wideWork + L"out\uFF1A", wideLookAlike}, work + "out\xEF\xBC\x9A"},
    };
    for (const auto& c : cases) {
        const TCliResult run = RunCliWide(c.Arguments);
        EXPECT_EQ(run.Status, 2) << run.Err;
        EXPECT_NE(run.Err.find("'" + c.Refused + "'"), std::string::npos) << run.Err;
        EXPECT_NE(run.Err.find("code page (1252)"), std::string::npos) << run.Err;
        EXPECT_NE(GetFileAttributesA((work + "a.kve").c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(GetFileAttributesA((work + "a").c_str()), INVALID_FILE_ATTRIBUTES) << "the look-alike was decrypted";
    }
    // The switch is no path: a passphrase the code page lacks is refused as
    // a passphrase, without being shown.
    const TCliResult run = RunCliWide({L"/QORTAXLUPN:\u0101bcdefg", wideLookAlike});
    EXPECT_EQ(run.Status, 2) << run.Err;
    EXPECT_NE(run.Err.find("passphrase has a character"), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find("bcdefg"), std::string::npos) << run.Err;
}

// A walk lists names in UTF-16 too: one that the code page cannot hold is
// reported (with '?' where its characters have no form) and nothing is done
// with it; its look-alike beside it is decrypted once, as itself.
TEST_F(Kvdecrypt, AWalkReportsANameWithoutAnExactAnsiFormAndTakesNotItsLookAlike) {
    Put("walk/a.kve", "the look-alike");
    const std::string walk = temp / "work\\walk";
    TContainerPlan plan;
    plan.Content = "macron";
    WriteWholeFile(std::wstring(walk.begin(), walk.end()) + L"\\\u0101.kve", EncodeContainer(plan));
    const TCliResult run = RunCli({"--passphrase-file", passFile, "-k", walk});
    EXPECT_EQ(run.Status, 1) << run.Err;
    EXPECT_NE(run.Err.find("?.kve"), std::string::npos) << run.Err;
    EXPECT_EQ(ReadWholeFile(walk + "\\a"), "the look-alike");
    EXPECT_NE(GetFileAttributesW((std::wstring(walk.begin(), walk.end()) + L"\\\u0101.kve").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW((std::wstring(walk.begin(), walk.end()) + L"\\\u0101").c_str()), INVALID_FILE_ATTRIBUTES);
}
#endif

}  // namespace
}  // namespace kv::test

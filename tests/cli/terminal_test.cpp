// kvdecrypt on a terminal: the passphrase prompt without echo, the questions,
// Ctrl-C (POSIX pseudo-terminals).
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include "tests/cli/kvdecrypt_fixture.h"

namespace kv::test {
namespace {

TEST_F(Kvdecrypt, TerminalPromptsForThePassphraseAndAgainAfterAWrongOne) {
    Put("t.txt.kve", "typed");
    const TCliResult run = RunCliOnTerminal({temp / "work"}, {{"Passphrase: ", "xyzzy-typed"},
                                                              {"Choose ", "r"},
                                                              {"Passphrase: ", kTestPassphrase}});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err.find("xyzzy"), std::string::npos);  // never echoed
    EXPECT_NE(run.Err.find("Reenter the passphrase [r]"), std::string::npos);
    EXPECT_NE(run.Err.find("Successfully decrypted 1 file."), std::string::npos);
    EXPECT_EQ(Tree(), std::vector<std::string>{"t.txt"});
}

// Every question answers with the same keys, and each has an answer for
// every later file too (its key in upper case): one answer, no more questions.
TEST_F(Kvdecrypt, TerminalQuestionsShareOneKeySchemeWithAnAllAnswerEach) {
    struct Case {
        const char* what;
        bool wrongPassphrase;  // else the outputs exist already
        const char* answer;
        const char* choices;
        int status;
        std::vector<std::string> tree;
    };
    const Case cases[] = {
        {"skip all after a wrong passphrase", true, "S",
         "Reenter the passphrase [r] / Skip [s] / Skip all [S] / Abort [a]", 1, {"a.kve", "b.kve"}},
        {"abort at a wrong passphrase", true, "a", "Abort [a]", 130, {"a.kve", "b.kve"}},
        {"no to all at an existing output", false, "N",
         "Yes [y] / Yes to all [Y] / No [n] / No to all [N] / Abort [a]", 1, {"a.kve", "a.txt", "b.kve", "b.txt"}},
        {"yes to all at an existing output", false, "Y", "Yes to all [Y]", 0, {"a.kve", "a.txt", "b.kve", "b.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(temp / "work");
        const std::string passphrase = c.wrongPassphrase ? "another passphrase" : kTestPassphrase;
        Put("a.kve", "new a", "a.txt", passphrase);
        Put("b.kve", "new b", "b.txt", passphrase);
        if (!c.wrongPassphrase) {
            WriteWholeFile(temp / "work/a.txt", "old a");
            WriteWholeFile(temp / "work/b.txt", "old b");
        }
        const TCliResult run = RunCliOnTerminal({"-k", "--passphrase-file", passFile, temp / "work"}, {{"Choose ", c.answer}});
        EXPECT_EQ(run.Status, c.status) << run.Err;
        EXPECT_NE(run.Err.find(c.choices), std::string::npos) << run.Err;
        std::size_t questions = 0;
        for (std::size_t at = run.Err.find("Choose "); at != std::string::npos; at = run.Err.find("Choose ", at + 1)) ++questions;
        EXPECT_EQ(questions, 1u) << run.Err;
        EXPECT_EQ(Tree(), c.tree);
        if (!c.wrongPassphrase) {
            EXPECT_EQ(ReadWholeFile(temp / "work/b.txt"), c.status == 0 ? "new b" : "old b");
        }
    }
}

// --progress draws the line also where standard error is no terminal, one
// line at a time (for a log), with the files done of all; --test verifies.
TEST_F(Kvdecrypt, ProgressIsForcedIntoALogAndSaysVerifyingUnderTest) {
    Put("a.txt.kve", "a");
    Put("b.txt.kve", "b");
    TCliResult run = RunCli({"--progress", "--test", "--passphrase-file", passFile, temp / "work"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Err.find("Verifying  0% Done  0/2 files  "), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find('\r'), std::string::npos) << run.Err;
    run = RunCli({"--progress", "-k", "--passphrase-file", passFile, temp / "work"});
    EXPECT_NE(run.Err.find("Decrypting  0% Done  0/2 files  "), std::string::npos) << run.Err;
    run = RunCli({"-k", "-y", "--passphrase-file", passFile, temp / "work"});
    EXPECT_EQ(run.Err.find("Decrypting"), std::string::npos) << run.Err;  // without --progress, nothing of it in a log
    // On a terminal, the line is drawn in place.
    run = RunCliOnTerminal({"--test", "--passphrase-file", passFile, temp / "work"}, {});
    EXPECT_NE(run.Err.find("\r\033[KVerifying"), std::string::npos) << run.Err;
}

// Whether the terminal of process `pid` echoes typing.
bool Echoes(int pid) {
    const int terminal = ::open(("/proc/" + std::to_string(pid) + "/fd/0").c_str(), O_RDWR | O_NOCTTY);
    termios modes {};
    const bool known = terminal >= 0 && ::tcgetattr(terminal, &modes) == 0;
    if (terminal >= 0) ::close(terminal);
    return !known || (modes.c_lflag & ECHO) != 0;
}

// A passphrase file or descriptor that is the terminal is typed into: the
// prompt shows, the typing does not, and echo comes back afterwards, also
// when Ctrl-C ends the question.
TEST_F(Kvdecrypt, APassphraseSourceThatIsTheTerminalIsReadWithoutEcho) {
    Put("t.txt.kve", "typed");
    const std::vector<std::vector<std::string>> sources = {{"--passphrase-fd", "0"}, {"--passphrase-file", "-"}};
    for (const auto& source : sources) {
        SCOPED_TRACE(source[0]);
        std::vector<std::string> arguments = source;
        arguments.insert(arguments.end(), {"-k", "-y", temp / "work"});
        bool echoedWhileAsked = true;
        TCliResult run = RunCliOnTerminal(arguments, {{"Passphrase: ", kTestPassphrase}}, [&](int pid, const std::string& shown) {
            if (shown.find("Passphrase: ") != std::string::npos && echoedWhileAsked) echoedWhileAsked = Echoes(pid);
        });
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_FALSE(echoedWhileAsked);
        EXPECT_EQ(run.Err.find(kTestPassphrase), std::string::npos) << run.Err;
        EXPECT_TRUE(run.EchoAtEnd);
        EXPECT_EQ(ReadWholeFile(temp / "work/t.txt"), "typed");

        bool sent = false;
        run = RunCliOnTerminal(arguments, {}, [&](int pid, const std::string& shown) {
            if (!sent && shown.find("Passphrase: ") != std::string::npos) sent = ::kill(pid, SIGINT) == 0;
        });
        ASSERT_TRUE(sent) << run.Err;
        EXPECT_EQ(run.Status, 130) << run.Err;
        EXPECT_TRUE(run.EchoAtEnd);
    }
}

TEST_F(Kvdecrypt, CtrlCCleansUpTheFileInWorkAndKeepsItsSource) {
    Put("big.kve", SampleContent(8 * 1000 * 1000, 7), "big.txt");
    bool sent = false;
    const TCliResult run = RunCliOnTerminal({temp / "work"}, {{"Passphrase: ", kTestPassphrase}},
                                            [&](int pid, const std::string& shown) {
                                                if (!sent && shown.find("% ") != std::string::npos) {
                                                    ::kill(pid, SIGINT);
                                                    sent = true;
                                                }
                                            });
    ASSERT_TRUE(sent) << run.Err;
    EXPECT_EQ(run.Status, 130) << run.Err;
    EXPECT_EQ(Tree(), std::vector<std::string>{"big.kve"});
}

}  // namespace
}  // namespace kv::test

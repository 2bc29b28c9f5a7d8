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
    EXPECT_NE(run.Err.find("Reenter Key [r]"), std::string::npos);
    EXPECT_NE(run.Err.find("Successfully decrypted 1 files."), std::string::npos);
    EXPECT_EQ(Tree(), std::vector<std::string>{"t.txt"});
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

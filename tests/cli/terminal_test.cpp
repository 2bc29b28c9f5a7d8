// kvdecrypt on a terminal: the passphrase prompt without echo, the questions,
// Ctrl-C (POSIX pseudo-terminals).
#include <signal.h>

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

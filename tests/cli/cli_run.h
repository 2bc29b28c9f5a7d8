#pragma once
// Runs kvdecrypt as a user does: a child process with arguments and standard
// input (pipes), or on a pseudo-terminal where prompts matter.
#include <functional>
#include <string>
#include <vector>

namespace kv::test {

struct TCliResult {
    int Status = -1;
    std::string Out;
    std::string Err;  // on a pseudo-terminal: everything the terminal showed
};

// Standard input from `input`, standard output and error captured apart.
TCliResult RunCli(const std::vector<std::string>& arguments, const std::string& input = "");

// On a pseudo-terminal (standard input, output and error). Each time the
// terminal output so far ends with one of the `prompts` in order, the paired
// answer is typed. `onStarted` gets the child's process id.
struct TPromptAnswer {
    std::string Prompt;
    std::string Answer;
};
TCliResult RunCliOnTerminal(const std::vector<std::string>& arguments, const std::vector<TPromptAnswer>& script,
                            const std::function<void(int pid, const std::string& shown)>& onOutput = nullptr);

}  // namespace kv::test

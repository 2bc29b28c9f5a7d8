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
    bool EchoAtEnd = true;  // on a pseudo-terminal: whether it echoed typing once the program had ended
};

// Standard input from `input`, standard output and error captured apart.
TCliResult RunCli(const std::vector<std::string>& arguments, const std::string& input = "");

#ifdef _WIN32
// The same with UTF-16 arguments (CreateProcessW): names that the ANSI code
// page cannot hold. RunCli's arguments are ANSI.
TCliResult RunCliWide(const std::vector<std::wstring>& arguments, const std::string& input = "");
#endif

#ifndef _WIN32
// The same, with `inChild` run in the child just before the program starts
// (to change what it inherits: its user, its standard output).
TCliResult RunCliWith(const std::vector<std::string>& arguments, const std::function<void()>& inChild,
                      const std::string& input = "");
#endif

// On a pseudo-terminal (standard input, output and error). Each time the
// terminal output so far ends with one of the `prompts` in order, the paired
// answer is typed. `onOutput` gets the child's process id and what the
// terminal showed so far. A program that shows nothing for a minute is
// killed, so that a prompt that never comes fails the test instead of
// hanging it.
struct TPromptAnswer {
    std::string Prompt;
    std::string Answer;
};
TCliResult RunCliOnTerminal(const std::vector<std::string>& arguments, const std::vector<TPromptAnswer>& script,
                            const std::function<void(int pid, const std::string& shown)>& onOutput = nullptr);

}  // namespace kv::test

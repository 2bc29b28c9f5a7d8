/*
 * Forks a child that execs the program and collects what it prints and how it ends. RunCliWith,
 * which RunCli calls, uses three pipes: the input is written and its pipe closed, then output and
 * error are read together until both end, and only then is the child reaped. RunCliOnTerminal uses
 * one pseudo-terminal, so both streams arrive mixed in Err while scripted answers are typed.
 */
#include "tests/cli/cli_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>

namespace kv::test {

namespace {

constexpr int kSilenceLimitMs = 60 * 1000;

// Never returns, so the child cannot run on into the test's own code. If execv fails, _exit gives
// 127 without flushing stdio buffers copied from the parent.
[[noreturn]] void Exec(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    std::string program = KV_CLI_PROGRAM;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

int Wait(int pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A fatal signal becomes 128 plus its number: SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

TCliResult RunCli(const std::vector<std::string>& arguments, const std::string& input) {
    return RunCliWith(arguments, nullptr, input);
}

TCliResult RunCliWith(const std::vector<std::string>& arguments, const std::function<void()>& inChild,
                      const std::string& input) {
    int in[2], out[2], err[2];
    if (::pipe(in) || ::pipe(out) || ::pipe(err)) throw std::runtime_error("pipe");
    const int pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        // Had the child kept in[1], its standard input would never reach an end.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
        if (inChild) inChild();
        Exec(arguments);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    ::signal(SIGPIPE, SIG_IGN);
    // With SIGPIPE ignored, a child that ends without reading makes this write fail instead of
    // killing the test process.
    if (!input.empty()) (void)!::write(in[1], input.data(), input.size());
    ::close(in[1]);
    TCliResult result;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    while (open > 0) {
        ::poll(fds, 2, -1);
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got <= 0) {
                ::close(fds[i].fd);
                // poll passes over negative descriptors, so the ended stream drops out while the
                // other is still read.
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? result.Out : result.Err).append(buffer, static_cast<std::size_t>(got));
            }
        }
    }
    result.Status = Wait(pid);
    return result;
}

TCliResult RunCliOnTerminal(const std::vector<std::string>& arguments, const std::vector<TPromptAnswer>& script,
                            const std::function<void(int, const std::string&)>& onOutput) {
    int master = -1;
    const int pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0) throw std::runtime_error("forkpty");
    if (pid == 0) Exec(arguments);
    TCliResult result;
    std::size_t next = 0;
    std::size_t answeredUpTo = 0;
    for (;;) {
        pollfd ready = {master, POLLIN, 0};
        // After the kill the loop goes round once more: the read then meets the closed terminal
        // and ends it.
        if (::poll(&ready, 1, kSilenceLimitMs) == 0) {
            ::kill(pid, SIGKILL);
            continue;
        }
        char buffer[4096];
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got <= 0) break;  // EIO once the child has gone
        result.Err.append(buffer, static_cast<std::size_t>(got));
        if (onOutput) onOutput(pid, result.Err);
        while (next < script.size()) {
            // Searching everything since the last answered prompt finds one split over two reads,
            // and lets the script name the same prompt twice.
            const std::size_t at = result.Err.find(script[next].Prompt, answeredUpTo);
            if (at == std::string::npos) break;
            answeredUpTo = at + script[next].Prompt.size();
            const std::string typed = script[next].Answer + "\n";
            (void)!::write(master, typed.data(), typed.size());
            ++next;
        }
    }
    result.Status = Wait(pid);
    // The terminal's modes outlive the program while this side stays open.
    termios modes {};
    if (::tcgetattr(master, &modes) == 0) result.EchoAtEnd = (modes.c_lflag & ECHO) != 0;
    ::close(master);
    return result;
}

}  // namespace kv::test

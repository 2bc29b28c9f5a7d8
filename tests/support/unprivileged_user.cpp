/*
 * Runs a check in a forked child that has given up root, and brings its text back through a pipe.
 * The parent reads to the end of the pipe before it waits, so a long text cannot leave the child
 * stuck in write while the parent waits for it.
 */
#ifndef _WIN32
#include "tests/support/unprivileged_user.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kv::test {

bool CanBecomeAnotherUser() { return ::geteuid() == 0; }

std::string AsUnprivilegedUser(const std::function<std::string()>& check) {
    int report[2];
    if (::pipe(report) != 0) return "no pipe to the child";
    const pid_t pid = ::fork();
    if (pid < 0) return "no child process";
    if (pid == 0) {
        ::close(report[0]);
        std::string said;
        // The user must change last: once root is given up, the groups can no longer be changed.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedId) != 0 || ::setuid(kUnprivilegedId) != 0)
            said = "the child could not become user and group " + std::to_string(kUnprivilegedId);
        else
            said = check();
        (void)!::write(report[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(report[1]);
    std::string said;
    char buffer[4096];
    for (ssize_t got; (got = ::read(report[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(got));
    ::close(report[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A crash or signal in the check lands here, with whatever text arrived before it.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child did not finish: " + said;
    return said;
}

}  // namespace kv::test
#endif

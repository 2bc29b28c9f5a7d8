#pragma once
// Checks made as an unprivileged user, for rules that root passes by (such as
// giving a file a group one is not a member of): a child process that becomes
// user and group 65534 ("nobody") with no other groups. POSIX only.
#include <functional>
#include <string>

namespace kv::test {

constexpr unsigned kUnprivilegedId = 65534;

// True when this process may become another user (it runs as root).
bool CanBecomeAnotherUser();

// Runs `check` in the child and returns what it returned: empty when all was
// as expected, otherwise what was not. A child that could not change user or
// that did not finish says so instead.
std::string AsUnprivilegedUser(const std::function<std::string()>& check);

}  // namespace kv::test

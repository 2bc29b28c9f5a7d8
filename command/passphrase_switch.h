#pragma once
// The switch that carries the passphrase on the command line, and the rule
// that accepts it: the first parameter starts with it (case-sensitive), has a
// colon, and at least 6 characters follow the first colon. The passphrase is
// everything after that colon (colons included). A parameter that fails the
// rule is an ordinary path.
#include <cstddef>
#include <string>
#include <string_view>

namespace kv {

constexpr const char* kPassphraseSwitch = "/QORTAXLUPN";
constexpr std::size_t kSwitchMinimumPassphrase = 6;

// Takes a view, so that checking a command-line argument makes no copy of it.
bool IsPassphraseSwitch(std::string_view parameter);
// The passphrase of a parameter that IsPassphraseSwitch accepted.
std::string SwitchPassphrase(const std::string& parameter);

}  // namespace kv

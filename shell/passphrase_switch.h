#pragma once
// The switch that carries the passphrase on the command line, and the rule
// that accepts it: the first parameter starts with it (case-sensitive), has a
// colon, and at least 6 characters follow the first colon. The passphrase is
// everything after that colon (colons included). A parameter that fails the
// rule is an ordinary path.
#include <cstddef>
#include <string>

namespace kv {

constexpr const char* kPassphraseSwitch = "/QORTAXLUPN";
constexpr std::size_t kSwitchMinimumPassphrase = 6;

bool IsPassphraseSwitch(const std::string& parameter);
// The passphrase of a parameter that IsPassphraseSwitch accepted.
std::string SwitchPassphrase(const std::string& parameter);

}  // namespace kv

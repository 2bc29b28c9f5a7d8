/*
 * Tests a parameter against the switch rule and cuts the passphrase out.
 */
#include "command/passphrase_switch.h"

namespace kv {

bool IsPassphraseSwitch(std::string_view parameter) {
    const std::string_view prefix = kPassphraseSwitch;
    if (parameter.substr(0, prefix.size()) != prefix) return false;
    const std::size_t colon = parameter.find(':');
    // With the colon at index 11, a parameter of 18 characters leaves 6, just enough.
    return colon != std::string_view::npos && parameter.size() - colon - 1 >= kSwitchMinimumPassphrase;
}

std::string SwitchPassphrase(const std::string& parameter) { return parameter.substr(parameter.find(':') + 1); }

}  // namespace kv

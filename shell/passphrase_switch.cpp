/*
 * Recognises the passphrase switch by its prefix, colon and length, and cuts the passphrase out.
 */
#include "shell/passphrase_switch.h"

namespace kv {

bool IsPassphraseSwitch(const std::string& parameter) {
    if (parameter.compare(0, std::string(kPassphraseSwitch).size(), kPassphraseSwitch) != 0) return false;
    const std::size_t colon = parameter.find(':');
    // "/QORTAXLUPN:abc:de" passes: six characters follow the first colon, the second colon among
    // them.
    return colon != std::string::npos && parameter.size() - colon - 1 >= kSwitchMinimumPassphrase;
}

// Without a colon, npos + 1 wraps to 0 and the whole parameter would come back.
std::string SwitchPassphrase(const std::string& parameter) { return parameter.substr(parameter.find(':') + 1); }

}  // namespace kv

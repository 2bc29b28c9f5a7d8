// Command-line parsing: the input is the argument list, NUL-separated. Any
// list parses or is refused with a usage error, and the switch's passphrase
// is taken from the first argument only.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "command/passphrase_switch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            arguments.emplace_back();
        else
            arguments.back() += static_cast<char>(data[i]);
    }
    try {
        const kv::cli::TCliOptions options = kv::cli::ParseArguments(arguments);
        if (options.SwitchPassphrase && !kv::IsPassphraseSwitch(arguments[0])) std::abort();
        if (options.Quiet && options.Verbose) std::abort();
    } catch (const kv::cli::CUsageError& error) {
        if (error.Text.empty()) std::abort();
    }
    return 0;
}

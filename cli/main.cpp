// kvdecrypt: decrypts ".kve" containers from a terminal or a script.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/abort_signal.h"
#include "cli/cli_options.h"
#include "cli/console_io.h"
#include "cli/decrypt_run.h"
#include "cli/exit_status.h"
#include "cli/secret_text.h"
#include "cli/self_test.h"
#include "shell/ui_text.h"

namespace {

const char kVersion[] = "kvdecrypt 5.3.0";

// --lang is applied before anything else is parsed, so that even a usage
// error speaks the language asked for.
kv::TLanguage ChosenLanguage(const std::vector<std::string>& arguments) {
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == "--") break;
        if (arguments[i] == "--lang" && arguments[i + 1] == "es") return kv::TLanguage::Spanish;
        if (arguments[i] == "--lang" && arguments[i + 1] == "en") return kv::TLanguage::English;
    }
    return kv::cli::LanguageFromEnvironment();
}

int Run(std::vector<std::string>& arguments) {
    using namespace kv::cli;
    kv::SetUiLanguage(ChosenLanguage(arguments));
    TCliOptions options;
    try {
        options = ParseArguments(arguments);
    } catch (const CUsageError& error) {
        std::fprintf(stderr, "kvdecrypt: %s\n%s\n", error.Text.c_str(), kv::UiText(kv::IDS_CLI_HELP_HINT).c_str());
        return kExitUsage;
    }
    if (options.SwitchPassphrase) std::fprintf(stderr, "kvdecrypt: %s\n", kv::UiText(kv::IDS_CLI_SWITCH_WARNING).c_str());
    switch (options.Mode) {
        case TMode::Help:
            std::printf("%s\n\n%s\n", kv::UiText(kv::IDS_CLI_USAGE_LINE).c_str(), kv::UiText(kv::IDS_CLI_HELP_BODY).c_str());
            return kExitAllDecrypted;
        case TMode::Version:
            std::printf("%s\n", kVersion);
            return kExitAllDecrypted;
        case TMode::SelfTest:
            return RunSelfTests() ? kExitAllDecrypted : kExitSomeFailed;
        default:
            InstallAbortSignals();
            return RunDecrypt(options);
    }
}

}  // namespace

int main(int argc, char** argv) {
    kv::cli::PrepareConsole();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const int status = Run(arguments);
    // The switch's passphrase was a copy of the command line: wipe every copy.
    for (std::string& argument : arguments) kv::cli::WipeString(argument);
    return status;
}

// kvdecrypt: decrypts ".kve" containers from a terminal or a script.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "base/version.h"
#include "base/wipe_memory.h"
#include "cli/abort_signal.h"
#include "cli/cli_options.h"
#include "cli/console_io.h"
#include "cli/decrypt_run.h"
#include "cli/exit_status.h"
#include "cli/printable_text.h"
#include "cli/process_guard.h"
#include "cli/program_name.h"
#include "cli/secret_text.h"
#include "cli/self_test.h"
#include "texts/ui_text.h"

namespace {

const char kVersion[] = "kvdecrypt " KV_VERSION_TEXT;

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
        std::fprintf(stderr, "%s: %s\n%s\n", kv::cli::kProgramName, kv::cli::Printable(error.Text).c_str(),
                     kv::FormatUiText(kv::IDS_CLI_HELP_HINT, kv::cli::kProgramName).c_str());
        return kExitUsage;
    }
    if (options.SwitchPassphrase) std::fprintf(stderr, "%s: %s\n", kv::cli::kProgramName, kv::UiText(kv::IDS_CLI_SWITCH_WARNING).c_str());
    switch (options.Mode) {
        case TMode::Help:
            std::printf("%s\n\n%s\n", kv::FormatUiText(kv::IDS_CLI_USAGE_LINE, kv::cli::kProgramName).c_str(), kv::UiText(kv::IDS_CLI_HELP_BODY).c_str());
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
    // Before any secret is in memory: no core file, nobody attaches.
    kv::cli::ForbidCoreDumps();
    kv::cli::PrepareConsole();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    kv::cli::HideSwitchPassphrase(argc, argv);
    int status = kv::cli::kExitSomeFailed;
    // The one way out for a failure nothing else handled: its message, never
    // an abort.
    try {
        status = Run(arguments);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", kv::cli::kProgramName, kv::cli::Printable(error.what()).c_str());  // our exceptions' what() is their Message()
    } catch (...) {
        std::fprintf(stderr, "%s: %s\n", kv::cli::kProgramName, kv::UiText(kv::IDS_CLI_UNEXPECTED_ERROR).c_str());
    }
    // The switch's passphrase was a copy of the command line: wipe every copy.
    for (std::string& argument : arguments) kv::WipeString(argument);
    return status;
}

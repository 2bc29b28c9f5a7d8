// kvdecrypt: decrypts ".kve" containers from a terminal or a script.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "base/version.h"
#include "base/wipe_memory.h"
#include "platform/library_search.h"
#include "cli/abort_signal.h"
#include "cli/cli_options.h"
#include "cli/console_io.h"
#include "cli/decrypt_run.h"
#include "cli/exit_status.h"
#include "cli/printable_text.h"
#include "cli/process_guard.h"
#include "cli/program_arguments.h"
#include "cli/program_name.h"
#include "cli/secret_text.h"
#include "cli/self_test.h"
#include "texts/ui_text.h"

namespace {

const char kVersion[] = "kvdecrypt " KV_VERSION_TEXT;

// --lang is applied before anything else is parsed, so that even a usage
// error speaks the language asked for.
kv::TLanguage ChosenLanguage(const std::vector<std::string>& arguments) {
    const auto asks = [&](std::size_t i, const std::string& language) {
        return arguments[i] == "--lang=" + language ||
               (arguments[i] == "--lang" && i + 1 < arguments.size() && arguments[i + 1] == language);
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--") break;
        if (asks(i, "es")) return kv::TLanguage::Spanish;
        if (asks(i, "en")) return kv::TLanguage::English;
    }
    return kv::cli::LanguageFromEnvironment();
}

int Run(kv::cli::TProgramArguments& given) {
    using namespace kv::cli;
    std::vector<std::string>& arguments = given.Values;
    kv::SetUiLanguage(ChosenLanguage(arguments));
    if (!given.Refused.empty()) {
        for (const std::string& refused : given.Refused)
            std::fprintf(stderr, "kvdecrypt: %s\n",
                         kv::FormatText(kv::UiText(kv::IDS_PATH_NOT_IN_CODE_PAGE),
                                        {Printable(refused), std::to_string(given.CodePage)})
                             .c_str());
        return kExitUsage;
    }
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

#ifdef _WIN32
// Linked with -municode: the arguments as the system holds them (UTF-16).
int wmain(int argc, wchar_t** argv) {
#else
int main(int argc, char** argv) {
#endif
    kv::RestrictLibrarySearch();
    // Before any secret is in memory: no core file, nobody attaches.
    kv::cli::ForbidCoreDumps();
    kv::cli::PrepareConsole();
    kv::cli::TProgramArguments given = kv::cli::ProgramArguments(argc, argv);
    kv::cli::HideSwitchPassphrase(argc, argv);
    int status = kv::cli::kExitSomeFailed;
    // The one way out for a failure nothing else handled: its message, never
    // an abort.
    try {
        status = Run(given);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", kv::cli::kProgramName, kv::cli::Printable(error.what()).c_str());  // our exceptions' what() is their Message()
    } catch (...) {
        std::fprintf(stderr, "%s: %s\n", kv::cli::kProgramName, kv::UiText(kv::IDS_CLI_UNEXPECTED_ERROR).c_str());
    }
    // The switch's passphrase was a copy of the command line: wipe every copy.
    for (std::string& argument : given.Values) kv::WipeString(argument);
    return status;
}

#include "cli/cli_options.h"

#include <cstdlib>

#include "command/passphrase_switch.h"

namespace kv::cli {

namespace {

[[noreturn]] void Refuse(TextId id, const std::string& argument) { throw CUsageError{FormatUiText(id, argument)}; }

void SetMode(TCliOptions& options, TMode mode, const std::string& option) {
    if (options.Mode != TMode::Decrypt && options.Mode != mode) Refuse(IDS_CLI_CONFLICT, option);
    options.Mode = mode;
}

int ParseCodePage(const std::string& text) {
    if (text == "raw") return 0;
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        Refuse(IDS_CLI_BAD_CODEPAGE, text);
    const int value = std::atoi(text.c_str());
    if (value <= 0) Refuse(IDS_CLI_BAD_CODEPAGE, text);
    return value;
}

// A file descriptor number: digits only, no sign.
int ParseDescriptor(const std::string& text) {
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
        Refuse(IDS_CLI_BAD_DESCRIPTOR, text);
    return std::atoi(text.c_str());
}

int ParseCount(const std::string& option, const std::string& text) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        throw CUsageError{FormatText(UiText(IDS_CLI_BAD_NUMBER), {option, text})};
    return std::atoi(text.c_str());
}

}  // namespace

TCliOptions ParseArguments(const std::vector<std::string>& arguments) {
    TCliOptions options;
    std::size_t i = 0;
    if (!arguments.empty() && IsPassphraseSwitch(arguments[0])) {
        options.SwitchPassphrase = SwitchPassphrase(arguments[0]);
        i = 1;
    }
    bool onlyPaths = false;
    const auto value = [&](const std::string& option) -> std::string {
        if (i + 1 >= arguments.size()) Refuse(IDS_CLI_MISSING_VALUE, option);
        return arguments[++i];
    };
    for (; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (onlyPaths || argument.empty() || argument[0] != '-' || argument == "-") {
            options.Paths.push_back(argument);
        } else if (argument == "--") {
            onlyPaths = true;
        } else if (argument == "-t") {
            options.TargetFolder = value(argument);
            if (options.TargetFolder.empty()) Refuse(IDS_CLI_MISSING_VALUE, argument);
        } else if (argument == "-k" || argument == "--keep") {
            options.Keep = true;
        } else if (argument == "--passphrase-file") {
            options.PassphraseFile = value(argument);
        } else if (argument == "--passphrase-fd") {
            options.PassphraseDescriptor = ParseDescriptor(value(argument));
        } else if (argument == "--json") {
            options.Json = true;
        } else if (argument == "--codepage") {
            options.CodePage = ParseCodePage(value(argument));
        } else if (argument == "-y" || argument == "--yes") {
            options.Yes = true;
        } else if (argument == "--repair") {
            options.Repair = true;
        } else if (argument == "--skip-done") {
            options.SkipDone = true;
        } else if (argument == "--max-failures") {
            options.MaxFailures = ParseCount(argument, value(argument));
        } else if (argument == "--files-from") {
            options.FilesFrom = value(argument);
        } else if (argument == "-0" || argument == "--null") {
            options.NulSeparated = true;
        } else if (argument == "--shard") {
            const std::string share = value(argument);
            options.Shard = ParseShard(share, [](const char* name) { return std::getenv(name); });
            if (!options.Shard) Refuse(IDS_CLI_BAD_SHARD, share);
        } else if (argument == "--no-recurse") {
            options.Recurse = false;
        } else if (argument == "--test") {
            SetMode(options, TMode::Test, argument);
        } else if (argument == "--info") {
            SetMode(options, TMode::Info, argument);
        } else if (argument == "--self-test") {
            SetMode(options, TMode::SelfTest, argument);
        } else if (argument == "--lang") {
            const std::string language = value(argument);
            if (language == "en") options.Language = TLanguage::English;
            else if (language == "es") options.Language = TLanguage::Spanish;
            else Refuse(IDS_CLI_BAD_LANGUAGE, language);
        } else if (argument == "-q" || argument == "--quiet") {
            options.Quiet = true;
        } else if (argument == "-v" || argument == "--verbose") {
            options.Verbose = true;
        } else if (argument == "-h" || argument == "--help") {
            options.Mode = TMode::Help;
        } else if (argument == "--version") {
            options.Mode = TMode::Version;
        } else {
            Refuse(IDS_CLI_UNKNOWN_OPTION, argument);
        }
    }
    if (options.Quiet && options.Verbose) Refuse(IDS_CLI_CONFLICT, "--quiet");
    if (options.PassphraseDescriptor && options.PassphraseFile) Refuse(IDS_CLI_CONFLICT, "--passphrase-fd");
    if (options.Json && options.Mode != TMode::Decrypt && options.Mode != TMode::Test && options.Mode != TMode::Info)
        Refuse(IDS_CLI_CONFLICT, "--json");
    if (options.NulSeparated && !options.FilesFrom) Refuse(IDS_CLI_CONFLICT, "-0");
    if (options.FilesFrom && options.Paths.size() > 1) throw CUsageError{UiText(IDS_CLI_FILES_FROM_BASE)};
    if (options.FilesFrom && *options.FilesFrom == "-" && options.PassphraseFile && *options.PassphraseFile == "-")
        Refuse(IDS_CLI_CONFLICT, "--files-from -");
    const bool needsPaths = options.Mode == TMode::Decrypt || options.Mode == TMode::Test || options.Mode == TMode::Info;
    if (needsPaths && options.Paths.empty() && !options.FilesFrom) throw CUsageError{UiText(IDS_CLI_NO_PATHS)};
    return options;
}

TLanguage LanguageFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') continue;
        const std::string text = value;
        return text.compare(0, 2, "es") == 0 ? TLanguage::Spanish : TLanguage::English;
    }
    return TLanguage::English;
}

}  // namespace kv::cli

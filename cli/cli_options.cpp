/*
 * Turns the arguments of one run into a TCliOptions, or raises CUsageError with a text ready to
 * show. ParseArguments takes an optional passphrase switch off the front, then loops over
 * CArgumentReader, which hands out options and paths one by one; an option that takes a value asks
 * the reader for it before the loop goes on. Malformed values are refused on the spot, while most
 * clashes between options wait until everything is read. LanguageFromEnvironment stands apart and
 * looks only at environment variables.
 */
#include "cli/cli_options.h"

#include <cstdlib>

#include "cli/argument_reader.h"
#include "command/passphrase_switch.h"

namespace kv::cli {

namespace {

[[noreturn]] void Refuse(TextId id, const std::string& argument) { throw CUsageError{FormatUiText(id, argument)}; }

// "--quiet cannot be combined with --verbose": both options named.
[[noreturn]] void RefuseTogether(const std::string& option, const std::string& other) {
    throw CUsageError{FormatText(UiText(IDS_CLI_CONFLICT_WITH), {option, other})};
}

const char* ModeOption(TMode mode) {
    switch (mode) {
        case TMode::Test: return "--test";
        case TMode::Info: return "--info";
        case TMode::SelfTest: return "--self-test";
        default: return "";
    }
}

// Decrypt doubles as "no mode chosen yet", so the first mode option is accepted and repeating the
// same one is harmless. With "--test --info" the second call finds Test and refuses, naming --info
// and --test.
void SetMode(TCliOptions& options, TMode mode, const std::string& option) {
    if (options.Mode != TMode::Decrypt && options.Mode != mode) RefuseTogether(option, ModeOption(options.Mode));
    options.Mode = mode;
}

// Only the word "raw" gives 0: a typed "0" passes the digit test and is then refused by the range
// test. At most five digits keep the value at 99999 or below, so atoi cannot overflow.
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
    // Nine digits reach 999999999, which still fits a 32-bit int. Zero is accepted, and a minus
    // sign fails the digit test.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        throw CUsageError{FormatText(UiText(IDS_CLI_BAD_NUMBER), {option, text})};
    return std::atoi(text.c_str());
}

}  // namespace

TCliOptions ParseArguments(const std::vector<std::string>& arguments) {
    TCliOptions options;
    std::size_t i = 0;
    // The switch counts only as the very first argument. Reading then starts at 1, so the loop
    // never takes it for a path.
    if (!arguments.empty() && IsPassphraseSwitch(arguments[0])) {
        options.SwitchPassphrase = SwitchPassphrase(arguments[0]);
        i = 1;
    }
    CArgumentReader reader(arguments, i);
    const auto value = [&](const std::string& option) { return reader.Value(option); };
    std::string argument;
    bool isPath = false;
    while (reader.Next(argument, isPath)) {
        if (isPath) {
            options.Paths.push_back(argument);
        } else if (argument == "-t" || argument == "--target-directory") {
            options.TargetFolder = value(argument);
            // An empty folder means decrypting in place, so an explicitly empty value must not
            // slip through as that default.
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
            // The shard parser gets the environment as a lookup function; an empty result is
            // refused with the text as typed.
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
        } else if (argument == "--progress") {
            options.Progress = true;
        } else if (argument == "-h" || argument == "--help") {
            // Set directly rather than through SetMode, so help asked for after --test replaces
            // that mode instead of clashing with it.
            options.Mode = TMode::Help;
        } else if (argument == "-V" || argument == "--version") {
            options.Mode = TMode::Version;
        } else {
            Refuse(IDS_CLI_UNKNOWN_OPTION, argument);
        }
    }
    // These checks run after the loop so that the order of the options on the command line makes
    // no difference.
    if (options.Quiet && options.Verbose) RefuseTogether("--quiet", "--verbose");
    if (options.PassphraseDescriptor && options.PassphraseFile) RefuseTogether("--passphrase-fd", "--passphrase-file");
    if (options.Json && options.Mode != TMode::Decrypt && options.Mode != TMode::Test && options.Mode != TMode::Info)
        RefuseTogether("--json", ModeOption(options.Mode));
    if (options.NulSeparated && !options.FilesFrom) Refuse(IDS_CLI_CONFLICT, "-0");
    if (options.FilesFrom && options.Paths.size() > 1) throw CUsageError{UiText(IDS_CLI_FILES_FROM_BASE)};
    // Standard input can be consumed only once, so it cannot supply both the list and the
    // passphrase.
    if (options.FilesFrom && *options.FilesFrom == "-" && options.PassphraseFile && *options.PassphraseFile == "-")
        RefuseTogether("--files-from -", "--passphrase-file -");
    // Self-test, help and version run without paths. A --files-from list also satisfies the check,
    // with or without its one PATH.
    const bool needsPaths = options.Mode == TMode::Decrypt || options.Mode == TMode::Test || options.Mode == TMode::Info;
    if (needsPaths && options.Paths.empty() && !options.FilesFrom) throw CUsageError{UiText(IDS_CLI_NO_PATHS)};
    return options;
}

TLanguage LanguageFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first variable that is set and not empty decides alone: LC_ALL=de_DE with LANG=es_ES
        // gives English, because the loop returns at LC_ALL.
        if (value == nullptr || *value == '\0') continue;
        const std::string text = value;
        return text.compare(0, 2, "es") == 0 ? TLanguage::Spanish : TLanguage::English;
    }
    return TLanguage::English;
}

}  // namespace kv::cli

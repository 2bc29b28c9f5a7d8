#pragma once
// The command line of kvdecrypt, parsed into one options object. Parsing only
// reads the arguments: nothing is opened or checked on disk here.
#include <optional>
#include <string>
#include <vector>

#include "cli/shard.h"
#include "texts/ui_text.h"

namespace kv::cli {

enum class TMode { Decrypt, Test, Info, SelfTest, Help, Version };

struct TCliOptions {
    TMode Mode = TMode::Decrypt;
    std::vector<std::string> Paths;
    std::string TargetFolder;              // -t, --target-directory; empty: in place
    bool Keep = false;                     // -k: keep the encrypted files
    std::optional<std::string> PassphraseFile;  // "-" = standard input
    std::optional<int> PassphraseDescriptor;    // --passphrase-fd
    bool Json = false;                          // --json: JSON Lines on standard output
    std::optional<std::string> SwitchPassphrase;  // from the compatibility switch; wiped by the owner
    int CodePage = 1252;                   // 0 = raw bytes
    bool Yes = false;
    bool Repair = false;
    bool Recurse = true;
    std::optional<TLanguage> Language;     // --lang; else from the environment
    bool Quiet = false;
    bool Verbose = false;
    bool SkipDone = false;                 // --skip-done: pass over containers whose complete output exists
    std::optional<int> MaxFailures;        // --max-failures N: stop after N wrong passphrases in a row (0: never)
    std::optional<std::string> FilesFrom;  // --files-from FILE: the entries below the one PATH ("-": standard input)
    bool NulSeparated = false;             // -0: the list's entries end with NUL, not a line end
    std::optional<TShard> Shard;           // --shard: this run's share of the containers
    bool Progress = false;                 // --progress: the progress line also without a terminal
};

// A mistake on the command line; the text is ready to show.
struct CUsageError {
    std::string Text;
};

// Parses argv[1..]. Raises CUsageError. A first argument that looks like the
// switch but fails its test stays an ordinary path, as on Windows.
TCliOptions ParseArguments(const std::vector<std::string>& arguments);

// The language the environment asks for (LC_ALL, LC_MESSAGES, LANG: "es..." is Spanish).
TLanguage LanguageFromEnvironment();

}  // namespace kv::cli

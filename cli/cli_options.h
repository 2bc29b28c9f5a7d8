#pragma once
// The command line of kvdecrypt, parsed into one options object. Parsing only
// reads the arguments: nothing is opened or checked on disk here.
#include <optional>
#include <string>
#include <vector>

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

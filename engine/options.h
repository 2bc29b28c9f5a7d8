#pragma once
// The options of one run. The front end creates it for one run (the desktop
// sets HideTyping, IncludeSubfolders and ShowProgress every time); the
// session reads Key, IncludeSubfolders, ShowProgress and CompressionLevel.
#include <string>

#include "crypto/use/key.h"

namespace kv {

struct TOptions {
    TOptions() { Key.Wipe(12); }
    TOptions(const TOptions&) = delete;
    TOptions& operator=(const TOptions&) = delete;

    bool HideTyping = true;           // the passphrase dialog masks what is typed
    CKey Key;                         // empty until entered or given on the command line
    int CompressionLevel = 1;         // handed to the inflater, which ignores it
    bool IncludeSubfolders = false;   // folders are walked with their subfolders
    bool ShowProgress = false;        // the session may show its progress

    // Carried for the encryption product's options; this system never reads them.
    int KeyRetentionMs = 900000;
    int HotKey = 0;
    std::string Algorithms = "Blowfish";
    std::string Extensions;
};

}  // namespace kv

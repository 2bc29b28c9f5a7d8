#pragma once
// What a processing session reads of the command it runs: the items, where the
// output goes, where dialogs are placed, the operation and what happens to the
// encrypted files afterwards. The command layer fills it.
#include <cstdint>
#include <string>
#include <vector>

namespace kv {

struct TCommandItem {
    std::string Path;
    bool IsFolder = false;
};

struct TWindowRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

constexpr int kOperationDecrypt = 1;      // the only operation this system runs
constexpr int kSourceKeep = 1;            // keep each encrypted file
constexpr int kSourceDelete = 2;          // delete it after it was decrypted

struct TSessionCommand {
    std::vector<TCommandItem> Items;
    std::string DestinationFolder;     // ends in a separator; empty: decrypt in place
    std::uintptr_t ParentWindow = 0;   // a window handle, or 0
    TWindowRect ParentRect;            // where dialogs are centred when ParentWindow is set
    int Operation = kOperationDecrypt;
    int SourceDisposal = kSourceKeep;
};

}  // namespace kv

#pragma once
// What a processing session reads of the command it runs: the items, where the
// output goes, the operation and what happens to the encrypted files
// afterwards. The command layer fills it.
#include <string>
#include <vector>

namespace kv {

struct TCommandItem {
    std::string Path;
    bool IsFolder = false;
};

constexpr int kOperationDecrypt = 1;      // the only operation this system runs
constexpr int kSourceKeep = 1;            // keep each encrypted file
constexpr int kSourceDelete = 2;          // delete it after it was decrypted

struct TSessionCommand {
    std::vector<TCommandItem> Items;
    std::string DestinationFolder;     // ends in a separator; empty: decrypt in place
    int Operation = kOperationDecrypt;
    int SourceDisposal = kSourceKeep;
};

}  // namespace kv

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
    // A folder above the item whose own name and structure down to the item
    // are kept below the destination, as for a file found by walking it (a
    // list of files below one folder); empty: the item's own folder.
    std::string Base;
};

constexpr int kOperationDecrypt = 1;      // the only operation this system runs
constexpr int kSourceKeep = 1;            // keep each encrypted file
constexpr int kSourceDelete = 2;          // delete it after it was decrypted

// A selected folder whose name already exists below the destination: its
// outputs go into that folder (Merge), or into a new folder beside it
// ("B - Copy", "B - Copy (2)"), which is how a desktop keeps both apart.
enum class TExistingFolder { Merge, NewCopy };

struct TSessionCommand {
    std::vector<TCommandItem> Items;
    std::string DestinationFolder;     // ends in a separator; empty: decrypt in place
    int Operation = kOperationDecrypt;
    int SourceDisposal = kSourceKeep;
    TExistingFolder ExistingFolder = TExistingFolder::Merge;
    // A container whose output exists and has the content length its header
    // gives is passed over as done (its container is kept), so that a run
    // that was interrupted can be run again to finish the job.
    bool SkipDone = false;
};

}  // namespace kv

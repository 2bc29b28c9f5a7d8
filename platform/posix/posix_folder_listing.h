#pragma once
// CFolderListing over opendir/readdir; size, attributes, write time and
// identity come from an fstatat of each entry relative to the open folder
// (readdir carries none of them), never from a path that may lead elsewhere.
#include <dirent.h>

#include "platform/file_system.h"

namespace kv {

class CPosixFolderListing : public CFolderListing {
public:
    explicit CPosixFolderListing(DIR* folder) : folder_(folder) {}
    ~CPosixFolderListing() override;
    CPosixFolderListing(const CPosixFolderListing&) = delete;
    CPosixFolderListing& operator=(const CPosixFolderListing&) = delete;

    bool Next(TFolderEntry& entry, SystemCode& error) override;
    SystemCode FolderIdentity(TFileIdentity& identity) override;

private:
    DIR* folder_;
};

// The attribute word for a stat mode: directory, device (neither a regular
// file, a folder nor a link), read-only (no write bit), or normal.
std::uint32_t AttributesFromMode(unsigned mode);

}  // namespace kv

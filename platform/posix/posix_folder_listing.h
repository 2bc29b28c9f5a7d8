#pragma once
// CFolderListing over opendir/readdir; size, attributes and write time come
// from an lstat of each entry (readdir carries none of them).
#include <dirent.h>

#include "platform/file_system.h"

namespace kv {

class CPosixFolderListing : public CFolderListing {
public:
    CPosixFolderListing(DIR* folder, std::string folderPath) : folder_(folder), folderPath_(std::move(folderPath)) {}
    ~CPosixFolderListing() override;
    CPosixFolderListing(const CPosixFolderListing&) = delete;
    CPosixFolderListing& operator=(const CPosixFolderListing&) = delete;

    bool Next(TFolderEntry& entry, SystemCode& error) override;

private:
    DIR* folder_;
    std::string folderPath_;  // with a trailing '/'
};

// The attribute word for a stat mode: directory, device (neither a regular
// file, a folder nor a link), read-only (no write bit), or normal.
std::uint32_t AttributesFromMode(unsigned mode);

}  // namespace kv

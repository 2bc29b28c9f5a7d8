#include "platform/posix/posix_folder_listing.h"

#include <cerrno>
#include <sys/stat.h>

#include "platform/posix/file_time.h"

namespace kv {

std::uint32_t AttributesFromMode(unsigned mode) {
    std::uint32_t attributes = 0;
    if (S_ISDIR(mode)) attributes |= kAttributeDirectory;
    if (!S_ISDIR(mode) && !S_ISREG(mode) && !S_ISLNK(mode)) attributes |= kAttributeDevice;
    if ((mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attributes |= kAttributeReadOnly;
    return attributes == 0 ? kAttributeNormal : attributes;
}

CPosixFolderListing::~CPosixFolderListing() { ::closedir(folder_); }

bool CPosixFolderListing::Next(TFolderEntry& entry, SystemCode& error) {
    error = 0;
    errno = 0;
    const dirent* found = ::readdir(folder_);
    if (found == nullptr) {
        error = errno;
        return false;
    }
    entry = TFolderEntry{};
    entry.Name = found->d_name;
    // The entry itself, never what a link points at (links are passed over).
    struct stat info {};
    if (::lstat((folderPath_ + entry.Name).c_str(), &info) != 0) {
        // An entry removed meanwhile: listed, details unknown.
        return true;
    }
    entry.IsLink = S_ISLNK(info.st_mode);
    entry.IsFolder = S_ISDIR(info.st_mode);
    entry.Size = entry.IsFolder ? 0 : static_cast<std::uint64_t>(info.st_size);
    entry.Attributes = AttributesFromMode(info.st_mode);
    entry.WriteTime = ToFileTime(info.st_mtim);
    return true;
}

}  // namespace kv

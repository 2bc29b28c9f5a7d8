/*
 * Walks an open directory stream and fills in each entry from a stat taken relative to that
 * stream's descriptor. Next hands out one entry per call, "." and ".." included, and returns false
 * both at the end and on failure; only a nonzero error tells the two apart. AttributesFromMode is
 * shared with the output folder, so both report the same word for the same mode.
 */
#include "platform/posix/posix_folder_listing.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/posix/file_time.h"

namespace kv {

// Mode 0100644 gives normal, 0100444 read-only alone, and 0040555 directory plus read-only; normal
// never appears beside another bit.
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
    // readdir leaves errno alone at the end of the folder, so a stale value here would pass for a
    // failure.
    errno = 0;
    const dirent* found = ::readdir(folder_);
    if (found == nullptr) {
        error = errno;
        return false;
    }
    // Clearing first keeps the previous entry's details out of one whose stat fails below.
    entry = TFolderEntry{};
    entry.Name = found->d_name;
    // The entry itself, never what a link points at (links are passed over).
    struct stat info {};
    if (::fstatat(::dirfd(folder_), found->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        // An entry removed meanwhile: listed, details unknown.
        return true;
    }
    entry.IsLink = S_ISLNK(info.st_mode);
    entry.IsFolder = S_ISDIR(info.st_mode);
    entry.Size = entry.IsFolder ? 0 : static_cast<std::uint64_t>(info.st_size);
    entry.Attributes = AttributesFromMode(info.st_mode);
    entry.WriteTime = ToFileTime(info.st_mtim);
    entry.Identity = TFileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    return true;
}

SystemCode CPosixFolderListing::FolderIdentity(TFileIdentity& identity) {
    struct stat info {};
    if (::fstat(::dirfd(folder_), &info) != 0) return errno;
    identity = TFileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    return 0;
}

}  // namespace kv

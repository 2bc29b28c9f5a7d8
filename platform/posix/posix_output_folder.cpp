/*
 * Creates, inspects, renames and deletes entries of one open folder, addressing each by bare name
 * relative to descriptor_. Every method that takes a name rejects anything but a plain entry name
 * with EINVAL before making a system call. Results are 0 or an errno value, and output arguments
 * are written only on success. Flush is separate: the other methods do not call it, so a caller
 * that needs its changes on disk must do so.
 */
#include "platform/posix/posix_output_folder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/posix_file.h"
#include "platform/posix/posix_folder_listing.h"
#include "platform/posix/take_permissions.h"

namespace kv {

namespace {

// A name of this folder: a separator would reach into another one.
bool IsEntryName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

CPosixOutputFolder::~CPosixOutputFolder() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

SystemCode CPosixOutputFolder::CreateNew(const std::string& name, std::unique_ptr<CFile>& file) {
    if (!IsEntryName(name)) return EINVAL;
    // O_EXCL makes an existing name fail with EEXIST, even a dangling link, so nothing is
    // overwritten; the new file starts with access for its owner at most.
    const int descriptor = ::openat(descriptor_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                    S_IRUSR | S_IWUSR);
    if (descriptor < 0) return errno;
    file = std::make_unique<CPosixFile>(descriptor);
    return 0;
}

SystemCode CPosixOutputFolder::GetIdentity(const std::string& name, TFileIdentity& identity) {
    if (!IsEntryName(name)) return EINVAL;
    struct stat info {};
    // Flags of 0 follow a link, so this is the identity of its target, whereas the listing reports
    // the link's own.
    if (::fstatat(descriptor_, name.c_str(), &info, 0) != 0) return errno;
    identity.Volume = static_cast<std::uint64_t>(info.st_dev);
    identity.Index = static_cast<std::uint64_t>(info.st_ino);
    return 0;
}

SystemCode CPosixOutputFolder::GetAttributes(const std::string& name, std::uint32_t& attributes) {
    if (!IsEntryName(name)) return EINVAL;
    struct stat info {};
    if (::fstatat(descriptor_, name.c_str(), &info, 0) != 0) return errno;
    attributes = AttributesFromMode(info.st_mode);
    return 0;
}

SystemCode CPosixOutputFolder::SetAttributes(const std::string& name, std::uint32_t attributes) {
    if (!IsEntryName(name)) return EINVAL;
    // O_PATH needs no read right on the file, and with O_NOFOLLOW a link is opened as itself,
    // which ApplyReadOnly then refuses with ELOOP.
    const int pinned = ::openat(descriptor_, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (pinned < 0) return errno;
    const SystemCode code = ApplyReadOnly(pinned, attributes);
    ::close(pinned);
    return code;
}

SystemCode CPosixOutputFolder::Delete(const std::string& name) {
    if (!IsEntryName(name)) return EINVAL;
    return ::unlinkat(descriptor_, name.c_str(), 0) == 0 ? 0 : errno;
}

SystemCode CPosixOutputFolder::Move(const std::string& from, const std::string& to) {
    if (!IsEntryName(from) || !IsEntryName(to)) return EINVAL;
    if (::renameat2(descriptor_, from.c_str(), descriptor_, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // Only these two codes lead to the fallback; others, such as EEXIST for a taken target, are
    // final.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the no-replace rename: check, then rename.
    struct stat info {};
    // Not following links makes a dangling link count as a taken name too.
    if (::fstatat(descriptor_, to.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
    return ::renameat(descriptor_, from.c_str(), descriptor_, to.c_str()) == 0 ? 0 : errno;
}

SystemCode CPosixOutputFolder::Replace(const std::string& from, const std::string& to) {
    if (!IsEntryName(from) || !IsEntryName(to)) return EINVAL;
    // Unlike Move, an existing target file gives way in one step, so its name is never absent in
    // between.
    return ::renameat(descriptor_, from.c_str(), descriptor_, to.c_str()) == 0 ? 0 : errno;
}

SystemCode CPosixOutputFolder::Flush() {
    if (::fsync(descriptor_) == 0) return 0;
    // Some file systems cannot flush a folder at all; there is nothing more to do there.
    return errno == EINVAL || errno == ENOTSUP ? 0 : errno;
}

}  // namespace kv

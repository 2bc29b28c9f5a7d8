#include "platform/posix/take_permissions.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <string>

namespace kv {

SystemCode TakePermissions(int descriptor, const TPermissions& model, mode_t copied, mode_t kept, bool takeOwner) {
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) return errno;
    constexpr uid_t kUnchangedOwner = static_cast<uid_t>(-1);
    constexpr gid_t kUnchangedGroup = static_cast<gid_t>(-1);
    const uid_t owner = takeOwner && model.Owner != kNoOwner && info.st_uid != static_cast<uid_t>(model.Owner)
                            ? static_cast<uid_t>(model.Owner)
                            : kUnchangedOwner;
    const gid_t group = model.Group != kNoGroup && info.st_gid != static_cast<gid_t>(model.Group)
                            ? static_cast<gid_t>(model.Group)
                            : kUnchangedGroup;
    // In a set-group-ID folder a new file gets the folder's group, whose
    // members may be unable to read the model. Root (or CAP_CHOWN) gives
    // the file the model's owner and group together; others may change only
    // the group, to one they are a member of. Any refusal leaves the group
    // that the file has, so its members get only what anybody gets.
    bool ownerTaken = false;
    bool groupTaken = model.Group != kNoGroup && group == kUnchangedGroup;
    if (owner != kUnchangedOwner && ::fchown(descriptor, owner, group) == 0) {
        ownerTaken = true;
        groupTaken = model.Group != kNoGroup;
    } else if (group != kUnchangedGroup) {
        groupTaken = ::fchown(descriptor, kUnchangedOwner, group) == 0;
    }
    mode_t mode = static_cast<mode_t>(model.Bits) & copied;
    // A file given to its model's owner needs no rights kept for this process.
    if (!ownerTaken) mode |= kept;
    if (!groupTaken) mode &= ~S_IRWXG | ((mode & S_IRWXO) << 3);
    if (S_ISDIR(info.st_mode)) mode |= info.st_mode & S_ISGID;
    if (::fchmod(descriptor, mode) != 0) return errno;
    return 0;
}

SystemCode ApplyReadOnly(int descriptor, std::uint32_t attributes) {
    constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) return errno;
    if (S_ISLNK(info.st_mode)) return ELOOP;
    mode_t mode = info.st_mode & 07777;
    if (attributes & kAttributeReadOnly)
        mode &= ~kWriteBits;
    else if ((mode & kWriteBits) == 0)
        mode |= S_IWUSR;
    if (mode == (info.st_mode & 07777)) return 0;
    // An O_PATH descriptor takes no fchmod; its /proc name reaches the very file.
    const std::string handle = "/proc/self/fd/" + std::to_string(descriptor);
    return ::chmod(handle.c_str(), mode) == 0 ? 0 : errno;
}

}  // namespace kv

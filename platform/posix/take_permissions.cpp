#include "platform/posix/take_permissions.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace kv {

SystemCode TakePermissions(int descriptor, const TPermissions& model, mode_t copied, mode_t kept) {
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) return errno;
    mode_t mode = (static_cast<mode_t>(model.Bits) & copied) | kept;
    // In a set-group-ID folder a new file gets the folder's group, whose
    // members may be unable to read the model. The change of group is allowed
    // to members of the model's group and root; any refusal leaves the group
    // that the file has, so its members get only what anybody gets.
    const bool sameGroup = model.Group != kNoGroup && info.st_gid == static_cast<gid_t>(model.Group);
    if (!sameGroup &&
        (model.Group == kNoGroup || ::fchown(descriptor, static_cast<uid_t>(-1), static_cast<gid_t>(model.Group)) != 0))
        mode &= ~S_IRWXG | ((mode & S_IRWXO) << 3);
    if (S_ISDIR(info.st_mode)) mode |= info.st_mode & S_ISGID;
    if (::fchmod(descriptor, mode) != 0) return errno;
    return 0;
}

}  // namespace kv

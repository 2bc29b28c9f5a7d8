// The POSIX file system behind CFileSystem.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/file_system.h"
#include "platform/posix/file_time.h"
#include "platform/posix/lexical_path.h"
#include "platform/posix/posix_file.h"
#include "platform/posix/posix_folder_listing.h"
#include "platform/posix/posix_output_folder.h"
#include "platform/posix/take_permissions.h"

namespace kv {

namespace {

SystemCode StatPath(const std::string& path, struct stat& info) {
    if (path.empty()) return ENOENT;
    return ::stat(path.c_str(), &info) == 0 ? 0 : errno;
}

std::string WithTrailingSlash(const std::string& path) { return !path.empty() && path.back() == '/' ? path : path + '/'; }

// Closes a descriptor when it goes.
class CDescriptor {
public:
    explicit CDescriptor(int descriptor = -1) : descriptor_(descriptor) {}
    ~CDescriptor() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    CDescriptor(const CDescriptor&) = delete;
    CDescriptor& operator=(const CDescriptor&) = delete;
    int Get() const { return descriptor_; }
    void Reset(int descriptor) {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = descriptor;
    }
    int Release() {
        const int descriptor = descriptor_;
        descriptor_ = -1;
        return descriptor;
    }

private:
    int descriptor_;
};

// The components of `path` below folder `base`; false when `path` is not
// inside `base` or climbs out of it.
bool ComponentsBelow(const std::string& base, const std::string& path, std::vector<std::string>& components) {
    const std::string folder = WithTrailingSlash(LexicalCanonicalPath(base));
    const std::string inside = LexicalCanonicalPath(path);
    if (inside.compare(0, folder.size(), folder) != 0 && inside + '/' != folder) return false;
    components.clear();
    std::string part;
    for (std::size_t i = std::min(folder.size(), inside.size()); i <= inside.size(); ++i) {
        if (i == inside.size() || inside[i] == '/') {
            if (part == "..") return false;
            if (!part.empty() && part != ".") components.push_back(part);
            part.clear();
        } else {
            part += inside[i];
        }
    }
    return true;
}

// The permissions of `sourceFolder` and its parents, `count` of them, the
// topmost first. The parents are reached through "..", the parent each folder
// really has, whatever its path says; one that cannot be reached gives
// nothing (owner-only).
std::vector<TPermissions> MirroredPermissions(const std::string& sourceFolder, std::size_t count) {
    std::vector<TPermissions> found(count);
    if (sourceFolder.empty()) return found;
    CDescriptor folder(::open(sourceFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (std::size_t i = count; i-- > 0 && folder.Get() >= 0;) {
        struct stat info {};
        if (::fstat(folder.Get(), &info) != 0) break;
        found[i].Bits = static_cast<std::uint32_t>(info.st_mode & 07777);
        found[i].Group = static_cast<std::uint32_t>(info.st_gid);
        found[i].Owner = static_cast<std::uint32_t>(info.st_uid);
        folder.Reset(::openat(folder.Get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    return found;
}

// Opens `base` (as named, links followed) and then each of `components`
// without following a link, creating the missing ones when `create` is set:
// owner-only at first, then as open as the folder each mirrors among
// `sourceFolder` and its parents, and no more. A link among them gives ELOOP
// or ENOTDIR.
SystemCode OpenFolderChain(const std::string& base, const std::vector<std::string>& components, std::size_t count,
                           bool create, CDescriptor& folder, const std::string& sourceFolder = std::string()) {
    folder.Reset(::open(base.empty() ? "." : base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0) return errno;
    std::vector<TPermissions> mirrored;
    for (std::size_t i = 0; i < count; ++i) {
        const char* name = components[i].c_str();
        bool created = false;
        if (create) {
            created = ::mkdirat(folder.Get(), name, S_IRWXU) == 0;
            if (!created && errno != EEXIST) return errno;
        }
        const int next = ::openat(folder.Get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) return errno;
        folder.Reset(next);
        if (created) {
            if (mirrored.empty()) mirrored = MirroredPermissions(sourceFolder, count);
            // Like an output's bits, cosmetic: a folder left owner-only is
            // never too open. The sticky bit goes along, so that in a shared
            // folder nobody removes or renames another's files. Only root
            // gives a folder away: it may still write in it.
            TakePermissions(next, mirrored[i], S_IRWXU | S_IRWXG | S_IRWXO | S_ISVTX, S_IRWXU, ::geteuid() == 0);
        }
    }
    return 0;
}

// The folders of `path` resolved by the file system, as the system itself
// reaches it: every folder on the way must exist, links among them are
// followed and ".." means the parent of where the path has got to (after a
// link, not the component written before it). The last component is kept as
// named (a link there stays a link) unless it is "." or "..". A path the
// system would refuse for its length is refused here too, so that it can
// never come back shorter and name another folder.
SystemCode ResolvedPath(const std::string& path, std::string& full) {
    if (path.empty()) return ENOENT;
    if (path.size() >= PATH_MAX) return ENAMETOOLONG;
    std::size_t end = path.size();
    while (end > 1 && path[end - 1] == '/') --end;
    const std::size_t slash = path.rfind('/', end - 1);
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::string last = path.substr(start, end - start);
    const bool keepLast = !last.empty() && last != "." && last != "..";
    std::string folder = keepLast ? path.substr(0, start) : path;
    if (folder.empty()) folder = ".";
    char resolved[PATH_MAX];
    if (::realpath(folder.c_str(), resolved) == nullptr) return errno;
    full = resolved;
    if (keepLast)
        full = WithTrailingSlash(full) + path.substr(start);
    else if (path.back() == '/')
        full = WithTrailingSlash(full);
    return full.size() >= PATH_MAX ? ENAMETOOLONG : 0;
}

// A folder CreateFolders has just made owner-only gets the bits the umask
// allows, without write for group or others: a folder others may write in
// is one where they may rename or swap what this process puts there. It is
// changed through a handle that follows no link, and only while it is still
// this user's own folder.
SystemCode OpenNewFolder(const std::string& path) {
    CDescriptor folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.Get() < 0) return errno;
    struct stat info {};
    if (::fstat(folder.Get(), &info) != 0) return errno;
    if (info.st_uid != ::geteuid()) return EEXIST;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = static_cast<mode_t>(S_IRWXU | S_IRWXG | S_IRWXO) & ~mask & ~static_cast<mode_t>(S_IWGRP | S_IWOTH);
    return ::fchmod(folder.Get(), mode | (info.st_mode & S_ISGID)) == 0 ? 0 : errno;
}

// Reads and writes by the owner only: the mode of every new output until it
// takes its container's bits.
constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

class CPosixFileSystem : public CFileSystem {
public:
    SystemCode OpenForReading(const std::string& path, TShareMode, std::unique_ptr<CFile>& file) override {
        // Non-blocking, so that opening a FIFO cannot wait for a writer; only
        // a regular file is then kept (a FIFO or device could block or never end).
        CDescriptor descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
        if (descriptor.Get() < 0) return errno;
        struct stat info {};
        if (::fstat(descriptor.Get(), &info) != 0) return errno;
        if (S_ISDIR(info.st_mode)) return EISDIR;
        if (!S_ISREG(info.st_mode)) return EINVAL;
        const int flags = ::fcntl(descriptor.Get(), F_GETFL);
        if (flags < 0 || ::fcntl(descriptor.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return errno;
        file = std::make_unique<CPosixFile>(descriptor.Release());
        return 0;
    }

    SystemCode CreateNew(const std::string& path, std::unique_ptr<CFile>& file) override {
        const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kOwnerOnly);
        if (descriptor < 0) return errno;
        file = std::make_unique<CPosixFile>(descriptor);
        return 0;
    }

    SystemCode CreateNewBelow(const std::string& base, const std::string& path, std::unique_ptr<CFile>& file) override {
        std::vector<std::string> components;
        if (!ComponentsBelow(base, path, components) || components.empty()) return EINVAL;
        CDescriptor folder;
        if (const SystemCode code = OpenFolderChain(base, components, components.size() - 1, false, folder)) return code;
        const int descriptor = ::openat(folder.Get(), components.back().c_str(),
                                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kOwnerOnly);
        if (descriptor < 0) return errno;
        file = std::make_unique<CPosixFile>(descriptor);
        return 0;
    }

    SystemCode GetAttributes(const std::string& path, std::uint32_t& attributes) override {
        struct stat info {};
        if (const SystemCode code = StatPath(path, info)) return code;
        attributes = AttributesFromMode(info.st_mode);
        return 0;
    }

    SystemCode GetAttributesEx(const std::string& path, TFileAttributeData& data) override {
        struct stat info {};
        if (const SystemCode code = StatPath(path, info)) return code;
        data.Attributes = AttributesFromMode(info.st_mode);
        data.Size = S_ISDIR(info.st_mode) ? 0 : static_cast<std::uint64_t>(info.st_size);
        data.WriteTime = ToFileTime(info.st_mtim);
        return 0;
    }

    SystemCode SetAttributes(const std::string& path, std::uint32_t attributes) override {
        // The file is pinned without following a link, and the mode changed
        // through that handle: a link at `path` (even one put there after a
        // check) never lets a change reach the file it points at.
        if (path.empty()) return ENOENT;
        CDescriptor pinned(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (pinned.Get() < 0) return errno;
        return ApplyReadOnly(pinned.Get(), attributes);
    }

    SystemCode Delete(const std::string& path) override { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

    SystemCode DeleteIdentified(const std::string& path, const TFileIdentity& identity, bool& matched) override {
        // The check and the removal go through one handle of the folder, so a
        // folder of the path swapped meanwhile cannot move the removal elsewhere.
        matched = false;
        const std::size_t slash = path.find_last_of('/');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        const std::string folderPath = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        if (name.empty()) return EISDIR;
        CDescriptor folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.Get() < 0) return errno;
        struct stat info {};
        if (::fstatat(folder.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return errno;
        if (static_cast<std::uint64_t>(info.st_dev) != identity.Volume ||
            static_cast<std::uint64_t>(info.st_ino) != identity.Index)
            return 0;
        if (::unlinkat(folder.Get(), name.c_str(), 0) != 0) return errno;
        matched = true;
        return 0;
    }

    SystemCode Move(const std::string& from, const std::string& to) override {
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
        if (errno != EINVAL && errno != ENOSYS) return errno;
        // A file system without the no-replace rename: check, then rename.
        struct stat info {};
        if (::lstat(to.c_str(), &info) == 0) return EEXIST;
        return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    }

    SystemCode Replace(const std::string& from, const std::string& to) override {
        return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    }

    SystemCode CreateFolders(const std::string& path) override {
        if (path.empty()) return ENOENT;
        std::string prefix;
        std::size_t position = 0;
        while (position < path.size()) {
            const std::size_t slash = path.find('/', position);
            const std::size_t end = slash == std::string::npos ? path.size() : slash;
            prefix = path.substr(0, end);
            position = end + 1;
            if (prefix.empty() || prefix.back() == '/') continue;
            if (::mkdir(prefix.c_str(), S_IRWXU) == 0) {
                if (const SystemCode code = OpenNewFolder(prefix)) return code;
            } else if (errno != EEXIST) {
                return errno;
            }
        }
        return FolderExists(path) ? 0 : ENOTDIR;
    }

    SystemCode CreateFoldersBelow(const std::string& base, const std::string& path,
                                  const std::string& sourceFolder) override {
        std::vector<std::string> components;
        if (!ComponentsBelow(base, path, components)) return EINVAL;
        CDescriptor folder;
        return OpenFolderChain(base, components, components.size(), true, folder, sourceFolder);
    }

    SystemCode OpenFolderBelow(const std::string& base, const std::string& folder,
                               std::unique_ptr<COutputFolder>& opened) override {
        std::vector<std::string> components;
        if (!ComponentsBelow(base, WithTrailingSlash(folder), components)) return EINVAL;
        CDescriptor handle;
        if (const SystemCode code = OpenFolderChain(base, components, components.size(), false, handle)) return code;
        opened = std::make_unique<CPosixOutputFolder>(handle.Release());
        return 0;
    }

    SystemCode GetLinkIdentity(const std::string& path, TFileIdentity& identity) override {
        struct stat info {};
        if (path.empty()) return ENOENT;
        if (::lstat(path.c_str(), &info) != 0) return errno;
        identity.Volume = static_cast<std::uint64_t>(info.st_dev);
        identity.Index = static_cast<std::uint64_t>(info.st_ino);
        return 0;
    }

    SystemCode ControlledByAnotherUser(const std::string& folder, bool& controlled) override {
        struct stat info {};
        if (const SystemCode code = StatPath(folder, info)) return code;
        const bool othersWrite = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
        const bool rootsSticky = info.st_uid == 0 && (info.st_mode & S_ISVTX) != 0;
        controlled = info.st_uid != ::geteuid() && othersWrite && !rootsSticky;
        return 0;
    }

    SystemCode FlushFolder(const std::string& folder) override {
        CDescriptor handle(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (handle.Get() < 0) return errno;
        if (::fsync(handle.Get()) == 0) return 0;
        // Some file systems cannot flush a folder at all; there is nothing more to do there.
        return errno == EINVAL || errno == ENOTSUP ? 0 : errno;
    }

    SystemCode GetIdentity(const std::string& path, TFileIdentity& identity) override {
        struct stat info {};
        if (const SystemCode code = StatPath(path, info)) return code;
        identity.Volume = static_cast<std::uint64_t>(info.st_dev);
        identity.Index = static_cast<std::uint64_t>(info.st_ino);
        return 0;
    }

    SystemCode OpenListing(const std::string& folder, std::unique_ptr<CFolderListing>& listing) override {
        DIR* handle = ::opendir(folder.c_str());
        if (handle == nullptr) return errno;
        listing = std::make_unique<CPosixFolderListing>(handle);
        return 0;
    }

    bool FileExists(const std::string& path) override {
        struct stat info {};
        return StatPath(path, info) == 0 && !S_ISDIR(info.st_mode);
    }

    bool FolderExists(const std::string& path) override {
        struct stat info {};
        return StatPath(path, info) == 0 && S_ISDIR(info.st_mode);
    }

    SystemCode FullPath(const std::string& path, std::string& full) override { return ResolvedPath(path, full); }

    std::string CanonicalPath(const std::string& path) override { return LexicalCanonicalPath(path); }

    bool RelativePath(const std::string& from, bool fromIsFolder, const std::string& to, bool,
                      std::string& result) override {
        std::string fromFolder = from;
        if (!fromIsFolder) fromFolder = from.substr(0, from.find_last_of('/') + 1);
        return LexicalRelativePath(fromFolder, to, result);
    }
};

}  // namespace

// readdir has no "no more entries" error: its end is not a failure.
bool IsNoMoreEntries(SystemCode) { return false; }
bool IsNotFound(SystemCode code) { return code == ENOENT; }
bool IsAlreadyExists(SystemCode code) { return code == EEXIST; }

CFileSystem& SystemFileSystem() {
    static CPosixFileSystem instance;
    return instance;
}

}  // namespace kv

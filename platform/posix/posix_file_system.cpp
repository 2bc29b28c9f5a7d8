// The POSIX file system behind CFileSystem.
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <vector>

#include "platform/file_system.h"
#include "platform/posix/file_time.h"
#include "platform/posix/lexical_path.h"
#include "platform/posix/posix_file.h"
#include "platform/posix/posix_folder_listing.h"

namespace kv {

namespace {

constexpr unsigned kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

SystemCode StatPath(const std::string& path, struct stat& info) {
    if (path.empty()) return ENOENT;
    return ::stat(path.c_str(), &info) == 0 ? 0 : errno;
}

std::string WithTrailingSlash(const std::string& path) { return !path.empty() && path.back() == '/' ? path : path + '/'; }

class CPosixFileSystem : public CFileSystem {
public:
    SystemCode OpenForReading(const std::string& path, TShareMode, std::unique_ptr<CFile>& file) override {
        const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0) return errno;
        struct stat info {};
        if (::fstat(descriptor, &info) == 0 && S_ISDIR(info.st_mode)) {
            ::close(descriptor);
            return EISDIR;
        }
        file = std::make_unique<CPosixFile>(descriptor);
        return 0;
    }

    SystemCode CreateNew(const std::string& path, std::unique_ptr<CFile>& file) override {
        const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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
        struct stat info {};
        if (const SystemCode code = StatPath(path, info)) return code;
        mode_t mode = info.st_mode & 07777;
        if (attributes & kAttributeReadOnly)
            mode &= ~kWriteBits;
        else if ((mode & kWriteBits) == 0)
            mode |= S_IWUSR;
        if (mode == (info.st_mode & 07777)) return 0;
        return ::chmod(path.c_str(), mode) == 0 ? 0 : errno;
    }

    SystemCode Delete(const std::string& path) override { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

    SystemCode Move(const std::string& from, const std::string& to) override {
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
        if (errno != EINVAL && errno != ENOSYS) return errno;
        // A file system without the no-replace rename: check, then rename.
        struct stat info {};
        if (::lstat(to.c_str(), &info) == 0) return EEXIST;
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
            if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return errno;
        }
        return FolderExists(path) ? 0 : ENOTDIR;
    }

    SystemCode OpenListing(const std::string& folder, std::unique_ptr<CFolderListing>& listing) override {
        DIR* handle = ::opendir(folder.c_str());
        if (handle == nullptr) return errno;
        listing = std::make_unique<CPosixFolderListing>(handle, WithTrailingSlash(folder));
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

    SystemCode FullPath(const std::string& path, std::string& full) override {
        if (path.empty()) return ENOENT;
        if (path[0] == '/') {
            full = LexicalCanonicalPath(path);
            return 0;
        }
        std::vector<char> current(PATH_MAX);
        if (::getcwd(current.data(), current.size()) == nullptr) return errno;
        full = LexicalCanonicalPath(WithTrailingSlash(current.data()) + path);
        return 0;
    }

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

CFileSystem& SystemFileSystem() {
    static CPosixFileSystem instance;
    return instance;
}

}  // namespace kv

// The Win32 file system behind CFileSystem (the A-suffixed calls; folders
// are listed in UTF-16, see win32_folder_listing.h).
#include <windows.h>
#include <shlwapi.h>

#include <algorithm>
#include <vector>

#include "platform/file_system.h"
#include "platform/win32/win32_file.h"
#include "platform/win32/win32_folder_listing.h"

namespace kv {

namespace {

// Paths handed back by the system are limited to this many bytes.
constexpr DWORD kPathBufferSize = 10240;

SystemCode LastError() { return static_cast<SystemCode>(GetLastError()); }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Length of the part of `path` that CreateDirectoryA cannot create: "C:\" or
// "\\server\share\".
std::size_t RootLength(const std::string& path) {
    if (path.size() >= 2 && path[1] == ':') return IsSeparator(path.size() > 2 ? path[2] : '\0') ? 3 : 2;
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        int separators = 0;
        for (std::size_t i = 2; i < path.size(); ++i) {
            if (IsSeparator(path[i]) && ++separators == 2) return i + 1;
        }
        return path.size();
    }
    return IsSeparator(path.empty() ? '\0' : path[0]) ? 1 : 0;
}

// A symbolic link or a junction (other reparse points, such as files kept in
// the cloud, are ordinary files and folders for us).
bool IsLinkTag(DWORD attributes, DWORD tag) {
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && (tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT);
}

bool IsLinkPath(const std::string& path) {
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(path.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    FindClose(find);
    return IsLinkTag(data.dwFileAttributes, data.dwReserved0);
}

// The folders of `path` below `base` (each with its whole path), and false
// when `path` is not inside `base`.
bool FoldersBelow(const std::string& base, const std::string& path, bool lastIsFolder, std::vector<std::string>& folders) {
    std::string prefix = base;
    if (prefix.empty() || !IsSeparator(prefix.back())) prefix += '\\';
    const std::string whole = path.size() < prefix.size() ? path + '\\' : path;
    if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, whole.c_str(), static_cast<int>(std::min(prefix.size(), whole.size())),
                       prefix.c_str(), static_cast<int>(prefix.size())) != CSTR_EQUAL)
        return false;
    folders.clear();
    std::size_t start = prefix.size();
    for (std::size_t end = start; end <= path.size(); ++end) {
        if (end < path.size() && !IsSeparator(path[end])) continue;
        const std::string name = path.substr(start, end - start);
        start = end + 1;
        if (name.empty()) continue;
        if (name == "..") return false;
        if (end == path.size() && !lastIsFolder) break;
        folders.push_back(path.substr(0, end));
    }
    return true;
}

// The identity of what `path` opens with `flags` (a link itself, with
// FILE_FLAG_OPEN_REPARSE_POINT), shared with everybody meanwhile.
SystemCode IdentityOf(const std::string& path, DWORD flags, TFileIdentity& identity) {
    HANDLE handle = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return LastError();
    CWin32File file(handle);
    return file.Identity(identity);
}

class CWin32FileSystem : public CFileSystem {
public:
    SystemCode OpenForReading(const std::string& path, TShareMode share, std::unique_ptr<CFile>& file) override {
        const DWORD shareMode = share == TShareMode::ShareRead ? FILE_SHARE_READ : 0;
        HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, shareMode, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return LastError();
        file = std::make_unique<CWin32File>(handle);
        // Only files on a disk: a pipe or a device could block or never end.
        // Those are reached through "\\.\" or "\\?\" names only; the type is
        // not asked of other files, because asking it under Wine touches the
        // file's last-access time, which the output copies.
        const bool deviceName = path.rfind("\\\\.\\", 0) == 0 || path.rfind("\\\\?\\", 0) == 0;
        if (deviceName && GetFileType(handle) != FILE_TYPE_DISK) {
            file.reset();
            return ERROR_INVALID_FUNCTION;
        }
        return 0;
    }

    SystemCode CreateNew(const std::string& path, std::unique_ptr<CFile>& file) override {
        HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return LastError();
        file = std::make_unique<CWin32File>(handle);
        return 0;
    }

    SystemCode CreateNewBelow(const std::string& base, const std::string& path, std::unique_ptr<CFile>& file) override {
        std::vector<std::string> folders;
        if (!FoldersBelow(base, path, false, folders)) return ERROR_INVALID_PARAMETER;
        for (const std::string& folder : folders)
            if (IsLinkPath(folder)) return ERROR_CANT_RESOLVE_FILENAME;
        return CreateNew(path, file);
    }

    SystemCode GetAttributes(const std::string& path, std::uint32_t& attributes) override {
        const DWORD value = GetFileAttributesA(path.c_str());
        if (value == INVALID_FILE_ATTRIBUTES) return LastError();
        attributes = value;
        return 0;
    }

    SystemCode GetAttributesEx(const std::string& path, TFileAttributeData& data) override {
        WIN32_FILE_ATTRIBUTE_DATA info;
        if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &info)) return LastError();
        data.Attributes = info.dwFileAttributes;
        data.Size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
        data.WriteTime = (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
        return 0;
    }

    SystemCode SetAttributes(const std::string& path, std::uint32_t attributes) override {
        const DWORD current = GetFileAttributesA(path.c_str());
        if (current == INVALID_FILE_ATTRIBUTES) return LastError();
        if (IsLinkPath(path)) return ERROR_CANT_RESOLVE_FILENAME;
        constexpr DWORD kApplied = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;
        const DWORD wanted = (current & ~kApplied) | (attributes & kApplied);
        if (wanted == current) return 0;
        return SetFileAttributesA(path.c_str(), wanted) ? 0 : LastError();
    }

    SystemCode Delete(const std::string& path) override { return DeleteFileA(path.c_str()) ? 0 : LastError(); }

    SystemCode DeleteIdentified(const std::string& path, const TFileIdentity& identity, bool& matched) override {
        // The file itself is opened (a link, not its target), checked and
        // marked for deletion through that one handle.
        matched = false;
        HANDLE handle = CreateFileA(path.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return LastError();
        CWin32File file(handle);
        TFileIdentity found;
        if (const SystemCode code = file.Identity(found)) return code;
        if (!(found == identity)) return 0;
        FILE_DISPOSITION_INFO disposition{};
        disposition.DeleteFile = TRUE;
        if (!SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition)) return LastError();
        matched = true;
        return file.Close();
    }

    SystemCode Move(const std::string& from, const std::string& to) override {
        return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) ? 0 : LastError();
    }

    SystemCode Replace(const std::string& from, const std::string& to) override {
        return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 0 : LastError();
    }

    SystemCode CreateFolders(const std::string& path) override {
        if (path.empty()) return ERROR_PATH_NOT_FOUND;
        const std::size_t root = RootLength(path);
        for (std::size_t end = root; end <= path.size(); ++end) {
            if (end < path.size() && !IsSeparator(path[end])) continue;
            if (end == root || IsSeparator(path[end - 1])) continue;
            const std::string prefix = path.substr(0, end);
            if (!CreateDirectoryA(prefix.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return LastError();
        }
        return FolderExists(path) ? 0 : ERROR_PATH_NOT_FOUND;
    }

    SystemCode CreateFoldersBelow(const std::string& base, const std::string& path, const std::string&) override {
        std::vector<std::string> folders;
        if (!FoldersBelow(base, path, true, folders)) return ERROR_INVALID_PARAMETER;
        for (const std::string& folder : folders) {
            if (!CreateDirectoryA(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return LastError();
            if (IsLinkPath(folder)) return ERROR_CANT_RESOLVE_FILENAME;
        }
        return FolderExists(path) ? 0 : ERROR_PATH_NOT_FOUND;
    }

    // A folder's entries reach the disk with the file system's own journal.
    SystemCode FlushFolder(const std::string&) override { return 0; }

    SystemCode GetIdentity(const std::string& path, TFileIdentity& identity) override {
        return IdentityOf(path, FILE_FLAG_BACKUP_SEMANTICS, identity);
    }

    SystemCode GetLinkIdentity(const std::string& path, TFileIdentity& identity) override {
        return IdentityOf(path, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, identity);
    }

    SystemCode OpenListing(const std::string& folder, std::unique_ptr<CFolderListing>& listing) override {
        // The folder is held open while it is listed, shared for reading and
        // writing but not for deletion: it cannot be renamed or replaced
        // meanwhile, and its identity is that of what is listed.
        HANDLE held = CreateFileA(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (held == INVALID_HANDLE_VALUE) return LastError();
        auto folderHandle = std::make_unique<CWin32File>(held);
        std::string pattern = folder;
        if (pattern.empty() || !IsSeparator(pattern.back())) pattern += '\\';
        pattern += '*';
        // The names are read in UTF-16 and converted by the listing itself.
        std::vector<wchar_t> widePattern(pattern.size() + 1, L'\0');
        MultiByteToWideChar(CP_ACP, 0, pattern.c_str(), -1, widePattern.data(), static_cast<int>(widePattern.size()));
        WIN32_FIND_DATAW first;
        HANDLE find = FindFirstFileW(widePattern.data(), &first);
        if (find == INVALID_HANDLE_VALUE) {
            const DWORD code = GetLastError();
            if (code != ERROR_NO_MORE_FILES && code != ERROR_FILE_NOT_FOUND) return static_cast<SystemCode>(code);
        }
        listing = std::make_unique<CWin32FolderListing>(find, first, std::move(folderHandle));
        return 0;
    }

    bool FileExists(const std::string& path) override {
        const DWORD value = GetFileAttributesA(path.c_str());
        return value != INVALID_FILE_ATTRIBUTES && (value & FILE_ATTRIBUTE_DIRECTORY) == 0;
    }

    bool FolderExists(const std::string& path) override {
        const DWORD value = GetFileAttributesA(path.c_str());
        return value != INVALID_FILE_ATTRIBUTES && (value & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }

    SystemCode FullPath(const std::string& path, std::string& full) override {
        std::vector<char> buffer(kPathBufferSize, '\0');
        DWORD length = GetFullPathNameA(path.c_str(), kPathBufferSize, buffer.data(), nullptr);
        if (length == 0) return LastError();
        if (length >= kPathBufferSize) {
            // Too long for the buffer: the system told the size it needs. The
            // whole form is fetched so that the caller sees its length and
            // refuses it, whatever the length of the path it was given.
            buffer.assign(length, '\0');
            length = GetFullPathNameA(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
            if (length == 0) return LastError();
            if (length >= buffer.size()) return ERROR_FILENAME_EXCED_RANGE;
        }
        full.assign(buffer.data(), length);
        return 0;
    }

    std::string CanonicalPath(const std::string& path) override {
        if (path.empty()) return path;
        std::vector<char> buffer(kPathBufferSize, '\0');
        if (!PathCanonicalizeA(buffer.data(), path.c_str())) return path;
        return buffer.data();
    }

    bool RelativePath(const std::string& from, bool fromIsFolder, const std::string& to, bool toIsFolder,
                      std::string& result) override {
        std::vector<char> buffer(kPathBufferSize, '\0');
        const DWORD fromAttribute = fromIsFolder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
        const DWORD toAttribute = toIsFolder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
        if (!PathRelativePathToA(buffer.data(), from.c_str(), fromAttribute, to.c_str(), toAttribute)) {
            result.clear();
            return false;
        }
        result = buffer.data();
        return true;
    }
};

}  // namespace

bool IsNoMoreEntries(SystemCode code) { return code == ERROR_NO_MORE_FILES; }
bool IsNotFound(SystemCode code) { return code == ERROR_FILE_NOT_FOUND; }
bool IsAlreadyExists(SystemCode code) { return code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS; }

CFileSystem& SystemFileSystem() {
    static CWin32FileSystem instance;
    return instance;
}

}  // namespace kv

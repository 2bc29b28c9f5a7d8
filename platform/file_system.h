#pragma once
// What the engine asks of the file system, as one interface with a Win32 and a
// POSIX implementation (chosen at build time) and room for wrappers that make
// chosen calls fail in tests.
//
// Every call that can fail returns a SystemCode: 0 on success, otherwise the
// system's error number (the thread's last error on Windows, errno elsewhere),
// ready for SystemErrorText and the Retry/Skip/Abort question. No call raises
// for a system failure.
//
// Paths are narrow strings in the system's code page. On POSIX "read-only"
// means that no write permission bit is set; "hidden" has no meaning there and
// is neither reported nor set; the creation time is not kept.
#include <cstdint>
#include <memory>
#include <string>

namespace kv {

using SystemCode = int;

// Attribute bits, with the values of the Windows attribute word.
constexpr std::uint32_t kAttributeReadOnly = 0x01;
constexpr std::uint32_t kAttributeHidden = 0x02;
constexpr std::uint32_t kAttributeDirectory = 0x10;
constexpr std::uint32_t kAttributeNormal = 0x80;
// "Not known": what an item record holds before its attributes are read.
constexpr std::uint32_t kAttributesUnknown = 0xFFFFFFFFu;

// File times in 100-nanosecond ticks since 1601-01-01 UTC (the Windows file time).
struct TFileTimes {
    std::uint64_t Creation = 0;
    std::uint64_t LastAccess = 0;
    std::uint64_t LastWrite = 0;
};

struct TFileAttributeData {
    std::uint32_t Attributes = kAttributesUnknown;
    std::uint64_t Size = 0;
    std::uint64_t WriteTime = 0;
};

struct TFolderEntry {
    std::string Name;  // the entry's own name, without the folder
    bool IsFolder = false;
    // A link to a folder (POSIX): never walked, so a link to a parent cannot
    // make a walk visit the same files again.
    bool IsLinkedFolder = false;
    std::uint64_t Size = 0;
    std::uint32_t Attributes = kAttributesUnknown;
    std::uint64_t WriteTime = 0;
};

// An open file; destroying it closes it.
class CFile {
public:
    virtual ~CFile() = default;
    // Reads up to `count` bytes; `done` < count is not an error, 0 means end of file.
    virtual SystemCode Read(void* buffer, std::uint32_t count, std::uint32_t& done) = 0;
    // Writes all `count` bytes or fails (a full disk is a failure, never a short write).
    virtual SystemCode Write(const void* buffer, std::uint32_t count) = 0;
    // Moves the file position to `offset` bytes from the start.
    virtual SystemCode Seek(std::uint64_t offset) = 0;
    virtual SystemCode Size(std::int64_t& size) = 0;
    virtual SystemCode GetTimes(TFileTimes& times) = 0;
    virtual SystemCode SetTimes(const TFileTimes& times) = 0;
};

// The entries of one folder, in the order the file system lists them
// (including "." and ".." where the system lists them).
class CFolderListing {
public:
    virtual ~CFolderListing() = default;
    // True with the next entry; false at the end (error 0) or on failure (error set).
    virtual bool Next(TFolderEntry& entry, SystemCode& error) = 0;
};

enum class TShareMode { ShareRead, Exclusive };

class CFileSystem {
public:
    virtual ~CFileSystem() = default;

    // An existing file, for reading. ShareRead lets others read it meanwhile;
    // Exclusive lets nobody else open it (Windows only; POSIX has no such rule).
    virtual SystemCode OpenForReading(const std::string& path, TShareMode share, std::unique_ptr<CFile>& file) = 0;
    // A new file for writing, not shared; fails when the path exists.
    virtual SystemCode CreateNew(const std::string& path, std::unique_ptr<CFile>& file) = 0;

    virtual SystemCode GetAttributes(const std::string& path, std::uint32_t& attributes) = 0;
    virtual SystemCode GetAttributesEx(const std::string& path, TFileAttributeData& data) = 0;
    // Only the read-only and hidden bits are applied; the others are ignored.
    virtual SystemCode SetAttributes(const std::string& path, std::uint32_t attributes) = 0;

    virtual SystemCode Delete(const std::string& path) = 0;
    // Renames within or across folders; fails when `to` exists.
    virtual SystemCode Move(const std::string& from, const std::string& to) = 0;
    // Creates the folder and every missing parent; an existing folder is success.
    virtual SystemCode CreateFolders(const std::string& path) = 0;
    // Lists `folder` (with or without a trailing separator). A folder with no
    // entries at all gives an empty listing, not an error.
    virtual SystemCode OpenListing(const std::string& folder, std::unique_ptr<CFolderListing>& listing) = 0;

    virtual bool FileExists(const std::string& path) = 0;    // a file, not a folder
    virtual bool FolderExists(const std::string& path) = 0;  // a folder, not a file

    // The absolute form of `path`, relative to the current folder, with "."
    // and ".." resolved.
    virtual SystemCode FullPath(const std::string& path, std::string& full) = 0;
    // `path` with "." and ".." components removed, without touching the disk;
    // an empty path stays empty.
    virtual std::string CanonicalPath(const std::string& path) = 0;
    // The relative path from `from` to `to` (".\B\sub" style, with the
    // system's separator); false and an empty result when there is none.
    virtual bool RelativePath(const std::string& from, bool fromIsFolder, const std::string& to, bool toIsFolder,
                              std::string& result) = 0;
};

// The running system's file system.
CFileSystem& SystemFileSystem();

// What a listing's failure code says, in the running system's numbering:
// the folder has no (more) entries, or the folder is not there. The engine
// treats both as an empty folder.
bool IsNoMoreEntries(SystemCode code);
bool IsNotFound(SystemCode code);

}  // namespace kv

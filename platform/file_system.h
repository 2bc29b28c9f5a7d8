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
//
// Links: calls given a path follow symbolic links on the way (a path the user
// named may be one), except where a call says otherwise; attributes are never
// changed through a link, and the "...Below" calls follow none below `base`.
#include <cstdint>
#include <memory>
#include <string>

namespace kv {

using SystemCode = int;

// "No group": what Windows reports as a file's group; a model without a group
// gives its group's rights to nobody.
constexpr std::uint32_t kNoGroup = 0xFFFFFFFFu;
// "No owner": what Windows reports as a file's owner.
constexpr std::uint32_t kNoOwner = 0xFFFFFFFFu;

// Who may do what with a file or folder: its POSIX permission bits, and the
// user and group that own it.
struct TPermissions {
    std::uint32_t Bits = 0;
    std::uint32_t Group = kNoGroup;
    std::uint32_t Owner = kNoOwner;
};

// Attribute bits, with the values of the Windows attribute word.
constexpr std::uint32_t kAttributeReadOnly = 0x01;
constexpr std::uint32_t kAttributeHidden = 0x02;
constexpr std::uint32_t kAttributeDirectory = 0x10;
// Neither a regular file nor a folder (a FIFO, socket or device): never opened
// for decryption, since reading one may block for ever or never end.
constexpr std::uint32_t kAttributeDevice = 0x40;
constexpr std::uint32_t kAttributeNormal = 0x80;
// "Not known": what an item record holds before its attributes are read.
constexpr std::uint32_t kAttributesUnknown = 0xFFFFFFFFu;

// File times in 100-nanosecond ticks since 1601-01-01 UTC (the Windows file time).
struct TFileTimes {
    std::uint64_t Creation = 0;
    std::uint64_t LastAccess = 0;
    std::uint64_t LastWrite = 0;
};

// Which file a path or open file is: two are the same file exactly when
// both fields are equal (device and inode; volume serial and file index).
struct TFileIdentity {
    std::uint64_t Volume = 0;
    std::uint64_t Index = 0;
    friend bool operator==(const TFileIdentity&, const TFileIdentity&) = default;
    // False for the zero identity: not known (no file has it).
    bool IsKnown() const { return Volume != 0 || Index != 0; }
};

struct TFileAttributeData {
    std::uint32_t Attributes = kAttributesUnknown;
    std::uint64_t Size = 0;
    std::uint64_t WriteTime = 0;
};

struct TFolderEntry {
    std::string Name;  // the entry's own name, without the folder
    bool IsFolder = false;
    // A symbolic link (to a file or a folder; a junction on Windows). Walks
    // pass over links: one in a shared folder could point at another user's
    // files, and one to a parent would make a walk visit the same files again.
    // The other fields then describe the link itself.
    bool IsLink = false;
    std::uint64_t Size = 0;
    std::uint32_t Attributes = kAttributesUnknown;
    std::uint64_t WriteTime = 0;
    // The entry itself (never what a link points at); not known where the
    // listing does not tell it (Windows).
    TFileIdentity Identity;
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
    // The POSIX permission bits, group and owner of the file; 0, kNoGroup
    // and kNoOwner on Windows, where a new file takes the access rules of its
    // folder instead.
    virtual SystemCode GetPermissions(TPermissions& permissions) = 0;
    // Sets the read and write bits of owner, group and others from
    // `permissions` (never execute or set-id bits); nothing on Windows. The
    // file first takes the model's owner and group where the process may
    // (root or CAP_CHOWN for the owner; a member of the group, or root, for
    // the group); where it may not take the group, its group keeps only the
    // bits others have too, as its members could read the model through
    // those alone. The bits are applied after the owner and group are
    // settled. Outputs are created owner-only and then take their
    // container's permissions, so that one is never more open than its
    // container, never owned by someone else, and nobody else opens it
    // meanwhile.
    virtual SystemCode SetPermissions(const TPermissions& permissions) = 0;
    // Puts the file's data and size on the disk (fsync; FlushFileBuffers).
    virtual SystemCode Flush() = 0;
    // Closes the file now and reports what the system said: a failed close
    // can mean lost data. Later calls on the file fail. Destroying an open
    // file closes it without a report.
    virtual SystemCode Close() = 0;
    virtual SystemCode Identity(TFileIdentity& identity) = 0;
};

// The entries of one folder, in the order the file system lists them
// (including "." and ".." where the system lists them).
class CFolderListing {
public:
    virtual ~CFolderListing() = default;
    // True with the next entry; false at the end (error 0) or on failure (error set).
    virtual bool Next(TFolderEntry& entry, SystemCode& error) = 0;
    // The identity of the folder being listed, as opened: a walk compares it
    // with what the parent's listing said, so that a folder swapped for a
    // link or another folder meanwhile is not walked in its place.
    virtual SystemCode FolderIdentity(TFileIdentity& identity) = 0;
};

enum class TShareMode { ShareRead, Exclusive };

// A folder held open for the outputs placed in it. Every call names an entry
// of this very folder by a plain name (no separator), whatever happens
// meanwhile to the path it was opened by: a folder on that path renamed, or
// swapped for a link, changes nothing. An output's whole life goes through
// one: created, checked, named, removed, its attributes set, the folder
// flushed.
//
// POSIX holds a descriptor and uses the *at calls (renameat2 with
// RENAME_NOREPLACE, unlinkat, fstatat, fsync of the descriptor). The default
// of CFileSystem::OpenFolderBelow (Windows and the browser so far) holds the
// folder's path and makes the file system's own path calls on it: a system
// whose calls can be relative to an open folder should give its own.
class COutputFolder {
public:
    virtual ~COutputFolder() = default;
    // CFileSystem::CreateNew of the entry `name`.
    virtual SystemCode CreateNew(const std::string& name, std::unique_ptr<CFile>& file) = 0;
    // The identity of the file `name` holds (a link there followed).
    virtual SystemCode GetIdentity(const std::string& name, TFileIdentity& identity) = 0;
    // CFileSystem::GetAttributes of `name` (a link there followed); fails
    // when the name is free.
    virtual SystemCode GetAttributes(const std::string& name, std::uint32_t& attributes) = 0;
    // CFileSystem::SetAttributes of `name`: never through a link.
    virtual SystemCode SetAttributes(const std::string& name, std::uint32_t attributes) = 0;
    // Removes the entry `name` (a link itself, never its target).
    virtual SystemCode Delete(const std::string& name) = 0;
    // Renames `from` to `to` in this folder; fails when `to` exists (also as a link).
    virtual SystemCode Move(const std::string& from, const std::string& to) = 0;
    // Gives `from` the name `to` in one step, replacing what is there: a
    // link at `to` is replaced, never followed. A read-only `to` fails on Windows.
    virtual SystemCode Replace(const std::string& from, const std::string& to) = 0;
    // CFileSystem::FlushFolder of this folder.
    virtual SystemCode Flush() = 0;
};

class CFileSystem {
public:
    virtual ~CFileSystem() = default;

    // An existing file, for reading. ShareRead lets others read it meanwhile;
    // Exclusive lets nobody else open it (Windows only; POSIX has no such rule).
    virtual SystemCode OpenForReading(const std::string& path, TShareMode share, std::unique_ptr<CFile>& file) = 0;
    // A new file for writing, not shared, readable and writable by its owner
    // only; fails when the path exists (also as a link, which is not followed).
    virtual SystemCode CreateNew(const std::string& path, std::unique_ptr<CFile>& file) = 0;
    // CreateNew for a `path` inside folder `base`: `base` is reached as
    // named, but no component of `path` below it may be a link (a link put
    // there meanwhile cannot send the output elsewhere).
    virtual SystemCode CreateNewBelow(const std::string& base, const std::string& path,
                                      std::unique_ptr<CFile>& file) = 0;

    virtual SystemCode GetAttributes(const std::string& path, std::uint32_t& attributes) = 0;
    virtual SystemCode GetAttributesEx(const std::string& path, TFileAttributeData& data) = 0;
    // Only the read-only and hidden bits are applied; the others are ignored.
    // Fails (POSIX: ELOOP) when `path` itself is a symbolic link.
    virtual SystemCode SetAttributes(const std::string& path, std::uint32_t attributes) = 0;

    virtual SystemCode Delete(const std::string& path) = 0;
    // Removes the entry `path` only while it is still the file `identity`
    // (checked and removed through one handle of its folder on POSIX, of the
    // file itself on Windows; a link at `path` is never followed). When
    // another file has the name now, nothing is removed: 0 and `matched`
    // false.
    virtual SystemCode DeleteIdentified(const std::string& path, const TFileIdentity& identity, bool& matched) = 0;
    // Renames within or across folders; fails when `to` exists.
    virtual SystemCode Move(const std::string& from, const std::string& to) = 0;
    // Gives file `from` the name `to` in one step, replacing the file there:
    // at no moment is `to` missing or partial. A link at `to` is replaced,
    // never followed. A read-only `to` fails on Windows.
    virtual SystemCode Replace(const std::string& from, const std::string& to) = 0;
    // Creates the folder and every missing parent; an existing folder is
    // success. POSIX: each new folder is made owner-only and then given the
    // bits the umask allows, but never write for group or others (another
    // user could otherwise rename what is put there).
    virtual SystemCode CreateFolders(const std::string& path) = 0;
    // CreateFolders for a `path` inside the existing folder `base`: each
    // component below `base` is created and entered without following a link
    // (a link there fails the call). Each folder it creates mirrors one of
    // `sourceFolder` (the deepest `sourceFolder` itself, the one above it its
    // parent, and so on) and is no more open than that one: it takes its
    // permissions as an output takes its container's, the sticky bit too (a
    // shared sticky folder stays one where nobody removes another's files),
    // with every right kept for its owner while that is this process's user;
    // run as root it takes the mirrored folder's owner as well. One with no
    // such folder (an empty `sourceFolder`) is owner-only. Folders that
    // exist are left as they are. Windows: new folders take the access
    // rules of their parent.
    virtual SystemCode CreateFoldersBelow(const std::string& base, const std::string& path,
                                          const std::string& sourceFolder) = 0;
    // Opens `folder` (itself `base` or inside it) for the outputs placed in
    // it: `base` is reached as named, and no component below it may be a
    // link (ELOOP or ENOTDIR; Windows: ERROR_CANT_RESOLVE_FILENAME). The
    // default holds the path and works through this file system's path
    // calls (CreateNewBelow(base, ...) for CreateNew), without touching the
    // disk when it opens.
    virtual SystemCode OpenFolderBelow(const std::string& base, const std::string& folder,
                                       std::unique_ptr<COutputFolder>& opened);
    // The identity of the entry `path` itself: a link there is not followed
    // (the identity of the link). Default: GetIdentity, for systems without links.
    virtual SystemCode GetLinkIdentity(const std::string& path, TFileIdentity& identity) {
        return GetIdentity(path, identity);
    }
    // Whether another user controls the existing folder `folder`: it is
    // owned by someone other than this process's user and writable by
    // others than its owner (a folder of root's with the sticky bit, such as
    // /tmp, excepted: there nobody removes or renames what is not theirs).
    // Such a user can rename or swap anything put there. Default: false
    // (no owners to compare).
    virtual SystemCode ControlledByAnotherUser(const std::string& folder, bool& controlled) {
        (void)folder;
        controlled = false;
        return 0;
    }
    // Puts the folder's entries on the disk (names created, renamed or removed
    // in it), so that a rename survives a power cut. Nothing to do on Windows.
    virtual SystemCode FlushFolder(const std::string& folder) = 0;
    // The identity of the file or folder at `path` (links followed).
    virtual SystemCode GetIdentity(const std::string& path, TFileIdentity& identity) = 0;
    // Lists `folder` (with or without a trailing separator). A folder with no
    // entries at all gives an empty listing, not an error.
    virtual SystemCode OpenListing(const std::string& folder, std::unique_ptr<CFolderListing>& listing) = 0;

    virtual bool FileExists(const std::string& path) = 0;    // a file, not a folder
    virtual bool FolderExists(const std::string& path) = 0;  // a folder, not a file

    // The absolute form of `path`, relative to the current folder, with "."
    // and ".." resolved as the system resolves them when it opens the path:
    // on POSIX by the file system (every folder on the way must exist, ".."
    // after a link is the parent of its target; the last component is kept
    // as named, so a link there stays one), on Windows as text, which is the
    // system's own rule there.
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
// The name asked for exists already (an exclusive create failed).
bool IsAlreadyExists(SystemCode code);

// Windows refuses to replace or delete a file marked read-only, so its bit is
// cleared first there; on POSIX both need only the folder's write permission,
// and the mode of the file (shared by all its hard links) is left alone.
#ifdef _WIN32
constexpr bool kReadOnlyBlocksRemoval = true;
#else
constexpr bool kReadOnlyBlocksRemoval = false;
#endif

}  // namespace kv

/*
 * Keeps a file tree in memory for the engine, while the bytes themselves are read from and written
 * to the page through CBrowserFiles. Folders map a normal path to an index and files map one to a
 * shared node; lookups pass paths through Normal first, so one place has one key. AddInput
 * registers what the page offers for reading, and CreateNew opens an output that grows as it is
 * written. Both take indexes from the counter that also numbers folders, so an index identifies an
 * entry even after a rename. Failures come back as errno codes, which the functions at the end
 * sort for the callers.
 */
#include "web/browser_file_system.h"

#include <cerrno>
#include <vector>

#include "platform/posix/lexical_path.h"

namespace kv::web {

namespace {

// The tree's only volume: identities are (1, index).
constexpr std::uint64_t kVolume = 1;

// "/in/1/a.kve" gives "/in/1" and "/in" gives "/". The root is its own parent, so loops that walk
// upwards must find it in folders_ to stop.
std::string Parent(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

// A reader with its own position, so several can be open on one input without disturbing each
// other.
class CInputFile : public CFile {
public:
    CInputFile(CBrowserFiles& browser, const CBrowserFileSystem::TNode& node) : browser_(browser), node_(node) {}
    SystemCode Read(void* buffer, std::uint32_t count, std::uint32_t& done) override {
        // Cleared before the first return, so a failed read reports no bytes.
        done = 0;
        if (closed_) return EBADF;
        // The end of the file is a success with zero bytes, not an error.
        if (position_ >= node_.Size || count == 0) return 0;
        const std::int64_t got = browser_.ReadInput(node_.Input, position_, buffer, count);
        if (got < 0) return EIO;
        done = static_cast<std::uint32_t>(got);
        // Moves by what the page delivered, so after a short read the next one goes on at the
        // right byte.
        position_ += done;
        return 0;
    }
    SystemCode Write(const void*, std::uint32_t) override { return EBADF; }
    // The offset is not held against the size; from a position past the end, Read reports the end
    // of the file.
    SystemCode Seek(std::uint64_t offset) override {
        position_ = offset;
        return closed_ ? EBADF : 0;
    }
    SystemCode Size(std::int64_t& size) override {
        size = static_cast<std::int64_t>(node_.Size);
        return closed_ ? EBADF : 0;
    }
    SystemCode GetTimes(TFileTimes& times) override {
        times = TFileTimes{0, 0, node_.WriteTime};
        return 0;
    }
    SystemCode SetTimes(const TFileTimes&) override { return 0; }
    SystemCode GetPermissions(TPermissions& permissions) override {
        permissions = TPermissions{0600, kNoGroup};
        return 0;
    }
    SystemCode SetPermissions(const TPermissions&) override { return 0; }
    SystemCode Flush() override { return 0; }
    // Only sets the flag, so closing twice succeeds as well.
    SystemCode Close() override {
        closed_ = true;
        return 0;
    }
    SystemCode Identity(TFileIdentity& identity) override {
        identity = TFileIdentity{kVolume, node_.Index};
        return 0;
    }

private:
    CBrowserFiles& browser_;
    // A copy taken at opening: deleting or replacing the file in the tree leaves the size, input
    // number and index seen here unchanged.
    const CBrowserFileSystem::TNode node_;
    std::uint64_t position_ = 0;
    bool closed_ = false;
};

// Writes go to the page at once; the size is kept in the tree's node.
class COutputFile : public CFile {
public:
    // node_ is bound through shared_, not through the parameter, which has been moved from by
    // then. This relies on shared_ being declared before node_, since members are initialised in
    // the order of declaration.
    COutputFile(CBrowserFiles& browser, std::shared_ptr<CBrowserFileSystem::TNode> node)
        : browser_(browser), shared_(std::move(node)), node_(*shared_) {}
    SystemCode Read(void*, std::uint32_t, std::uint32_t& done) override {
        done = 0;
        return EBADF;
    }
    SystemCode Write(const void* buffer, std::uint32_t count) override {
        if (closed_) return EBADF;
        if (count == 0) return 0;
        // A write the page refuses is reported as a full disk. The size grows only after success,
        // so it counts the bytes the page has accepted.
        if (!browser_.WriteOutput(node_.Output, buffer, count)) return ENOSPC;
        node_.Size += count;
        return 0;
    }
    // Streams only grow: the engine never seeks in an output it writes.
    SystemCode Seek(std::uint64_t offset) override { return offset == node_.Size ? 0 : ESPIPE; }
    SystemCode Size(std::int64_t& size) override {
        size = static_cast<std::int64_t>(node_.Size);
        return 0;
    }
    SystemCode GetTimes(TFileTimes& times) override {
        times = TFileTimes{0, 0, node_.WriteTime};
        return 0;
    }
    SystemCode SetTimes(const TFileTimes& times) override {
        // Kept in the shared node, so attributes and listings show this time too; the other two
        // times are dropped.
        node_.WriteTime = times.LastWrite;
        return 0;
    }
    SystemCode GetPermissions(TPermissions& permissions) override {
        permissions = TPermissions{0600, kNoGroup};
        return 0;
    }
    SystemCode SetPermissions(const TPermissions&) override { return 0; }
    SystemCode Flush() override { return closed_ ? EBADF : 0; }
    SystemCode Close() override {
        closed_ = true;
        return 0;
    }
    SystemCode Identity(TFileIdentity& identity) override {
        identity = TFileIdentity{kVolume, node_.Index};
        return 0;
    }

private:
    CBrowserFiles& browser_;
    // Shared with the tree: a rename or delete while the file is open leaves it valid.
    std::shared_ptr<CBrowserFileSystem::TNode> shared_;
    CBrowserFileSystem::TNode& node_;
    bool closed_ = false;
};

// Walks a snapshot of the entries taken when the listing was opened, so files may be created or
// deleted during the walk without upsetting it.
class CListing : public CFolderListing {
public:
    CListing(std::vector<TFolderEntry> entries, std::uint64_t index) : entries_(std::move(entries)), index_(index) {}
    bool Next(TFolderEntry& entry, SystemCode& error) override {
        error = 0;
        // The end is told by false with a zero error; no code stands for it.
        if (next_ >= entries_.size()) return false;
        entry = entries_[next_++];
        return true;
    }
    SystemCode FolderIdentity(TFileIdentity& identity) override {
        identity = TFileIdentity{kVolume, index_};
        return 0;
    }

private:
    std::vector<TFolderEntry> entries_;
    std::size_t next_ = 0;
    std::uint64_t index_;
};

}  // namespace

// The root must exist from the start: AddParents and CreateFolders climb until they meet a known
// folder, and Parent never leads above "/".
CBrowserFileSystem::CBrowserFileSystem(CBrowserFiles& browser) : browser_(browser) { folders_["/"] = nextIndex_++; }

// A relative path is taken from the root, so "in/1/" is treated as "/in/1/" and ends up without
// its last slash. The root keeps its single slash.
std::string CBrowserFileSystem::Normal(const std::string& path) {
    std::string normal = LexicalCanonicalPath(path.empty() || path[0] != '/' ? "/" + path : path);
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    return normal;
}

// Expects a path already passed through Normal. On a new tree "/in/1/bench.kve" records "/in/1"
// and then "/in"; the climb can stop at the first known folder because that one's parents were
// recorded with it.
void CBrowserFileSystem::AddParents(const std::string& path) {
    for (std::string folder = Parent(path); folders_.find(folder) == folders_.end(); folder = Parent(folder))
        folders_[folder] = nextIndex_++;
}

// The pointer is borrowed from the tree and must not be kept across a call that deletes or
// replaces the file.
CBrowserFileSystem::TNode* CBrowserFileSystem::Find(const std::string& path) {
    const auto found = files_.find(Normal(path));
    return found == files_.end() ? nullptr : found->second.get();
}

// Creates the missing folders itself, unlike CreateNew. Registering a path again puts a new node
// with a new index in place of the old one.
void CBrowserFileSystem::AddInput(const std::string& path, int input, std::uint64_t size, std::uint64_t writeTime) {
    const std::string normal = Normal(path);
    AddParents(normal);
    TNode node;
    node.Input = input;
    node.Size = size;
    node.WriteTime = writeTime;
    node.Index = nextIndex_++;
    files_[normal] = std::make_shared<TNode>(node);
}

int CBrowserFileSystem::OutputAt(const std::string& path) const {
    const auto found = files_.find(Normal(path));
    return found == files_.end() ? -1 : found->second->Output;
}

// Zero means an empty file or none at all; FileExists tells them apart.
std::uint64_t CBrowserFileSystem::SizeAt(const std::string& path) const {
    const auto found = files_.find(Normal(path));
    return found == files_.end() ? 0 : found->second->Size;
}

SystemCode CBrowserFileSystem::OpenForReading(const std::string& path, TShareMode, std::unique_ptr<CFile>& file) {
    const TNode* node = Find(path);
    // A folder is told apart from a missing path.
    if (!node) return folders_.count(Normal(path)) ? EISDIR : ENOENT;
    // Without an input number there is nothing the page could be asked to read.
    if (node->Input < 0) return EACCES;
    file = std::make_unique<CInputFile>(browser_, *node);
    return 0;
}

SystemCode CBrowserFileSystem::CreateNew(const std::string& path, std::unique_ptr<CFile>& file) {
    const std::string normal = Normal(path);
    if (files_.count(normal) || folders_.count(normal)) return EEXIST;
    if (!folders_.count(Parent(normal))) return ENOENT;
    TNode node;
    // Asked for only after the path checks, so a refused creation opens no output on the page.
    node.Output = browser_.OpenOutput();
    if (node.Output < 0) return ENOSPC;
    node.Index = nextIndex_++;
    auto stored = std::make_shared<TNode>(node);
    // The tree and the open file hold the same node, so SizeAt and GetAttributesEx see each write
    // at once.
    files_[normal] = stored;
    file = std::make_unique<COutputFile>(browser_, stored);
    return 0;
}

// The tree holds just files and folders, without links, so the path alone settles the place and
// the base is not consulted.
SystemCode CBrowserFileSystem::CreateNewBelow(const std::string&, const std::string& path, std::unique_ptr<CFile>& file) {
    return CreateNew(path, file);
}

// On failure the value is merely the default of the data structure; look at the code first.
SystemCode CBrowserFileSystem::GetAttributes(const std::string& path, std::uint32_t& attributes) {
    TFileAttributeData data;
    const SystemCode code = GetAttributesEx(path, data);
    attributes = data.Attributes;
    return code;
}

SystemCode CBrowserFileSystem::GetAttributesEx(const std::string& path, TFileAttributeData& data) {
    const std::string normal = Normal(path);
    if (folders_.count(normal)) {
        data = TFileAttributeData{kAttributeDirectory, 0, 0};
        return 0;
    }
    const TNode* node = Find(normal);
    if (!node) return ENOENT;
    data = TFileAttributeData{node->ReadOnly ? kAttributeReadOnly : kAttributeNormal, node->Size, node->WriteTime};
    return 0;
}

// Only the read-only bit is stored, and it is reported back by GetAttributesEx and listings. For a
// folder the call succeeds and changes nothing.
SystemCode CBrowserFileSystem::SetAttributes(const std::string& path, std::uint32_t attributes) {
    TNode* node = Find(path);
    if (!node) return folders_.count(Normal(path)) ? 0 : ENOENT;
    node->ReadOnly = (attributes & kAttributeReadOnly) != 0;
    return 0;
}

// Handles files only, so a folder's path gives ENOENT. An output is also dropped by the page; an
// open COutputFile still keeps its node alive.
SystemCode CBrowserFileSystem::Delete(const std::string& path) {
    const auto found = files_.find(Normal(path));
    if (found == files_.end()) return ENOENT;
    if (found->second->Output >= 0) browser_.DropOutput(found->second->Output);
    files_.erase(found);
    return 0;
}

// A different file at the path gives success with matched false and is left alone. A file deleted
// and created again has a new index, so its old identity no longer matches.
SystemCode CBrowserFileSystem::DeleteIdentified(const std::string& path, const TFileIdentity& identity, bool& matched) {
    const TNode* node = Find(path);
    matched = node && identity == TFileIdentity{kVolume, node->Index};
    return !node ? ENOENT : matched ? Delete(path) : 0;
}

SystemCode CBrowserFileSystem::Move(const std::string& from, const std::string& to) {
    const std::string target = Normal(to);
    // An existing target is refused before the source is looked up, so moving a file onto itself
    // gives EEXIST here, while Replace accepts it.
    if (files_.count(target) || folders_.count(target)) return EEXIST;
    return Replace(from, to);
}

SystemCode CBrowserFileSystem::Replace(const std::string& from, const std::string& to) {
    const std::string source = Normal(from);
    const std::string target = Normal(to);
    const auto found = files_.find(source);
    // These checks come before the first change, so a failed call leaves both the tree and the
    // page's outputs as they were.
    if (found == files_.end()) return ENOENT;
    if (folders_.count(target)) return EISDIR;
    if (!folders_.count(Parent(target))) return ENOENT;
    if (source == target) return 0;
    // This second owner keeps the node alive across the erase. The same node goes in under the new
    // name, so index, size and any open writer carry over.
    std::shared_ptr<TNode> node = found->second;
    files_.erase(found);
    const auto replaced = files_.find(target);
    // The file that gives way loses its page output too, since no path would lead to it any more.
    if (replaced != files_.end() && replaced->second->Output >= 0) browser_.DropOutput(replaced->second->Output);
    files_[target] = node;
    return 0;
}

// An existing folder counts as success. With "/out" known, "/out/a/b" records "/out/a/b" first and
// then "/out/a", stopping at "/out".
SystemCode CBrowserFileSystem::CreateFolders(const std::string& path) {
    const std::string normal = Normal(path);
    if (files_.count(normal)) return EEXIST;
    for (std::string folder = normal; !folders_.count(folder); folder = Parent(folder)) {
        if (files_.count(folder)) return ENOTDIR;
        folders_[folder] = nextIndex_++;
    }
    return 0;
}

// Only the base has to exist beforehand; the folders between it and the path are created.
SystemCode CBrowserFileSystem::CreateFoldersBelow(const std::string& base, const std::string& path, const std::string&) {
    if (!folders_.count(Normal(base))) return ENOENT;
    return CreateFolders(path);
}

// There is nothing to write out, so the call only confirms that the folder exists.
SystemCode CBrowserFileSystem::FlushFolder(const std::string& folder) { return folders_.count(Normal(folder)) ? 0 : ENOENT; }

SystemCode CBrowserFileSystem::GetIdentity(const std::string& path, TFileIdentity& identity) {
    const std::string normal = Normal(path);
    // Folders and files draw on one counter, so their identities cannot coincide.
    if (const auto folder = folders_.find(normal); folder != folders_.end()) {
        identity = TFileIdentity{kVolume, folder->second};
        return 0;
    }
    const TNode* node = Find(normal);
    if (!node) return ENOENT;
    identity = TFileIdentity{kVolume, node->Index};
    return 0;
}

SystemCode CBrowserFileSystem::OpenListing(const std::string& folder, std::unique_ptr<CFolderListing>& listing) {
    const std::string normal = Normal(folder);
    const auto self = folders_.find(normal);
    if (self == folders_.end()) return files_.count(normal) ? ENOTDIR : ENOENT;
    // The closing slash keeps "/out" from matching "/output/x"; the root already ends in one.
    const std::string prefix = normal == "/" ? normal : normal + "/";
    std::vector<TFolderEntry> entries;
    for (const auto& [path, index] : folders_) {
        // Takes direct children only: for "/in/" the path "/in/1" qualifies, but "/in/1/a.kve" has
        // a further slash. The length test leaves out the root when it is listed itself.
        if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
            path.find('/', prefix.size()) == std::string::npos) {
            TFolderEntry entry;
            entry.Name = path.substr(prefix.size());
            entry.IsFolder = true;
            entry.Attributes = kAttributeDirectory;
            entry.Identity = TFileIdentity{kVolume, index};
            entries.push_back(entry);
        }
    }
    // Files follow the folders, picked by the same test.
    for (const auto& [path, shared] : files_) {
        const TNode& node = *shared;
        if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
            path.find('/', prefix.size()) == std::string::npos) {
            TFolderEntry entry;
            entry.Name = path.substr(prefix.size());
            entry.Size = node.Size;
            entry.Attributes = node.ReadOnly ? kAttributeReadOnly : kAttributeNormal;
            entry.WriteTime = node.WriteTime;
            entry.Identity = TFileIdentity{kVolume, node.Index};
            entries.push_back(entry);
        }
    }
    listing = std::make_unique<CListing>(std::move(entries), self->second);
    return 0;
}

bool CBrowserFileSystem::FileExists(const std::string& path) { return Find(path) != nullptr; }

bool CBrowserFileSystem::FolderExists(const std::string& path) { return folders_.count(Normal(path)) != 0; }

SystemCode CBrowserFileSystem::FullPath(const std::string& path, std::string& full) {
    full = Normal(path);
    // Puts back the closing slash that Normal removed, so "/in/1/" stays "/in/1/" and a caller can
    // still see that a folder was meant.
    if (!path.empty() && path.back() == '/' && full != "/") full += '/';
    return 0;
}

// Does not go through Normal, so no leading slash is put before a relative path here.
std::string CBrowserFileSystem::CanonicalPath(const std::string& path) { return LexicalCanonicalPath(path); }

bool CBrowserFileSystem::RelativePath(const std::string& from, bool fromIsFolder, const std::string& to, bool,
                                      std::string& result) {
    // A file as the starting point counts as its folder: from "/out/a.txt" the way begins at
    // "/out".
    return LexicalRelativePath(fromIsFolder ? from : Parent(from), to, result);
}

}  // namespace kv::web

namespace kv {

// The browser file system's codes, in the module's errno numbering.
bool IsNoMoreEntries(SystemCode) { return false; }
// ENOTDIR and EISDIR do not count as not found.
bool IsNotFound(SystemCode code) { return code == ENOENT; }
bool IsAlreadyExists(SystemCode code) { return code == EEXIST; }

}  // namespace kv

/*
 * Hands each call, arguments unchanged, to one other CFileSystem and returns that object's result,
 * with the out-parameters filled by it directly. A derived class overrides single methods and
 * reaches the wrapped object through Base(); since a wrapper is itself a CFileSystem, wrappers can
 * be stacked. Calls that the wrapped object makes on itself do not come back up here, so
 * overriding one method leaves related ones as they were: a changed GetAttributes has no effect on
 * FileExists. A change that must hold for a group of calls needs an override for each of them.
 */
#pragma once
// A file system that passes every call on to another one. Wrappers derive
// from it and override only the calls they change (a run that writes
// nothing, a test that makes chosen calls fail).
#include "platform/file_system.h"

namespace kv {

class CForwardingFileSystem : public CFileSystem {
public:
    // The reference is kept and not owned: the wrapped file system must outlive the wrapper.
    explicit CForwardingFileSystem(CFileSystem& base) : base_(base) {}

    SystemCode OpenForReading(const std::string& path, TShareMode share, std::unique_ptr<CFile>& file) override {
        return base_.OpenForReading(path, share, file);
    }
    SystemCode CreateNew(const std::string& path, std::unique_ptr<CFile>& file) override {
        return base_.CreateNew(path, file);
    }
    // To catch every new file, a wrapper has to override this method and OpenFolderBelow as well
    // as CreateNew, because both go to base_ without passing through CreateNew here.
    SystemCode CreateNewBelow(const std::string& base, const std::string& path, std::unique_ptr<CFile>& file) override {
        return base_.CreateNewBelow(base, path, file);
    }
    SystemCode GetAttributes(const std::string& path, std::uint32_t& attributes) override {
        return base_.GetAttributes(path, attributes);
    }
    SystemCode GetAttributesEx(const std::string& path, TFileAttributeData& data) override {
        return base_.GetAttributesEx(path, data);
    }
    SystemCode SetAttributes(const std::string& path, std::uint32_t attributes) override {
        return base_.SetAttributes(path, attributes);
    }
    SystemCode Delete(const std::string& path) override { return base_.Delete(path); }
    SystemCode DeleteIdentified(const std::string& path, const TFileIdentity& identity, bool& matched) override {
        return base_.DeleteIdentified(path, identity, matched);
    }
    SystemCode Move(const std::string& from, const std::string& to) override { return base_.Move(from, to); }
    SystemCode Replace(const std::string& from, const std::string& to) override { return base_.Replace(from, to); }
    SystemCode CreateFolders(const std::string& path) override { return base_.CreateFolders(path); }
    SystemCode CreateFoldersBelow(const std::string& base, const std::string& path,
                                  const std::string& sourceFolder) override {
        return base_.CreateFoldersBelow(base, path, sourceFolder);
    }
    // The base's own folder: a wrapper that changes what outputs do (one
    // that writes nothing) gives its own, such as CFileSystem's default.
    SystemCode OpenFolderBelow(const std::string& base, const std::string& folder,
                               std::unique_ptr<COutputFolder>& opened) override {
        // The folder comes from base_, so creates, moves and deletes made through it do not reach
        // this wrapper's overrides. CFileSystem::OpenFolderBelow builds its folder on *this
        // instead, which sends them back through the overrides.
        return base_.OpenFolderBelow(base, folder, opened);
    }
    SystemCode GetLinkIdentity(const std::string& path, TFileIdentity& identity) override {
        return base_.GetLinkIdentity(path, identity);
    }
    SystemCode ControlledByAnotherUser(const std::string& folder, bool& controlled) override {
        return base_.ControlledByAnotherUser(folder, controlled);
    }
    SystemCode FlushFolder(const std::string& folder) override { return base_.FlushFolder(folder); }
    SystemCode GetIdentity(const std::string& path, TFileIdentity& identity) override {
        return base_.GetIdentity(path, identity);
    }
    SystemCode OpenListing(const std::string& folder, std::unique_ptr<CFolderListing>& listing) override {
        return base_.OpenListing(folder, listing);
    }
    bool FileExists(const std::string& path) override { return base_.FileExists(path); }
    bool FolderExists(const std::string& path) override { return base_.FolderExists(path); }
    SystemCode FullPath(const std::string& path, std::string& full) override { return base_.FullPath(path, full); }
    std::string CanonicalPath(const std::string& path) override { return base_.CanonicalPath(path); }
    bool RelativePath(const std::string& from, bool fromIsFolder, const std::string& to, bool toIsFolder,
                      std::string& result) override {
        return base_.RelativePath(from, fromIsFolder, to, toIsFolder, result);
    }

protected:
    // Lets an override do its own work and then run the wrapped operation; calling its own method
    // of the same name instead would recurse without end.
    CFileSystem& Base() { return base_; }

private:
    CFileSystem& base_;
};

}  // namespace kv

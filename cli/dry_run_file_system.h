#pragma once
// The file system of a --test run: everything is read from the real one, and
// nothing is written, moved, changed or deleted. Outputs go to a sink that
// discards their bytes, so a run decodes and verifies every container and
// leaves the disk as it was.
#include "platform/file_system.h"

namespace kv::cli {

class CDryRunFileSystem : public CFileSystem {
public:
    explicit CDryRunFileSystem(CFileSystem& base) : base_(base) {}

    SystemCode OpenForReading(const std::string& path, TShareMode share, std::unique_ptr<CFile>& file) override {
        return base_.OpenForReading(path, share, file);
    }
    SystemCode CreateNew(const std::string& path, std::unique_ptr<CFile>& file) override;
    SystemCode GetAttributes(const std::string& path, std::uint32_t& attributes) override {
        return base_.GetAttributes(path, attributes);
    }
    SystemCode GetAttributesEx(const std::string& path, TFileAttributeData& data) override {
        return base_.GetAttributesEx(path, data);
    }
    SystemCode SetAttributes(const std::string&, std::uint32_t) override { return 0; }
    SystemCode Delete(const std::string&) override { return 0; }
    SystemCode Move(const std::string&, const std::string&) override { return 0; }
    SystemCode CreateFolders(const std::string&) override { return 0; }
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

private:
    CFileSystem& base_;
};

}  // namespace kv::cli

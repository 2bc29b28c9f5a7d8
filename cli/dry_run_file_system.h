#pragma once
// The file system of a --test run: everything is read from the real one, and
// nothing is written, moved, changed or deleted. Outputs go to a sink that
// discards their bytes, so a run decodes and verifies every container and
// leaves the disk as it was.
#include "platform/forwarding_file_system.h"

namespace kv::cli {

class CDryRunFileSystem : public CForwardingFileSystem {
public:
    using CForwardingFileSystem::CForwardingFileSystem;

    SystemCode CreateNew(const std::string& path, std::unique_ptr<CFile>& file) override;
    SystemCode CreateNewBelow(const std::string& base, const std::string& path, std::unique_ptr<CFile>& file) override;
    SystemCode SetAttributes(const std::string&, std::uint32_t) override { return 0; }
    SystemCode Delete(const std::string&) override { return 0; }
    SystemCode DeleteIdentified(const std::string&, const TFileIdentity&, bool& matched) override {
        matched = true;
        return 0;
    }
    SystemCode Move(const std::string&, const std::string&) override { return 0; }
    SystemCode Replace(const std::string&, const std::string&) override { return 0; }
    SystemCode CreateFolders(const std::string&) override { return 0; }
    SystemCode CreateFoldersBelow(const std::string&, const std::string&, const std::string&) override { return 0; }
    SystemCode FlushFolder(const std::string&) override { return 0; }
    // Outputs' folders by path over this file system, so nothing there is written either.
    SystemCode OpenFolderBelow(const std::string& base, const std::string& folder,
                               std::unique_ptr<COutputFolder>& opened) override {
        return CFileSystem::OpenFolderBelow(base, folder, opened);
    }
};

}  // namespace kv::cli

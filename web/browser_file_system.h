#pragma once
// The file system of the page's Worker: a tree of paths that exists only for
// one run. Inputs are the files the user dropped or picked, read in slices
// straight from the browser's File objects; outputs are streams handed to the
// Worker chunk by chunk (which writes them to a file of the browser's private
// file system, or keeps them as a Blob), so that no whole file is held in the
// module's memory.
//
// Paths are '/' separated and absolute: inputs below "/in", outputs below
// "/out". Folders exist as the prefixes of the files registered or created.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/file_system.h"

namespace kv::web {

// The page side of the streams; implemented in JavaScript (worker.js), or by
// a test double.
class CBrowserFiles {
public:
    virtual ~CBrowserFiles() = default;
    // Reads up to `count` bytes of input `input` at `offset`; the bytes read, or -1.
    virtual std::int64_t ReadInput(int input, std::uint64_t offset, void* buffer, std::uint32_t count) = 0;
    // A new, empty output stream.
    virtual int OpenOutput() = 0;
    virtual bool WriteOutput(int output, const void* data, std::uint32_t count) = 0;
    // The stream is not wanted any more (discarded or replaced).
    virtual void DropOutput(int output) = 0;
};

class CBrowserFileSystem : public CFileSystem {
public:
    explicit CBrowserFileSystem(CBrowserFiles& browser);

    // Makes input `input` of `size` bytes readable at `path` (below "/in").
    void AddInput(const std::string& path, int input, std::uint64_t size, std::uint64_t writeTime);
    // The output stream behind the file at `path`; -1 when `path` is no output.
    int OutputAt(const std::string& path) const;
    std::uint64_t SizeAt(const std::string& path) const;

    SystemCode OpenForReading(const std::string& path, TShareMode share, std::unique_ptr<CFile>& file) override;
    SystemCode CreateNew(const std::string& path, std::unique_ptr<CFile>& file) override;
    SystemCode CreateNewBelow(const std::string& base, const std::string& path, std::unique_ptr<CFile>& file) override;
    SystemCode GetAttributes(const std::string& path, std::uint32_t& attributes) override;
    SystemCode GetAttributesEx(const std::string& path, TFileAttributeData& data) override;
    SystemCode SetAttributes(const std::string& path, std::uint32_t attributes) override;
    SystemCode Delete(const std::string& path) override;
    SystemCode DeleteIdentified(const std::string& path, const TFileIdentity& identity, bool& matched) override;
    SystemCode Move(const std::string& from, const std::string& to) override;
    SystemCode Replace(const std::string& from, const std::string& to) override;
    SystemCode CreateFolders(const std::string& path) override;
    SystemCode CreateFoldersBelow(const std::string& base, const std::string& path,
                                  const std::string& sourceFolder) override;
    SystemCode FlushFolder(const std::string& folder) override;
    SystemCode GetIdentity(const std::string& path, TFileIdentity& identity) override;
    SystemCode OpenListing(const std::string& folder, std::unique_ptr<CFolderListing>& listing) override;
    bool FileExists(const std::string& path) override;
    bool FolderExists(const std::string& path) override;
    SystemCode FullPath(const std::string& path, std::string& full) override;
    std::string CanonicalPath(const std::string& path) override;
    bool RelativePath(const std::string& from, bool fromIsFolder, const std::string& to, bool toIsFolder,
                      std::string& result) override;

    // One file of the tree. Outputs grow while open; their size is kept here.
    struct TNode {
        int Input = -1;   // an input's number, or -1
        int Output = -1;  // an output stream's number, or -1
        std::uint64_t Size = 0;
        std::uint64_t WriteTime = 0;
        std::uint64_t Index = 0;  // the identity within this tree
        bool ReadOnly = false;
    };

private:
    CBrowserFiles& browser_;
    std::map<std::string, std::shared_ptr<TNode>> files_;
    std::map<std::string, std::uint64_t> folders_;  // path -> identity index
    std::uint64_t nextIndex_ = 1;

    static std::string Normal(const std::string& path);
    void AddParents(const std::string& path);
    TNode* Find(const std::string& path);
};

}  // namespace kv::web

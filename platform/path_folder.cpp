// The default output folder: the folder's path, and the file system's own
// path calls on the names in it.
#include "platform/file_system.h"
#include "platform/path_strings.h"

namespace kv {

namespace {

// Holds no handle, only strings: each call joins folder_ and a name and has the file system look
// the path up anew.
class CPathFolder : public COutputFolder {
public:
    // The separator is added once here so that the methods can append a name directly: on POSIX
    // "out/a" becomes "out/a/", and "x" then gives "out/a/x". An empty folder stays empty, which
    // leaves names relative to the current folder.
    CPathFolder(CFileSystem& files, std::string base, std::string folder)
        : files_(files), base_(std::move(base)), folder_(IncludeTrailingSeparator(folder)) {}

    SystemCode CreateNew(const std::string& name, std::unique_ptr<CFile>& file) override {
        // The one call that needs base_: the new file goes through the same below-base creation as
        // a full path would.
        return files_.CreateNewBelow(base_, folder_ + name, file);
    }
    SystemCode GetIdentity(const std::string& name, TFileIdentity& identity) override {
        return files_.GetIdentity(folder_ + name, identity);
    }
    SystemCode GetAttributes(const std::string& name, std::uint32_t& attributes) override {
        return files_.GetAttributes(folder_ + name, attributes);
    }
    SystemCode SetAttributes(const std::string& name, std::uint32_t attributes) override {
        return files_.SetAttributes(folder_ + name, attributes);
    }
    SystemCode Delete(const std::string& name) override { return files_.Delete(folder_ + name); }
    SystemCode Move(const std::string& from, const std::string& to) override {
        return files_.Move(folder_ + from, folder_ + to);
    }
    SystemCode Replace(const std::string& from, const std::string& to) override {
        return files_.Replace(folder_ + from, folder_ + to);
    }
    SystemCode Flush() override { return files_.FlushFolder(folder_); }

private:
    CFileSystem& files_;
    std::string base_;
    std::string folder_;
};

}  // namespace

SystemCode CFileSystem::OpenFolderBelow(const std::string& base, const std::string& folder,
                                        std::unique_ptr<COutputFolder>& opened) {
    // Nothing is opened or checked, so a missing folder shows only in a later call. The result
    // refers to *this, which must outlive it.
    opened = std::make_unique<CPathFolder>(*this, base, folder);
    return 0;
}

}  // namespace kv

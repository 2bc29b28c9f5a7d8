/*
 * Gives a dry run outputs that exist only as objects: each new file is a sink that counts the
 * bytes written to it and discards them, so the code that writes an output runs its normal course.
 */
#include "cli/dry_run_file_system.h"

namespace kv::cli {

namespace {

class CSinkFile : public CFile {
public:
    SystemCode Read(void*, std::uint32_t, std::uint32_t& done) override {
        // Success with zero bytes reads as an immediate end of file, since nothing written is
        // kept.
        done = 0;
        return 0;
    }
    SystemCode Write(const void*, std::uint32_t count) override {
        // Only the running total survives: writes of 100 and 50 bytes make Size report 150, and
        // Seek does not change it.
        size_ += count;
        return 0;
    }
    SystemCode Seek(std::uint64_t) override { return 0; }
    SystemCode Size(std::int64_t& size) override {
        size = static_cast<std::int64_t>(size_);
        return 0;
    }
    SystemCode GetTimes(TFileTimes&) override { return 0; }
    SystemCode SetTimes(const TFileTimes&) override { return 0; }
    SystemCode GetPermissions(TPermissions& permissions) override {
        permissions = TPermissions();
        return 0;
    }
    SystemCode SetPermissions(const TPermissions&) override { return 0; }
    SystemCode Flush() override { return 0; }
    SystemCode Close() override { return 0; }
    // Every sink is a file of its own.
    SystemCode Identity(TFileIdentity& identity) override {
        // The object's address tells sinks apart, which holds while both are alive.
        identity = TFileIdentity{~0ull, reinterpret_cast<std::uintptr_t>(this)};
        return 0;
    }

private:
    std::uint64_t size_ = 0;
};

}  // namespace

SystemCode CDryRunFileSystem::CreateNew(const std::string&, std::unique_ptr<CFile>& file) {
    file = std::make_unique<CSinkFile>();
    return 0;
}

SystemCode CDryRunFileSystem::CreateNewBelow(const std::string&, const std::string&, std::unique_ptr<CFile>& file) {
    file = std::make_unique<CSinkFile>();
    return 0;
}

}  // namespace kv::cli

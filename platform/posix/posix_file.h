/*
 * Declares a file object that keeps no state beyond its descriptor: the position and the metadata
 * live in the system.
 */
#pragma once
// CFile over a POSIX file descriptor (owned; closed on destruction).
#include "platform/file_system.h"

namespace kv {

class CPosixFile : public CFile {
public:
    // Takes over an open descriptor; the caller must not close it afterwards.
    explicit CPosixFile(int descriptor) : descriptor_(descriptor) {}
    ~CPosixFile() override;
    // Two copies would both close the same number, the second perhaps hitting a file opened in
    // between.
    CPosixFile(const CPosixFile&) = delete;
    CPosixFile& operator=(const CPosixFile&) = delete;

    SystemCode Read(void* buffer, std::uint32_t count, std::uint32_t& done) override;
    SystemCode Write(const void* buffer, std::uint32_t count) override;
    SystemCode Seek(std::uint64_t offset) override;
    SystemCode Size(std::int64_t& size) override;
    SystemCode GetTimes(TFileTimes& times) override;
    SystemCode SetTimes(const TFileTimes& times) override;
    SystemCode GetPermissions(TPermissions& permissions) override;
    SystemCode SetPermissions(const TPermissions& permissions) override;
    SystemCode Flush() override;
    SystemCode Close() override;
    SystemCode Identity(TFileIdentity& identity) override;

private:
    int descriptor_;  // -1 once closed
};

}  // namespace kv

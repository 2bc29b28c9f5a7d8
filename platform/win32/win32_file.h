/*
 * Declares the owner of one open handle, which the file operations share until Close or
 * destruction gives it up. Permissions are not kept here: reading them yields the default value
 * and setting them succeeds without effect.
 */
#pragma once
// CFile over a Win32 file handle (owned; closed on destruction).
#include <windows.h>

#include "platform/file_system.h"

namespace kv {

class CWin32File : public CFile {
public:
    // Only INVALID_HANDLE_VALUE counts as closed, so any other value given here will be passed to
    // CloseHandle.
    explicit CWin32File(HANDLE handle) : handle_(handle) {}
    ~CWin32File() override;
    // A copy would close the same handle a second time.
    CWin32File(const CWin32File&) = delete;
    CWin32File& operator=(const CWin32File&) = delete;

    SystemCode Read(void* buffer, std::uint32_t count, std::uint32_t& done) override;
    SystemCode Write(const void* buffer, std::uint32_t count) override;
    SystemCode Seek(std::uint64_t offset) override;
    SystemCode Size(std::int64_t& size) override;
    SystemCode GetTimes(TFileTimes& times) override;
    SystemCode SetTimes(const TFileTimes& times) override;
    SystemCode GetPermissions(TPermissions& permissions) override {
        permissions = TPermissions();
        return 0;
    }
    SystemCode SetPermissions(const TPermissions&) override { return 0; }
    SystemCode Flush() override;
    SystemCode Close() override;
    SystemCode Identity(TFileIdentity& identity) override;

private:
    HANDLE handle_;  // INVALID_HANDLE_VALUE once closed
};

}  // namespace kv

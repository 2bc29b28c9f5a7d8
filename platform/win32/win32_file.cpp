/*
 * Carries out file operations on one open handle, giving 0 for success and a Win32 error number
 * otherwise. Read and Write both go on from the handle's current position, which Seek sets from
 * the start of the file. Once Close has run, the handle is gone and the object can no longer reach
 * the file.
 */
#include "platform/win32/win32_file.h"

namespace kv {

namespace {
SystemCode LastError() { return static_cast<SystemCode>(GetLastError()); }

std::uint64_t FromFileTime(const FILETIME& time) {
    // Widened before the shift, as a 32-bit value cannot be shifted by 32: high 1 and low 2 give
    // 0x100000002.
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

FILETIME ToFileTime(std::uint64_t value) {
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(value);
    time.dwHighDateTime = static_cast<DWORD>(value >> 32);
    return time;
}
}  // namespace

CWin32File::~CWin32File() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
}

SystemCode CWin32File::Flush() { return FlushFileBuffers(handle_) ? 0 : LastError(); }

SystemCode CWin32File::Close() {
    HANDLE handle = handle_;
    // Cleared before CloseHandle, even if that fails, so that neither a second Close nor the
    // destructor closes a handle value the system may have given out again.
    handle_ = INVALID_HANDLE_VALUE;
    if (handle == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
    return CloseHandle(handle) ? 0 : LastError();
}

SystemCode CWin32File::Identity(TFileIdentity& identity) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle_, &info)) return LastError();
    identity.Volume = info.dwVolumeSerialNumber;
    // The index is unique only within its volume, so both fields are needed to tell two files
    // apart.
    identity.Index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return 0;
}

SystemCode CWin32File::Read(void* buffer, std::uint32_t count, std::uint32_t& done) {
    DWORD read = 0;
    const BOOL ok = ReadFile(handle_, buffer, count, &read, nullptr);
    // At the end of a file ReadFile succeeds with no bytes: the caller sees 0 with `done` at 0,
    // not an error.
    done = read;
    return ok ? 0 : LastError();
}

SystemCode CWin32File::Write(const void* buffer, std::uint32_t count) {
    const auto* p = static_cast<const std::uint8_t*>(buffer);
    while (count > 0) {
        DWORD written = 0;
        if (!WriteFile(handle_, p, count, &written, nullptr)) return LastError();
        // A success that wrote nothing would repeat this loop forever, so it is reported as a full
        // disk.
        if (written == 0) return ERROR_DISK_FULL;
        p += written;
        count -= written;
    }
    return 0;
}

SystemCode CWin32File::Seek(std::uint64_t offset) {
    LARGE_INTEGER distance;
    distance.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(handle_, distance, nullptr, FILE_BEGIN) ? 0 : LastError();
}

SystemCode CWin32File::Size(std::int64_t& size) {
    LARGE_INTEGER value;
    if (!GetFileSizeEx(handle_, &value)) return LastError();
    size = value.QuadPart;
    return 0;
}

SystemCode CWin32File::GetTimes(TFileTimes& times) {
    FILETIME creation, access, write;
    if (!GetFileTime(handle_, &creation, &access, &write)) return LastError();
    times.Creation = FromFileTime(creation);
    times.LastAccess = FromFileTime(access);
    times.LastWrite = FromFileTime(write);
    return 0;
}

SystemCode CWin32File::SetTimes(const TFileTimes& times) {
    const FILETIME creation = ToFileTime(times.Creation);
    const FILETIME access = ToFileTime(times.LastAccess);
    const FILETIME write = ToFileTime(times.LastWrite);
    return SetFileTime(handle_, &creation, &access, &write) ? 0 : LastError();
}

}  // namespace kv

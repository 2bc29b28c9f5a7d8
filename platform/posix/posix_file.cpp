/*
 * Carries out file operations on one owned descriptor and turns failures into the errno value,
 * with 0 for success. Read and Write continue at the descriptor's current position, which Seek
 * sets. Size, times, permissions and identity are asked of the open descriptor and not of a path,
 * so they still describe this file after a rename.
 */
#include "platform/posix/posix_file.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/file_time.h"
#include "platform/posix/take_permissions.h"

namespace kv {

CPosixFile::~CPosixFile() {
    // A close error is lost here; a caller that has to know of it must call Close first.
    if (descriptor_ >= 0) ::close(descriptor_);
}

SystemCode CPosixFile::Read(void* buffer, std::uint32_t count, std::uint32_t& done) {
    done = 0;
    ssize_t n;
    // A signal that arrives before any data is read gives EINTR, which is no failure, so the call
    // is repeated.
    do {
        n = ::read(descriptor_, buffer, count);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return errno;
    // May be less than count; 0 for a nonzero count means the end of the file.
    done = static_cast<std::uint32_t>(n);
    return 0;
}

SystemCode CPosixFile::Write(const void* buffer, std::uint32_t count) {
    // write() may stop early (a signal, a nearly full disk); only a complete
    // write counts, and the error behind a stop is what the caller sees.
    const auto* p = static_cast<const std::uint8_t*>(buffer);
    std::uint32_t left = count;
    while (left > 0) {
        const ssize_t n = ::write(descriptor_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return ENOSPC;
        // If 60 of 100 bytes were taken, the next round writes the other 40 from there. On an
        // error, the bytes already taken stay in the file.
        p += n;
        left -= static_cast<std::uint32_t>(n);
    }
    return 0;
}

SystemCode CPosixFile::Seek(std::uint64_t offset) {
    if (::lseek(descriptor_, static_cast<off_t>(offset), SEEK_SET) < 0) return errno;
    return 0;
}

SystemCode CPosixFile::Size(std::int64_t& size) {
    struct stat info {};
    if (::fstat(descriptor_, &info) != 0) return errno;
    size = static_cast<std::int64_t>(info.st_size);
    return 0;
}

SystemCode CPosixFile::GetTimes(TFileTimes& times) {
    struct stat info {};
    if (::fstat(descriptor_, &info) != 0) return errno;
    times.LastAccess = ToFileTime(info.st_atim);
    times.LastWrite = ToFileTime(info.st_mtim);
    // This stat structure has no creation time, so the last write stands in for it; SetTimes
    // ignores Creation.
    times.Creation = times.LastWrite;
    return 0;
}

SystemCode CPosixFile::SetTimes(const TFileTimes& times) {
    // futimens expects the access time first, then the write time.
    const timespec both[2] = {FromFileTime(times.LastAccess), FromFileTime(times.LastWrite)};
    if (::futimens(descriptor_, both) != 0) return errno;
    return 0;
}

SystemCode CPosixFile::GetPermissions(TPermissions& permissions) {
    struct stat info {};
    if (::fstat(descriptor_, &info) != 0) return errno;
    permissions.Bits = info.st_mode & 07777;
    permissions.Group = static_cast<std::uint32_t>(info.st_gid);
    permissions.Owner = static_cast<std::uint32_t>(info.st_uid);
    return 0;
}

SystemCode CPosixFile::SetPermissions(const TPermissions& permissions) {
    // Only the six read and write bits are in this mask, without execute, set-id or sticky.
    constexpr mode_t kReadWrite = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
    return TakePermissions(descriptor_, permissions, kReadWrite, 0);
}

SystemCode CPosixFile::Flush() {
    if (::fsync(descriptor_) != 0) return errno;
    return 0;
}

SystemCode CPosixFile::Close() {
    const int descriptor = descriptor_;
    // Cleared before closing, so that the destructor cannot close a number that another open has
    // since been given. A second Close gets EBADF.
    descriptor_ = -1;
    if (descriptor < 0) return EBADF;
    // Linux frees the descriptor even when close fails, so it is never closed twice.
    if (::close(descriptor) != 0) return errno;
    return 0;
}

SystemCode CPosixFile::Identity(TFileIdentity& identity) {
    struct stat info {};
    if (::fstat(descriptor_, &info) != 0) return errno;
    // An inode number is unique only within its device, so both are needed to tell files apart.
    identity.Volume = static_cast<std::uint64_t>(info.st_dev);
    identity.Index = static_cast<std::uint64_t>(info.st_ino);
    return 0;
}

}  // namespace kv

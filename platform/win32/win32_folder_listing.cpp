/*
 * Steps through a folder search and turns each found entry into a TFolderEntry. The search handle
 * and the pending entry carry the state from one Next to the next, so the entries come once, in
 * the system's order.
 */
#include "platform/win32/win32_folder_listing.h"

#include "platform/win32/ansi_text.h"

namespace kv {


// The search ends before the folder's own handle is released, since members are destroyed after
// this body.
CWin32FolderListing::~CWin32FolderListing() {
    if (find_ != INVALID_HANDLE_VALUE) FindClose(find_);
}

bool CWin32FolderListing::Next(TFolderEntry& entry, SystemCode& error) {
    error = 0;
    if (find_ == INVALID_HANDLE_VALUE) return false;
    if (firstTaken_) {
        if (!FindNextFileW(find_, &pending_)) {
            const DWORD code = GetLastError();
            // The normal end returns false with `error` at 0; callers must check `error` to tell
            // it from a listing cut short.
            if (code != ERROR_NO_MORE_FILES) error = static_cast<SystemCode>(code);
            return false;
        }
    }
    firstTaken_ = true;
    const bool exact = WideToAnsiExact(pending_.cFileName, entry.Name);
    entry.IsFolder = (pending_.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // dwReserved0 holds the reparse tag when the entry is a reparse point.
    entry.IsLink = (pending_.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
                   (pending_.dwReserved0 == IO_REPARSE_TAG_SYMLINK || pending_.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
    entry.Attributes = exact ? pending_.dwFileAttributes : kAttributesUnknown;
    // The size comes in two 32-bit halves: high 1 and low 0 mean 4 GiB.
    entry.Size = entry.IsFolder ? 0 : (static_cast<std::uint64_t>(pending_.nFileSizeHigh) << 32) | pending_.nFileSizeLow;
    entry.WriteTime = (static_cast<std::uint64_t>(pending_.ftLastWriteTime.dwHighDateTime) << 32) |
                      pending_.ftLastWriteTime.dwLowDateTime;
    return true;
}

}  // namespace kv

#include "platform/win32/win32_folder_listing.h"

#include <cwchar>
#include <string>

namespace kv {

namespace {

// `wide` in the ANSI code page; false when a character has no exact form
// there (each such character is then '?').
bool ToAnsiExactly(const wchar_t* wide, std::string& ansi) {
    ansi.clear();
    const int length = static_cast<int>(std::wcslen(wide));
    if (length == 0) return true;
    const bool utf8 = GetACP() == CP_UTF8;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* lossy = utf8 ? nullptr : &usedDefault;
    const int size = WideCharToMultiByte(CP_ACP, flags, wide, length, nullptr, 0, "?", lossy);
    if (size <= 0) return false;
    ansi.assign(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, flags, wide, length, ansi.data(), size, utf8 ? nullptr : "?", lossy);
    return !usedDefault;
}

}  // namespace

CWin32FolderListing::~CWin32FolderListing() {
    if (find_ != INVALID_HANDLE_VALUE) FindClose(find_);
}

bool CWin32FolderListing::Next(TFolderEntry& entry, SystemCode& error) {
    error = 0;
    if (find_ == INVALID_HANDLE_VALUE) return false;
    if (firstTaken_) {
        if (!FindNextFileW(find_, &pending_)) {
            const DWORD code = GetLastError();
            if (code != ERROR_NO_MORE_FILES) error = static_cast<SystemCode>(code);
            return false;
        }
    }
    firstTaken_ = true;
    const bool exact = ToAnsiExactly(pending_.cFileName, entry.Name);
    entry.IsFolder = (pending_.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // dwReserved0 holds the reparse tag when the entry is a reparse point.
    entry.IsLink = (pending_.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
                   (pending_.dwReserved0 == IO_REPARSE_TAG_SYMLINK || pending_.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
    entry.Attributes = exact ? pending_.dwFileAttributes : kAttributesUnknown;
    entry.Size = entry.IsFolder ? 0 : (static_cast<std::uint64_t>(pending_.nFileSizeHigh) << 32) | pending_.nFileSizeLow;
    entry.WriteTime = (static_cast<std::uint64_t>(pending_.ftLastWriteTime.dwHighDateTime) << 32) |
                      pending_.ftLastWriteTime.dwLowDateTime;
    return true;
}

}  // namespace kv

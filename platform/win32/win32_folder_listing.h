#pragma once
// CFolderListing over FindFirstFileA / FindNextFileA. The first entry comes
// from the opening call and is handed out by the first Next.
#include <windows.h>

#include "platform/file_system.h"

namespace kv {

class CWin32FolderListing : public CFolderListing {
public:
    // `find` may be INVALID_HANDLE_VALUE: a folder with nothing to list.
    CWin32FolderListing(HANDLE find, const WIN32_FIND_DATAA& first) : find_(find), pending_(first) {}
    ~CWin32FolderListing() override;
    CWin32FolderListing(const CWin32FolderListing&) = delete;
    CWin32FolderListing& operator=(const CWin32FolderListing&) = delete;

    bool Next(TFolderEntry& entry, SystemCode& error) override;

private:
    HANDLE find_;
    WIN32_FIND_DATAA pending_;
    bool firstTaken_ = false;
};

}  // namespace kv

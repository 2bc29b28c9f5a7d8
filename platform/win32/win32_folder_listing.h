#pragma once
// CFolderListing over FindFirstFileA / FindNextFileA. The first entry comes
// from the opening call and is handed out by the first Next.
#include <windows.h>

#include <memory>

#include "platform/file_system.h"

namespace kv {

class CWin32FolderListing : public CFolderListing {
public:
    // `find` may be INVALID_HANDLE_VALUE: a folder with nothing to list.
    // `folder` is the listed folder, held open while the listing lives.
    CWin32FolderListing(HANDLE find, const WIN32_FIND_DATAA& first, std::unique_ptr<CFile> folder)
        : find_(find), pending_(first), folder_(std::move(folder)) {}
    ~CWin32FolderListing() override;
    CWin32FolderListing(const CWin32FolderListing&) = delete;
    CWin32FolderListing& operator=(const CWin32FolderListing&) = delete;

    bool Next(TFolderEntry& entry, SystemCode& error) override;
    SystemCode FolderIdentity(TFileIdentity& identity) override { return folder_->Identity(identity); }

private:
    HANDLE find_;
    WIN32_FIND_DATAA pending_;
    std::unique_ptr<CFile> folder_;
    bool firstTaken_ = false;
};

}  // namespace kv

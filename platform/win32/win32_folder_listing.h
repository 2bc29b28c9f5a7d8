#pragma once
// CFolderListing over FindFirstFileW / FindNextFileW. The first entry comes
// from the opening call and is handed out by the first Next.
//
// Names are converted to the ANSI code page character for character (the
// A-suffixed calls would give a look-alike for a character the code page
// lacks: "\u0101.kve" would be listed as "a.kve", another file, and a
// full-width '\' as a separator). A name without an exact form is listed
// with '?' for each such character, which no Windows name holds, and with
// its attributes not known: the walk reports it and takes nothing by it.
#include <windows.h>

#include <memory>

#include "platform/file_system.h"

namespace kv {

class CWin32FolderListing : public CFolderListing {
public:
    // `find` may be INVALID_HANDLE_VALUE: a folder with nothing to list.
    // `folder` is the listed folder, held open while the listing lives.
    CWin32FolderListing(HANDLE find, const WIN32_FIND_DATAW& first, std::unique_ptr<CFile> folder)
        : find_(find), pending_(first), folder_(std::move(folder)) {}
    ~CWin32FolderListing() override;
    CWin32FolderListing(const CWin32FolderListing&) = delete;
    CWin32FolderListing& operator=(const CWin32FolderListing&) = delete;

    bool Next(TFolderEntry& entry, SystemCode& error) override;
    SystemCode FolderIdentity(TFileIdentity& identity) override { return folder_->Identity(identity); }

private:
    HANDLE find_;
    WIN32_FIND_DATAW pending_;
    std::unique_ptr<CFile> folder_;
    bool firstTaken_ = false;
};

}  // namespace kv

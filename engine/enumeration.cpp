// The enumeration phase: the command's files and folders become Files, the
// encrypted files to decrypt, each with the folder its output goes to.
// Folders are walked breadth first; folders whose names begin with '.' are
// never entered; files without the ".kve" extension, links met in a walk and
// anything but regular files are passed over.
#include <deque>

#include "engine/destination_folders.h"
#include "engine/process_command.h"
#include "platform/file_system.h"
#include "platform/path_service.h"
#include "platform/path_strings.h"
#include "texts/ui_text.h"

namespace kv {

namespace {

constexpr int kFilesPerAbortCheck = 11;
constexpr int kEntriesPerAbortCheck = 21;
const char kEncryptedExtension[] = ".kve";

}  // namespace

void TProcessCommand::EnumerateItems() {
    int filesSeen = 0;
    for (const TCommandItem& entry : Command->Items) {
        if (entry.Path.empty()) continue;
        if (entry.IsFolder) {
            user_.EnsureProgress(Options->ShowProgress);
            user_.ShowPreparing();
            WalkFolder(IncludeTrailingSeparator(entry.Path), entry.Base);
            continue;
        }
        TFileAttributeData data;
        if (!GetAttributesExRetry(entry.Path, data)) {
            unreadPaths_.push_back(entry.Path);
            continue;
        }
        auto item = std::make_unique<CFileItem>();
        item->Path = entry.Path;
        item->RootPath = entry.Path;
        item->DestFolder = CanonicalizePath(services_.Files, Command->DestinationFolder);
        if (!entry.Base.empty()) {
            item->RootPath = IncludeTrailingSeparator(entry.Base);
            item->DestFolder = WalkDestinationFrom(entry.Base, entry.Path, false);
        }
        item->Size = data.Size;
        item->Attributes = data.Attributes;
        item->WriteTime = data.WriteTime;
        AddIfEncrypted(std::move(item));
        if (++filesSeen % kFilesPerAbortCheck == 0) user_.CheckAbort();
    }
}

void TProcessCommand::AddIfEncrypted(std::unique_ptr<CFileItem> item) {
    if (item->Attributes == kAttributesUnknown || Command->Operation != kOperationDecrypt) return;
    if (!HasExtension(item->Path, kEncryptedExtension)) return;
    if (TakesFile && !TakesFile(*item)) return;  // another run's share
    if (item->Attributes & kAttributeDevice) {
        // Reading a pipe or a device could wait for ever; it is named, not opened.
        user_.ShowMessageBox(TableNotice(IDS_NOT_REGULAR_FILE, {item->Path}), TMessageIcon::Warning);
        return;
    }
    // A named file, or a walked one whose listing does not tell its identity.
    if (!item->Identity.IsKnown() &&
        !Retrying(item->Path, [&] { return services_.Files.GetIdentity(item->Path, item->Identity); })) {
        unreadPaths_.push_back(item->Path);  // skipped: not passed over in silence
        return;
    }
    inputIdentities_.insert({item->Identity.Volume, item->Identity.Index});
    user_.AddWork(item->Size);
    Files.Add(std::move(item));
}

std::string TProcessCommand::WalkDestination(const std::string& root, const std::string& path, bool isFolder,
                                             const std::string& copyName) {
    std::string relative = RelativeDestination(services_.Files, walkBase_.empty() ? root : walkBase_, path, isFolder);
    if (!copyName.empty()) relative = ReplaceTopFolder(relative, copyName);
    return CanonicalizePath(services_.Files, JoinBelow(Command->DestinationFolder, relative));
}

std::string TProcessCommand::WalkDestinationFrom(const std::string& base, const std::string& path, bool isFolder) {
    const std::string relative = RelativeDestination(services_.Files, IncludeTrailingSeparator(base), path, isFolder);
    return CanonicalizePath(services_.Files, JoinBelow(Command->DestinationFolder, relative));
}

void TProcessCommand::WalkFolder(const std::string& root, const std::string& base) {
    walkBase_ = base.empty() ? std::string() : IncludeTrailingSeparator(base);
    std::deque<TListedFolder> queue{TListedFolder{root, TFileIdentity()}};
    std::string copyName;
    if (!Command->DestinationFolder.empty() && Command->ExistingFolder == TExistingFolder::NewCopy) {
        const std::string target = JoinBelow(Command->DestinationFolder, RelativeDestination(services_.Files, root, root, true));
        if (services_.Files.FolderExists(target))
            copyName = ExtractNamePart(ExcludeTrailingSeparators(MakeCopyFolderName(services_.Files, target)));
    }
    while (!queue.empty()) {
        user_.CheckAbort();
        const std::string folder = IncludeTrailingSeparator(queue.front().Path);
        if (ScanFolder(TListedFolder{folder, queue.front().Identity}, queue, root, copyName)) {
            auto item = std::make_unique<CFileItem>();
            item->Path = folder;
            item->IsFolder = true;
            item->RootPath = root;
            item->DestFolder = WalkDestination(root, folder, true, copyName);
            TFileAttributeData data;
            if (GetAttributesExRetry(folder, data)) {
                item->Attributes = data.Attributes;
                item->WriteTime = data.WriteTime;
            }
            Folders.Add(std::move(item));
        }
        queue.pop_front();
    }
}

bool TProcessCommand::ScanFolder(const TListedFolder& listed, std::deque<TListedFolder>& queue,
                                 const std::string& root, const std::string& copyName) {
    const std::string& folder = listed.Path;
    std::unique_ptr<CFolderListing> listing;
    bool empty = false;
    const bool opened = Retrying(folder, [&] {
        const SystemCode code = services_.Files.OpenListing(folder, listing);
        empty = IsNoMoreEntries(code) || IsNotFound(code);
        return empty ? 0 : code;
    });
    if (empty) return true;
    if (!opened) {
        unreadPaths_.push_back(folder);
        return false;
    }
    if (listed.Identity.IsKnown()) {
        TFileIdentity found;
        if (!Retrying(folder, [&] { return listing->FolderIdentity(found); })) {
            unreadPaths_.push_back(folder);
            return false;
        }
        if (!(found == listed.Identity)) {
            user_.ShowMessageBox(TableNotice(IDS_FOLDER_REPLACED, {folder}), TMessageIcon::Error);
            ++foldersPassedOver_;
            unreadPaths_.push_back(folder);
            return false;
        }
    }
    int entries = 0;
    for (;;) {
        TFolderEntry entry;
        bool listed = false;
        const bool read = Retrying(folder, [&] {
            SystemCode error = 0;
            entry = TFolderEntry();
            listed = listing->Next(entry, error);
            return listed || IsNoMoreEntries(error) ? 0 : error;
        });
        if (!read) unreadPaths_.push_back(folder);
        if (!read || !listed) break;
        const std::string full = folder + entry.Name;
        if (entry.IsLink) continue;
        if (entry.Attributes == kAttributesUnknown) {
            ReportUnreadableEntry(full, entry.Name);
            continue;
        }
        if (!entry.IsFolder) {
            auto item = std::make_unique<CFileItem>();
            item->Path = full;
            item->RootPath = root;
            item->DestFolder = WalkDestination(root, full, false, copyName);
            item->Size = entry.Size;
            item->Attributes = entry.Attributes;
            item->WriteTime = entry.WriteTime;
            item->Identity = entry.Identity;
            AddIfEncrypted(std::move(item));
        } else if (!entry.Name.empty() && entry.Name[0] != '.' && Options->IncludeSubfolders) {
            // Where the listing does not tell it, the identity is asked at
            // once; a folder whose identity cannot be had is walked unchecked.
            if (!entry.Identity.IsKnown()) services_.Files.GetIdentity(full, entry.Identity);
            queue.push_back(TListedFolder{full, entry.Identity});
        }
        if (++entries % kEntriesPerAbortCheck == 0) user_.CheckAbort();
    }
    return true;
}

// The listing could not read the entry's details: its path may be too long
// for the system, or the folder not searchable. One that could be an
// encrypted file or a folder to walk is not passed over in silence: unless it
// is gone meanwhile, the user is told and the walk counts it as unread. It is
// not taken even when it can be read now: the listing could not tell a link.
void TProcessCommand::ReportUnreadableEntry(const std::string& path, const std::string& name) {
    const bool mayBeFolder = Options->IncludeSubfolders && !name.empty() && name[0] != '.';
    if (!mayBeFolder && !HasExtension(name, kEncryptedExtension)) return;
    bool gone = false;
    TFileAttributeData data;
    const bool read = Retrying(path, [&] {
        const SystemCode code = services_.Files.GetAttributesEx(path, data);
        gone = IsNotFound(code);
        return gone ? 0 : code;
    });
    if (!read) unreadPaths_.push_back(path);
}

}  // namespace kv

/*
 * Turns the parameters of a run into the session command that processing reads. SetParams starts
 * from a clean state and takes either the item-list text, by way of ParseItemList, or the ready
 * list; both end in SetItems, which settles the destination before it adds the items. An item goes
 * through shortcut resolution, expansion and an attribute check, and a folder also through the
 * network-places lookup. The results gather in session_, while the parent window is kept beside
 * it.
 */
#include "command/command.h"

#include <algorithm>
#include <cctype>

#include "base/errors.h"
#include "command/desktop_shell.h"
#include "command/item_list_text.h"
#include "platform/file_system.h"
#include "platform/path_service.h"
#include "platform/path_strings.h"
#include "platform/system_error.h"

namespace kv {

namespace {

const char kTargetMarker[] = "-t";

std::string LowerCase(std::string text) {
    // std::tolower needs a value in the range of unsigned char; a byte above 127 held in a signed
    // char would be negative.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool IsFolder(CFileSystem& files, const std::string& path) {
    std::uint32_t attributes = 0;
    // A nonzero result means that the attributes were not read, so a missing path does not count
    // as a folder.
    return files.GetAttributes(path, attributes) == 0 && (attributes & kAttributeDirectory) != 0;
}

// A path that cannot be expanded stays as it was; the existence test that
// follows decides about it.
std::string ExpandedOrSame(CFileSystem& files, const std::string& path) {
    try {
        return ExpandPath(files, path);
    } catch (const CWin32Error&) {
        return path;
    }
}

}  // namespace

TCustomCommand::TCustomCommand(CFileSystem& files, CDesktopShell& desktop) : files_(files), desktop_(desktop) {
    Reset();
    netHoodFolder_ = LowerCase(desktop_.NetworkPlacesFolder());
}

void TCustomCommand::Reset() {
    session_ = TSessionCommand{};
    session_.Operation = -1;
    session_.SourceDisposal = 0;
    parentWindow_ = 0;
    parentRect_ = TWindowRect{};
}

bool TCustomCommand::SetParams(const TCommandParams& params) {
    Reset();
    // A refused operation leaves the command as Reset made it, with Operation -1.
    if (params.Operation != kOperationDecrypt) return false;
    session_.Operation = kOperationDecrypt;
    // Holds for a run without a destination; SetItems changes it to kSourceKeep once the
    // destination folder is found to exist.
    session_.SourceDisposal = kSourceDelete;
    if (!params.ItemsText.empty()) {
        if (!ParseItemList(SplitItemList(params.ItemsText))) return false;
    } else {
        if (params.Items.empty()) return false;
        const std::string* destination = params.DestinationFolder.empty() ? nullptr : &params.DestinationFolder;
        if (!SetItems(destination, params.Items)) return false;
    }
    SetParentWindow(params.ParentWindow);
    session_.ExistingFolder = params.ExistingFolder;
    if (!params.Base.empty()) {
        const std::string base = ExpandedOrSame(files_, params.Base);
        // AddItem leaves Base empty, so this has to come after all items are in.
        for (TCommandItem& item : session_.Items) item.Base = base;
    }
    // SetItems succeeds even when AddItem dropped every path, so the number of items decides.
    return !session_.Items.empty();
}

bool TCustomCommand::ParseItemList(const std::vector<std::string>& list) {
    if (list.empty()) return false;
    if (list[0] != kTargetMarker) return SetItems(nullptr, list);
    // The marker needs a folder and at least one item: "-t" with only a folder has size 2 and is
    // refused.
    if (list.size() < 3) return false;
    return SetItems(&list[1], std::vector<std::string>(list.begin() + 2, list.end()));
}

bool TCustomCommand::SetItems(const std::string* destination, const std::vector<std::string>& items) {
    if (destination != nullptr) {
        SetDestinationFolder(*destination);
        if (!files_.FolderExists(session_.DestinationFolder)) return false;
        session_.SourceDisposal = kSourceKeep;
    }
    session_.Items.reserve(session_.Items.size() + items.size());
    for (const std::string& item : items) AddItem(item);
    return true;
}

void TCustomCommand::SetDestinationFolder(const std::string& text) {
    if (text.empty()) return;
    std::string path = text;
    if (desktop_.ResolvesShortcuts() && IsShortcut(path)) path = desktop_.ResolveShortcut(path);
    if (IsFolder(files_, path)) ResolveNetHoodFolder(path);
    path = ExpandedOrSame(files_, path);
    session_.DestinationFolder = IncludeTrailingSeparator(path);
}

bool TCustomCommand::AddItem(std::string path) {
    if (path.empty()) return false;
    if (desktop_.ResolvesShortcuts() && IsShortcut(path)) path = desktop_.ResolveShortcut(path);
    path = ExpandedOrSame(files_, path);
    std::uint32_t attributes = 0;
    // SetItems ignores this false, so one missing path does not keep the other items out.
    if (files_.GetAttributes(path, attributes) != 0) return false;
    const bool folder = (attributes & kAttributeDirectory) != 0;
    if (folder) ResolveNetHoodFolder(path);
    session_.Items.push_back(TCommandItem{path, folder, {}});
    return true;
}

void TCustomCommand::ResolveNetHoodFolder(std::string& path) {
    // An empty prefix would match every path in the comparison below.
    if (netHoodFolder_.empty()) return;
    // netHoodFolder_ is in lower case already. Only a lowered copy of the path is compared, so the
    // path itself keeps its case.
    if (LowerCase(path).compare(0, netHoodFolder_.size(), netHoodFolder_) != 0) return;
    const std::string candidate = IncludeTrailingSeparator(path) + "target.lnk";
    if (!files_.FileExists(candidate) || !desktop_.ResolvesShortcuts()) return;
    const std::string target = desktop_.ResolveShortcut(candidate);
    // The path changes only for a target that exists as a folder; otherwise the caller goes on
    // with the one it passed.
    if (files_.FolderExists(target)) path = target;
}

// The root owner's rectangle is where dialogs are centred. A rectangle that
// covers exactly the whole virtual desktop tells nothing about where the user
// looks, so the window is then not recorded.
bool TCustomCommand::SetParentWindow(std::uintptr_t window) {
    if (window == 0) return false;
    TWindowRect rect;
    if (!desktop_.RootOwnerRect(window, rect)) return false;
    // Stored before the whole-desktop test, so ParentRect() is set even when ParentWindow() stays
    // 0.
    parentRect_ = rect;
    if (desktop_.IsWholeDesktop(rect)) return true;
    parentWindow_ = window;
    return false;
}

}  // namespace kv

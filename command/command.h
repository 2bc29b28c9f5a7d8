#pragma once
// The command of one decryption run: which files and folders, where the
// output goes, what happens to the encrypted files, and which window the run
// belongs to. Every way of starting a run fills a TCommandParams, lets a
// TCommand parse it and hands Session() to the processing session.
//
// Arguments (after splitting the item-list text): optionally "-t" (exact, in
// first position only) and a destination folder, then the items. Items are
// expanded to absolute paths; shortcuts are replaced by their targets where
// the desktop resolves them; paths that do not exist are dropped silently.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/session_command.h"
#include "command/desktop_shell.h"

namespace kv {

class CDesktopShell;
class CFileSystem;

struct TCommandParams {
    int Operation = 0;             // 1 = decrypt, the only value accepted
    std::string ItemsText;         // the arguments as one item-list text
    std::uintptr_t ParentWindow = 0;  // the window that starts the run, 0 for none
    // Used when ItemsText is empty: the items as a list, each one a path
    // whatever it looks like, and the destination folder ("" for none).
    std::vector<std::string> Items;
    std::string DestinationFolder;
    // A selected folder that exists below the destination already: merged
    // into, or a new "... - Copy" folder beside it (the desktop's way).
    TExistingFolder ExistingFolder = TExistingFolder::Merge;
    // A folder above every item (a list of files below it): its name and the
    // structure down to each item are kept below the destination; "" for none.
    std::string Base;
};

class TCustomCommand {
public:
    // Looks up the network-places folder once (in lower case).
    TCustomCommand(CFileSystem& files, CDesktopShell& desktop);
    virtual ~TCustomCommand() = default;
    TCustomCommand(const TCustomCommand&) = delete;
    TCustomCommand& operator=(const TCustomCommand&) = delete;

    // Operation -1, SourceDisposal 0, no destination, no window, no items.
    void Reset();
    // Fills the command; true when at least one item was accepted. Bad input
    // (no items, "-t" without a folder and an item, a missing "-t" folder)
    // gives false, not an error. A shortcut that cannot be resolved raises
    // CCOMError; a path of 10240 characters or more CRuntimeError.
    bool SetParams(const TCommandParams& params);
    // Reads "-t" and the items of a split list; false for an empty list, for
    // "-t" with fewer than two entries after it or a "-t" folder that does
    // not exist; true otherwise, also when every item was dropped.
    bool ParseItemList(const std::vector<std::string>& list);
    // Stores the destination folder when there is one (it must exist; the
    // encrypted files are then kept) and appends the items.
    bool SetItems(const std::string* destination, const std::vector<std::string>& items);
    // Normalises and stores the destination folder (with a trailing separator); "" changes nothing.
    void SetDestinationFolder(const std::string& text);
    // Normalises one path and appends it; false when it is empty or does not exist.
    bool AddItem(std::string path);
    // A folder inside the network-places folder becomes the network folder
    // its "target.lnk" points to, when that exists.
    void ResolveNetHoodFolder(std::string& path);
    // Records the window to centre dialogs on; see the .cpp for the rule.
    bool SetParentWindow(std::uintptr_t window);

    // What the session reads: items with folder flags, DestinationFolder,
    // SourceDisposal and Operation.
    const TSessionCommand& Session() const { return session_; }
    // The window the run belongs to (0 for none) and its rectangle when the
    // run started: where a desktop front end centres the run's dialogs.
    std::uintptr_t ParentWindow() const { return parentWindow_; }
    const TWindowRect& ParentRect() const { return parentRect_; }
    const std::string& NetHoodFolder() const { return netHoodFolder_; }

private:
    CFileSystem& files_;
    CDesktopShell& desktop_;
    std::string netHoodFolder_;
    TSessionCommand session_;
    std::uintptr_t parentWindow_ = 0;
    TWindowRect parentRect_;
};

class TCommand : public TCustomCommand {
public:
    using TCustomCommand::TCustomCommand;
};

}  // namespace kv

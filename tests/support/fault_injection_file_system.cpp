/*
 * Wraps a real file system so that tests can make chosen calls fail, act just before a call,
 * shorten reads and see what was changed in which order. Path calls pass through Enter, which
 * applies the rules and then the hook; calls on open files go to Check alone. Files, folders and
 * listings opened here are wrapped too and share the owner's rules, counters and events. The
 * wrappers hold a reference to that owner, so they must not outlive it.
 */
#include "tests/support/fault_injection_file_system.h"

#include <algorithm>

#include "platform/path_strings.h"

namespace kv::test {

namespace {

// Puts the owner's rules in front of an open file. When a rule gives an error, the real call is
// skipped, except in Close.
class CFaultInjectionFile : public CFile {
public:
    // The path is given only for created files; without one, flushes and closes leave no event.
    CFaultInjectionFile(CFaultInjectionFileSystem& owner, std::unique_ptr<CFile> file, std::string path = "")
        : owner_(owner), file_(std::move(file)), path_(std::move(path)) {}

    SystemCode Read(void* buffer, std::uint32_t count, std::uint32_t& done) override {
        // Cleared first, so an injected error reports no bytes read.
        done = 0;
        if (const SystemCode code = owner_.Check(TFileCall::Read)) return code;
        // Each read that gets past the rules uses up one limit, and once the list is empty reads
        // are full again. With limits {3, 0} and requests of 10, the reads ask for 3, 1 and then
        // 10 bytes. The minimum of 1 matters because a read of 0 bytes would look like the end of
        // the file.
        if (!owner_.ReadLimits.empty()) {
            count = std::min(count, std::max<std::uint32_t>(owner_.ReadLimits.front(), 1));
            owner_.ReadLimits.pop_front();
        }
        return file_->Read(buffer, count, done);
    }
    // An injected error means nothing of the buffer was written, since the real file is not
    // reached.
    SystemCode Write(const void* buffer, std::uint32_t count) override {
        if (const SystemCode code = owner_.Check(TFileCall::Write)) return code;
        return file_->Write(buffer, count);
    }
    SystemCode Seek(std::uint64_t offset) override {
        if (const SystemCode code = owner_.Check(TFileCall::Seek)) return code;
        return file_->Seek(offset);
    }
    SystemCode Size(std::int64_t& size) override {
        if (const SystemCode code = owner_.Check(TFileCall::Size)) return code;
        return file_->Size(size);
    }
    SystemCode GetTimes(TFileTimes& times) override {
        if (const SystemCode code = owner_.Check(TFileCall::GetTimes)) return code;
        return file_->GetTimes(times);
    }
    SystemCode SetTimes(const TFileTimes& times) override {
        if (const SystemCode code = owner_.Check(TFileCall::SetTimes)) return code;
        return file_->SetTimes(times);
    }
    SystemCode GetPermissions(TPermissions& permissions) override {
        if (const SystemCode code = owner_.Check(TFileCall::GetPermissions)) return code;
        return file_->GetPermissions(permissions);
    }
    SystemCode SetPermissions(const TPermissions& permissions) override {
        if (const SystemCode code = owner_.Check(TFileCall::SetPermissions)) return code;
        return file_->SetPermissions(permissions);
    }
    SystemCode Flush() override {
        if (const SystemCode code = owner_.Check(TFileCall::Flush)) return code;
        const SystemCode code = file_->Flush();
        // Recorded only after the real flush succeeded, so a test can rely on its place among the
        // creates, moves and deletes.
        if (code == 0 && !path_.empty()) owner_.Events.push_back("flush " + path_);
        return code;
    }
    // A failed close still closes, as on the real systems.
    SystemCode Close() override {
        // The rule is consulted first but acted on last: the real file is closed whatever it says,
        // so no handle stays open after an injected failure.
        const SystemCode injected = owner_.Check(TFileCall::Close);
        const SystemCode code = file_->Close();
        if (injected == 0 && code == 0 && !path_.empty()) owner_.Events.push_back("close " + path_);
        // The injected code wins over the real one, and either kind of failure keeps the close out
        // of the events.
        return injected != 0 ? injected : code;
    }
    SystemCode Identity(TFileIdentity& identity) override {
        if (const SystemCode code = owner_.Check(TFileCall::Identity)) return code;
        return file_->Identity(identity);
    }

private:
    CFaultInjectionFileSystem& owner_;
    std::unique_ptr<CFile> file_;
    std::string path_;  // created files only
};

// Passes entries through without consulting the rules, so Next can't be made to fail here and
// isn't counted; only FolderIdentity is.
class CFaultInjectionListing : public CFolderListing {
public:
    CFaultInjectionListing(CFaultInjectionFileSystem& owner, std::unique_ptr<CFolderListing> listing)
        : owner_(owner), listing_(std::move(listing)) {}

    bool Next(TFolderEntry& entry, SystemCode& error) override { return listing_->Next(entry, error); }
    SystemCode FolderIdentity(TFileIdentity& identity) override {
        if (const SystemCode code = owner_.Check(TFileCall::FolderIdentity)) return code;
        return listing_->FolderIdentity(identity);
    }

private:
    CFaultInjectionFileSystem& owner_;
    std::unique_ptr<CFolderListing> listing_;
};

// An output folder whose calls go through the owner's rules and hook, and
// are recorded among its events with the entries' whole paths.
class CFaultInjectionFolder : public COutputFolder {
public:
    // Stored with its separator so that a name can be appended directly; the hook and the events
    // then see whole paths, as they do for calls made by path.
    CFaultInjectionFolder(CFaultInjectionFileSystem& owner, std::unique_ptr<COutputFolder> folder, std::string path)
        : owner_(owner), folder_(std::move(folder)), path_(IncludeTrailingSeparator(path)) {}

    SystemCode CreateNew(const std::string& name, std::unique_ptr<CFile>& file) override {
        const std::string path = path_ + name;
        if (const SystemCode code = owner_.Enter(TFileCall::CreateNew, path)) return code;
        // The file is opened into a local first, so the caller's pointer is left alone when
        // creation fails.
        std::unique_ptr<CFile> real;
        if (const SystemCode code = folder_->CreateNew(name, real)) return code;
        owner_.Events.push_back("create " + path);
        // The path goes along, so later flushes and closes of this file are recorded as well.
        file = std::make_unique<CFaultInjectionFile>(owner_, std::move(real), path);
        return 0;
    }
    SystemCode GetIdentity(const std::string& name, TFileIdentity& identity) override {
        if (const SystemCode code = owner_.Enter(TFileCall::GetIdentity, path_ + name)) return code;
        return folder_->GetIdentity(name, identity);
    }
    SystemCode GetAttributes(const std::string& name, std::uint32_t& attributes) override {
        if (const SystemCode code = owner_.Enter(TFileCall::GetAttributes, path_ + name)) return code;
        return folder_->GetAttributes(name, attributes);
    }
    SystemCode SetAttributes(const std::string& name, std::uint32_t attributes) override {
        if (const SystemCode code = owner_.Enter(TFileCall::SetAttributes, path_ + name)) return code;
        return folder_->SetAttributes(name, attributes);
    }
    // Counts as the same kind of call as a delete by path, so one rule covers both routes.
    SystemCode Delete(const std::string& name) override {
        if (const SystemCode code = owner_.Enter(TFileCall::Delete, path_ + name)) return code;
        const SystemCode code = folder_->Delete(name);
        if (code == 0) owner_.Events.push_back("delete " + path_ + name);
        return code;
    }
    // The hook gets only the source path; the event names both ends.
    SystemCode Move(const std::string& from, const std::string& to) override {
        if (const SystemCode code = owner_.Enter(TFileCall::Move, path_ + from)) return code;
        const SystemCode code = folder_->Move(from, to);
        if (code == 0) owner_.Events.push_back("move " + path_ + from + " -> " + path_ + to);
        return code;
    }
    // Shares the Move rule, counter and event text, so a test can't tell a replace from a move by
    // these.
    SystemCode Replace(const std::string& from, const std::string& to) override {
        if (const SystemCode code = owner_.Enter(TFileCall::Move, path_ + from)) return code;
        const SystemCode code = folder_->Replace(from, to);
        if (code == 0) owner_.Events.push_back("move " + path_ + from + " -> " + path_ + to);
        return code;
    }
    // The hook and the event get the folder's path with its trailing separator, which a comparison
    // of event strings must include.
    SystemCode Flush() override {
        if (const SystemCode code = owner_.Enter(TFileCall::FlushFolder, path_)) return code;
        const SystemCode code = folder_->Flush();
        if (code == 0) owner_.Events.push_back("flush-folder " + path_);
        return code;
    }

private:
    CFaultInjectionFileSystem& owner_;
    std::unique_ptr<COutputFolder> folder_;
    std::string path_;
};

}  // namespace

// Rules come before the hook, so a call that is made to fail is counted but never reaches the
// hook. The hook runs right before the real call, which lets a test change the disk at that
// moment.
SystemCode CFaultInjectionFileSystem::Enter(TFileCall call, const std::string& path) {
    if (const SystemCode code = Check(call)) return code;
    if (BeforeCall) BeforeCall(call, path);
    return 0;
}

// Replaces an earlier rule for the same call, including what was left of it. The first `after`
// calls pass, the next `times` fail, and later ones pass again: with times 2 and after 3, calls
// four and five fail, counted from when the rule is set.
void CFaultInjectionFileSystem::FailCall(TFileCall call, SystemCode code, int times, int after) {
    rules_[call] = TRule{code, times, after};
}

// Looks the call up without adding an entry, and gives 0 for one never made. Injected failures are
// included in the count.
int CFaultInjectionFileSystem::Calls(TFileCall call) const {
    const auto found = calls_.find(call);
    return found == calls_.end() ? 0 : found->second;
}

// Decides the fate of one call, returning 0 to let it go on. It changes the rule as it goes, so it
// must run exactly once per call; a second check would use up the rule too soon.
SystemCode CFaultInjectionFileSystem::Check(TFileCall call) {
    ++calls_[call];
    const auto found = rules_.find(call);
    if (found == rules_.end()) return 0;
    // A reference, so the countdowns below are kept for the next call.
    TRule& rule = found->second;
    if (rule.After > 0) {
        --rule.After;
        return 0;
    }
    // A spent rule stays in the map but no longer has an effect.
    if (rule.Times <= 0) return 0;
    --rule.Times;
    return rule.Code;
}

SystemCode CFaultInjectionFileSystem::OpenForReading(const std::string& path, TShareMode share, std::unique_ptr<CFile>& file) {
    if (const SystemCode code = Enter(TFileCall::OpenForReading, path)) return code;
    std::unique_ptr<CFile> real;
    if (const SystemCode code = Base().OpenForReading(path, share, real)) return code;
    // Wrapped without a path: a source file's reads can fail or be shortened, but closing it adds
    // no event.
    file = std::make_unique<CFaultInjectionFile>(*this, std::move(real));
    return 0;
}

SystemCode CFaultInjectionFileSystem::CreateNew(const std::string& path, std::unique_ptr<CFile>& file) {
    if (const SystemCode code = Enter(TFileCall::CreateNew, path)) return code;
    std::unique_ptr<CFile> real;
    if (const SystemCode code = Base().CreateNew(path, real)) return code;
    // Added only after the real creation succeeded, so a "create" event means the file was made.
    Events.push_back("create " + path);
    file = std::make_unique<CFaultInjectionFile>(*this, std::move(real), path);
    return 0;
}

// Falls under the same rule and counter as CreateNew. The hook and the event get `path`, not
// `base`.
SystemCode CFaultInjectionFileSystem::CreateNewBelow(const std::string& base, const std::string& path,
                                                     std::unique_ptr<CFile>& file) {
    if (const SystemCode code = Enter(TFileCall::CreateNew, path)) return code;
    std::unique_ptr<CFile> real;
    if (const SystemCode code = Base().CreateNewBelow(base, path, real)) return code;
    Events.push_back("create " + path);
    file = std::make_unique<CFaultInjectionFile>(*this, std::move(real), path);
    return 0;
}

// Changes nothing on disk and so leaves no event; only the counter shows that it was called.
SystemCode CFaultInjectionFileSystem::GetAttributes(const std::string& path, std::uint32_t& attributes) {
    if (const SystemCode code = Enter(TFileCall::GetAttributes, path)) return code;
    return Base().GetAttributes(path, attributes);
}

// Has its own kind of call, so a rule for GetAttributes does not affect it.
SystemCode CFaultInjectionFileSystem::GetAttributesEx(const std::string& path, TFileAttributeData& data) {
    if (const SystemCode code = Enter(TFileCall::GetAttributesEx, path)) return code;
    return Base().GetAttributesEx(path, data);
}

SystemCode CFaultInjectionFileSystem::SetAttributes(const std::string& path, std::uint32_t attributes) {
    if (const SystemCode code = Enter(TFileCall::SetAttributes, path)) return code;
    return Base().SetAttributes(path, attributes);
}

SystemCode CFaultInjectionFileSystem::Delete(const std::string& path) {
    if (const SystemCode code = Enter(TFileCall::Delete, path)) return code;
    const SystemCode code = Base().Delete(path);
    if (code == 0) Events.push_back("delete " + path);
    return code;
}

SystemCode CFaultInjectionFileSystem::DeleteIdentified(const std::string& path, const TFileIdentity& identity,
                                                       bool& matched) {
    // Set before the rules are consulted, so an injected failure can't leave an old `true` in the
    // caller's variable.
    matched = false;
    if (const SystemCode code = Enter(TFileCall::Delete, path)) return code;
    const SystemCode code = Base().DeleteIdentified(path, identity, matched);
    // Success alone is not enough: without a match the call may return 0, and no delete is
    // recorded.
    if (code == 0 && matched) Events.push_back("delete " + path);
    return code;
}

SystemCode CFaultInjectionFileSystem::Move(const std::string& from, const std::string& to) {
    if (const SystemCode code = Enter(TFileCall::Move, from)) return code;
    const SystemCode code = Base().Move(from, to);
    if (code == 0) Events.push_back("move " + from + " -> " + to);
    return code;
}

// Uses the Move rule and event text, like Replace on an opened folder.
SystemCode CFaultInjectionFileSystem::Replace(const std::string& from, const std::string& to) {
    if (const SystemCode code = Enter(TFileCall::Move, from)) return code;
    const SystemCode code = Base().Replace(from, to);
    if (code == 0) Events.push_back("move " + from + " -> " + to);
    return code;
}

// Adds no event, so folders made on the way to an output file don't appear in the recorded order.
SystemCode CFaultInjectionFileSystem::CreateFolders(const std::string& path) {
    if (const SystemCode code = Enter(TFileCall::CreateFolders, path)) return code;
    return Base().CreateFolders(path);
}

// Shares the CreateFolders rule and counter; the hook sees the folder to be made, not the base.
SystemCode CFaultInjectionFileSystem::CreateFoldersBelow(const std::string& base, const std::string& path,
                                                         const std::string& sourceFolder) {
    if (const SystemCode code = Enter(TFileCall::CreateFolders, path)) return code;
    return Base().CreateFoldersBelow(base, path, sourceFolder);
}

SystemCode CFaultInjectionFileSystem::FlushFolder(const std::string& folder) {
    if (const SystemCode code = Enter(TFileCall::FlushFolder, folder)) return code;
    const SystemCode code = Base().FlushFolder(folder);
    if (code == 0) Events.push_back("flush-folder " + folder);
    return code;
}

// Failing OpenFolder stops the caller before it has a folder at all. Once opened, the folder's own
// calls are checked one by one against the same rules as calls made by path.
SystemCode CFaultInjectionFileSystem::OpenFolderBelow(const std::string& base, const std::string& folder,
                                                      std::unique_ptr<COutputFolder>& opened) {
    if (const SystemCode code = Enter(TFileCall::OpenFolder, folder)) return code;
    std::unique_ptr<COutputFolder> real;
    if (const SystemCode code = Base().OpenFolderBelow(base, folder, real)) return code;
    opened = std::make_unique<CFaultInjectionFolder>(*this, std::move(real), folder);
    return 0;
}

// Counted together with GetIdentity, here and on opened folders, so an `after` value must allow
// for all of these calls.
SystemCode CFaultInjectionFileSystem::GetLinkIdentity(const std::string& path, TFileIdentity& identity) {
    if (const SystemCode code = Enter(TFileCall::GetIdentity, path)) return code;
    return Base().GetLinkIdentity(path, identity);
}

SystemCode CFaultInjectionFileSystem::GetIdentity(const std::string& path, TFileIdentity& identity) {
    if (const SystemCode code = Enter(TFileCall::GetIdentity, path)) return code;
    return Base().GetIdentity(path, identity);
}

SystemCode CFaultInjectionFileSystem::OpenListing(const std::string& folder, std::unique_ptr<CFolderListing>& listing) {
    if (const SystemCode code = Enter(TFileCall::OpenListing, folder)) return code;
    std::unique_ptr<CFolderListing> real;
    if (const SystemCode code = Base().OpenListing(folder, real)) return code;
    // The wrapper takes over the real listing, and `listing` is set only once opening has
    // succeeded.
    listing = std::make_unique<CFaultInjectionListing>(*this, std::move(real));
    return 0;
}

}  // namespace kv::test

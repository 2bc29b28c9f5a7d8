#pragma once
// Wraps a real file system and makes chosen calls fail with chosen system
// error codes, and chosen reads come back short. Files opened through it are
// wrapped too, so reads, writes, seeks and size queries of an open file can
// fail as well.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/forwarding_file_system.h"

namespace kv::test {

// CreateNewBelow counts as CreateNew, CreateFoldersBelow as CreateFolders,
// DeleteIdentified as Delete, GetLinkIdentity as GetIdentity; FolderIdentity
// is the call of a listing. The calls of an output folder count as the path
// calls they stand for (CreateNew, GetIdentity, GetAttributes, SetAttributes,
// Delete, Move for Move and Replace, FlushFolder for Flush), with the path
// of the entry; OpenFolder is OpenFolderBelow.
enum class TFileCall { OpenForReading, CreateNew, Read, Write, Seek, Size, GetTimes, SetTimes, GetPermissions,
                       SetPermissions, Flush, Close, Identity, GetAttributes, GetAttributesEx, SetAttributes, Delete,
                       Move, CreateFolders, FlushFolder, GetIdentity, OpenListing, FolderIdentity, OpenFolder };

class CFaultInjectionFileSystem : public CForwardingFileSystem {
public:
    using CForwardingFileSystem::CForwardingFileSystem;

    // After `after` further calls of `call` have gone through, the next
    // `times` calls fail with `code` without reaching the real file system.
    void FailCall(TFileCall call, SystemCode code, int times = 1, int after = 0);
    // The next reads return at most these many bytes each, in order (0 is
    // taken as 1); later reads are not limited.
    std::deque<std::uint32_t> ReadLimits;
    // How many times `call` was made (failed ones included).
    int Calls(TFileCall call) const;
    // The calls that changed the disk or put it in order, as they succeeded:
    // "create P", "flush P", "close P", "move P -> Q", "delete P", "flush-folder P"
    // (P the path the file was created under).
    std::vector<std::string> Events;

    // Called with the call and its path just before a call that names a
    // path reaches the real file system (after any injected failure), so a
    // test can change the disk at that very moment, as another user could.
    std::function<void(TFileCall call, const std::string& path)> BeforeCall;

    // Used by the wrapped files: the injected failure for this call, or 0.
    SystemCode Check(TFileCall call);
    // Used by the wrapped folders: Check, then BeforeCall when the call goes through.
    SystemCode Enter(TFileCall call, const std::string& path);

    SystemCode OpenForReading(const std::string& path, TShareMode share, std::unique_ptr<CFile>& file) override;
    SystemCode CreateNew(const std::string& path, std::unique_ptr<CFile>& file) override;
    SystemCode CreateNewBelow(const std::string& base, const std::string& path, std::unique_ptr<CFile>& file) override;
    SystemCode GetAttributes(const std::string& path, std::uint32_t& attributes) override;
    SystemCode GetAttributesEx(const std::string& path, TFileAttributeData& data) override;
    SystemCode SetAttributes(const std::string& path, std::uint32_t attributes) override;
    SystemCode Delete(const std::string& path) override;
    SystemCode DeleteIdentified(const std::string& path, const TFileIdentity& identity, bool& matched) override;
    SystemCode Move(const std::string& from, const std::string& to) override;
    // Counts as Move.
    SystemCode Replace(const std::string& from, const std::string& to) override;
    SystemCode CreateFolders(const std::string& path) override;
    SystemCode CreateFoldersBelow(const std::string& base, const std::string& path,
                                  const std::string& sourceFolder) override;
    SystemCode FlushFolder(const std::string& folder) override;
    SystemCode OpenFolderBelow(const std::string& base, const std::string& folder,
                               std::unique_ptr<COutputFolder>& opened) override;
    SystemCode GetLinkIdentity(const std::string& path, TFileIdentity& identity) override;
    SystemCode GetIdentity(const std::string& path, TFileIdentity& identity) override;
    SystemCode OpenListing(const std::string& folder, std::unique_ptr<CFolderListing>& listing) override;

private:
    struct TRule {
        SystemCode Code = 0;
        int Times = 0;
        int After = 0;
    };
    std::map<TFileCall, TRule> rules_;
    std::map<TFileCall, int> calls_;
};

}  // namespace kv::test

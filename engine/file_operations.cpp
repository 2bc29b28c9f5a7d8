// File operations of the per-item flow. Those with a Retry/Skip/Abort loop
// return false when the user chose Skip; an Abort raises EUserAbort.
#include "engine/process_command.h"
#include "engine/user_interaction.h"
#include "platform/file_system.h"

namespace kv {

bool TProcessCommand::DeleteRetry(const std::string& path) {
    if (!Retrying(path, [&] { return services_.Files.Delete(path); })) return false;
    services_.User.FileSystemChanged(TFileChange::FileDeleted, path, std::string());
    return true;
}

bool TProcessCommand::MoveRetry(const std::string& from, const std::string& to) {
    if (!Retrying(from, [&] { return services_.Files.Move(from, to); })) return false;
    services_.User.FileSystemChanged(TFileChange::Renamed, from, to);
    return true;
}

bool TProcessCommand::ClearReadOnly(std::uint32_t attributes, const std::string& path) {
    if (attributes == kAttributesUnknown || path.empty()) return false;
    if ((attributes & kAttributeReadOnly) == 0) return true;
    return Retrying(path, [&] { return services_.Files.SetAttributes(path, attributes & ~kAttributeReadOnly); });
}

bool TProcessCommand::EnsureFolder(const std::string& base, const std::string& path, const std::string& sourceFolder) {
    if (path.empty()) return true;
    const bool existed = services_.Files.FolderExists(path);
    if (!Retrying(path, [&] { return services_.Files.CreateFoldersBelow(base, path, sourceFolder); })) return false;
    if (!existed) services_.User.FileSystemChanged(TFileChange::FolderCreated, path, std::string());
    return true;
}

// The read-only and hidden bits follow the encrypted file; nothing else
// changes. Cosmetic, so a failure here does not fail a verified output.
void TProcessCommand::RestoreAttributes(std::uint32_t attributes, const std::string& path) {
    if (attributes == kAttributesUnknown) return;
    std::uint32_t current = 0;
    if (services_.Files.GetAttributes(path, current) != 0) return;
    constexpr std::uint32_t kFollowed = kAttributeReadOnly | kAttributeHidden;
    const std::uint32_t wanted = (current & ~kFollowed) | (attributes & kFollowed);
    if (wanted != current) services_.Files.SetAttributes(path, wanted);
}

// Cosmetic like the times: when the permissions cannot be copied the output
// stays owner-only, which is never more open than its container.
void TProcessCommand::CopyPermissions(CFile& source, CFile& output) {
    TPermissions permissions;
    if (source.GetPermissions(permissions) == 0) output.SetPermissions(permissions);
}

void TProcessCommand::CopyFileTimes(CFile& source, CFile& output) {
    TFileTimes times;
    if (source.GetTimes(times) == 0) output.SetTimes(times);
}

}  // namespace kv

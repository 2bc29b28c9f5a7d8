// File operations of the per-item flow. Those with a Retry/Skip/Abort loop
// return false when the user chose Skip; an Abort raises EUserAbort.
#include "engine/process_command.h"
#include "engine/user_interaction.h"
#include "platform/file_system.h"
#include "platform/path_strings.h"

namespace kv {

bool TProcessCommand::DeleteRetry(COutputFolder& folder, const std::string& path) {
    if (!Retrying(path, [&] { return folder.Delete(ExtractNamePart(path)); })) return false;
    services_.User.FileSystemChanged(TFileChange::FileDeleted, path, std::string());
    return true;
}

// Asked about under the new name: the old one is a temporary name, which means nothing to the user.
bool TProcessCommand::MoveRetry(COutputFolder& folder, const std::string& from, const std::string& to) {
    if (!Retrying(to, [&] { return folder.Move(ExtractNamePart(from), ExtractNamePart(to)); })) return false;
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

}  // namespace kv

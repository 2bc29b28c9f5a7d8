/*
 * Carries times, permissions and two attribute bits from container to output; a failed read skips
 * the write, and write results are dropped.
 */
#include "engine/output_metadata.h"

namespace kv {

void CopyFileTimes(CFile& source, CFile& output) {
    TFileTimes times;
    if (source.GetTimes(times) == 0) output.SetTimes(times);
}

void CopyPermissions(CFile& source, CFile& output) {
    TPermissions permissions;
    if (source.GetPermissions(permissions) == 0) output.SetPermissions(permissions);
}

void RestoreAttributes(COutputFolder& folder, std::uint32_t attributes, const std::string& name) {
    if (attributes == kAttributesUnknown) return;
    std::uint32_t current = 0;
    if (folder.GetAttributes(name, current) != 0) return;
    constexpr std::uint32_t kFollowed = kAttributeReadOnly | kAttributeHidden;
    // A hidden output of a container that is just read-only becomes read-only and visible; equal
    // bits save the call.
    const std::uint32_t wanted = (current & ~kFollowed) | (attributes & kFollowed);
    if (wanted != current) folder.SetAttributes(name, wanted);
}

}  // namespace kv

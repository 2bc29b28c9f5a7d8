#pragma once
// What a finished output takes over from its container besides the bytes.
// All cosmetic: a failure leaves the output as it is (owner-only permissions
// are never more open than the container's), and nobody is asked.
#include <cstdint>
#include <string>

#include "platform/file_system.h"

namespace kv {

void CopyFileTimes(CFile& source, CFile& output);
// The output (created owner-only) takes the container's permission bits.
void CopyPermissions(CFile& source, CFile& output);
// The read-only and hidden bits of `attributes` (the container's; unknown:
// nothing changes) go to the file `name` of the output folder `folder`; its
// other bits stay.
void RestoreAttributes(COutputFolder& folder, std::uint32_t attributes, const std::string& name);

}  // namespace kv

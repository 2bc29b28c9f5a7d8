#pragma once
// A second thread for work made of independent parts (the CBC decoding of a
// large buffer): the caller and the helper both take parts, one at a time,
// until none are left, and all parts are finished when the call returns. The
// caller never waits for the helper to start: when the helper is slow to be
// scheduled (a busy machine), the caller takes the parts itself and withdraws
// the helper's invitation, waiting at most for a part the helper has already
// begun. Nothing else ever runs on the helper, so the caller's thread keeps
// every dialog, progress report, abort and write in its order.
//
// The helper starts on first use and lives until the process ends. Where the
// machine has one processor, the thread cannot be started, or another caller
// is using it at that moment, the caller runs every part: the results are the
// same either way.
//
// Parts must not share anything they write. After a part raises, no new part
// is begun, and the first exception is rethrown to the caller once every
// begun part has finished.
#include <cstddef>

namespace kv {

using TPartJob = void (*)(void* context, std::size_t part);

void RunParts(TPartJob job, void* context, std::size_t parts);

}  // namespace kv

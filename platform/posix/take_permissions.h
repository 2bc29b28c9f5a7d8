#pragma once
// How a file or folder this process has just created (owner-only) takes the
// permissions of the one it stands for: never more open than that one, for
// the owner and group it actually has.
#include <sys/types.h>

#include "platform/file_system.h"

namespace kv {

// The owner and group of `descriptor` and the bits from `model.Bits & copied`,
// plus `kept` (rights its owner always keeps while it is this process's
// user). The model's owner is taken where the process may (root, CAP_CHOWN)
// and `takeOwner` allows it, the model's group where the user may; where the
// group is not taken, the group's bits are cut to those others have. The
// bits are applied last, once owner and group are settled. A set-group-ID
// bit that a folder inherited from its parent stays.
SystemCode TakePermissions(int descriptor, const TPermissions& model, mode_t copied, mode_t kept,
                           bool takeOwner = true);

// The read-only bit of `attributes` applied to the file pinned by
// `descriptor` (an O_PATH descriptor of the file itself, never a link): no
// write bit at all, or the owner's write bit back. A link fails with ELOOP.
SystemCode ApplyReadOnly(int descriptor, std::uint32_t attributes);

}  // namespace kv

#pragma once
// How a file or folder this process has just created (owner-only) takes the
// permissions of the one it stands for: never more open than that one, for
// the group it actually has.
#include <sys/types.h>

#include "platform/file_system.h"

namespace kv {

// The owner and group of `descriptor` and the bits from `model.Bits & copied`,
// plus `kept` (rights its owner always keeps). The model's group is taken
// where the user may; where not, the group's bits are cut to those others
// have. A set-group-ID bit that a folder inherited from its parent stays.
SystemCode TakePermissions(int descriptor, const TPermissions& model, mode_t copied, mode_t kept);

}  // namespace kv

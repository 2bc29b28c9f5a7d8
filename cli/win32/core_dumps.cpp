#include <windows.h>

#include "cli/process_guard.h"

namespace kv::cli {

// Windows writes no core file of its own; a crash only offers the system's
// error report, whose dialog (and the memory it may collect) is turned off.
bool ForbidCoreDumps() {
    ::SetErrorMode(::GetErrorMode() | SEM_NOGPFAULTERRORBOX);
    return true;
}

}  // namespace kv::cli

#include "cli/abort_signal.h"

#include <windows.h>

#include <atomic>

namespace kv::cli {

namespace {

// The console calls the handler on a thread of its own.
std::atomic<bool> signalled{false};

BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
            signalled = true;
            return TRUE;  // handled: the session stops at its next abort check
        default:
            return FALSE;
    }
}

}  // namespace

void InstallAbortSignals() { ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

bool AbortSignalled() { return signalled; }

}  // namespace kv::cli

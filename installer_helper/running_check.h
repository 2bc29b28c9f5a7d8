#pragma once
// The running-program check behind EntryPoint2.
//
// The check alternates between two states (process-wide, 1 after loading):
// a call that finds nothing running, or that closes the running programs
// itself, returns 1 and leaves the state at 2, so that the next call returns 2
// at once (without looking) and resets it to 1; a call that warns the user
// returns 2 and leaves the state at 1, so that the next call checks again.
//
// A check: without an owner it first waits 850 ms; it then looks for the three
// family programs. A running main encryption program is asked to quit with
// the registered message "KestrelvaneKVFilesUpdateRequestMsg", at most three
// times, 250 ms apart; once gone it no longer counts (if registering the
// message fails it is not asked and still counts). With nothing counted the
// result is 1. Otherwise, without an owner, every counted program gets
// WM_CLOSE and, after 750 ms (whether they closed is not checked), the result
// is 1; with an owner, the user gets the warning (warning_text.h) in a message
// box titled "Kestrelvane Update" with the warning icon and an OK button, and
// the result is 2.
#include <windows.h>

#include <cstdint>

namespace kv::installer {

std::int32_t CheckRunningPrograms(HWND owner);

}  // namespace kv::installer

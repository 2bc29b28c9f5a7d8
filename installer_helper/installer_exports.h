#pragma once
// The entry points the product line's installer calls before it replaces
// files. The installer finds them by their undecorated names and calls them
// with the standard Win32 calling convention (the callee pops its arguments);
// in the 32-bit build, the one the installer loads, every argument and every
// result is 32 bits wide.
#include <windows.h>

#include <cstdint>

extern "C" {

// Keeps `record`, the installer's own record (it stays valid while the
// library is loaded), for EntryPoint1 and OnMessage. Returns 1.
std::int32_t WINAPI AdvancedEntry(const void* record);

// EntryPoint2, EntryPoint11 and EntryPoint12 first restrict the process's
// library search to the system folder (installer_helper/library_search.h).

// Language-dialog hint. Acts only when a record was handed over and its field
// at 0x20 is 0: if the user's default UI language is an English one and equals
// the system's default UI language exactly, calls the record's function at
// 0x34 with "<ShowLanguageDialog>" and 0. Returns 1.
std::int32_t WINAPI EntryPoint1(std::int32_t unused);

// Running-program check before files are replaced. Returns 1 when none of the
// family's programs is running any more (or, with owner 0, after asking the
// running ones to close); 2 after warning the user in a message box owned by
// `owner`. A call that returned 1 makes the next call return 2 at once, which
// lets the installer's own retry loop go on. Blocks the calling thread for the
// waits it needs (850 ms without an owner, 250 ms per quit request to the main
// program, 750 ms after closing programs).
std::int32_t WINAPI EntryPoint2(HWND owner);

// Tells the shell that file associations changed and waits until it has
// processed the notification. Returns 1.
std::int32_t WINAPI EntryPoint11(std::int32_t unused);

// The same notification as EntryPoint11, without waiting. Returns 1.
std::int32_t WINAPI EntryPoint12(std::int32_t unused);

// Dialog hook, called by the installer for its dialogs' messages. On
// WM_INITDIALOG of page 2, with a record whose field at 0x20 is 0, asks the
// record's function at 0x2C about "<ShowLanguageDialog>"; when it answers 0,
// disables the dialog's control 3. Returns 0.
std::int32_t WINAPI OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                              std::int32_t page);

}  // extern "C"

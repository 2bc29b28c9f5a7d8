#pragma once
// The hints the installer gets about its language dialog: one when it starts
// (EntryPoint1), one when its page 2 is set up (OnMessage). Both stay quiet
// without a record, or when the record's field at 0x20 is non-zero.
#include <windows.h>

#include <cstdint>

namespace kv::installer {

// The installer's name for its language dialog, passed to its callbacks.
inline constexpr char kShowLanguageDialog[] = "<ShowLanguageDialog>";

// When EnglishUserOnMatchingSystem(), tells the installer (function at 0x34)
// kShowLanguageDialog with 0.
void HintLanguageDialog();

// On WM_INITDIALOG of page 2, asks the installer (function at 0x2C) about
// kShowLanguageDialog; an answer of 0 disables the dialog's control 3. Any
// other message or page is left alone.
void HookInstallerDialog(HWND dialog, UINT message, std::int32_t page);

}  // namespace kv::installer

#pragma once
// The runs of the desktop program: the items the main window was given
// (dropped, pasted, selected) and the items of the command line. Each builds
// the command and the run's options and hands them to a session.
#include <windows.h>

#include <string>

namespace kv::win {

// The session's result. `parent`: the window the run belongs to (none for a
// command-line run). A passphrase is used only for a command-line run that
// carried the switch. The decrypted files are counted in the settings.
int RunItems(const std::string& itemsText, HWND parent, const std::string* passphrase);
// The run of the command-line parameters; with the passphrase switch, its
// result becomes the program's exit code.
void RunCommandLine();

}  // namespace kv::win

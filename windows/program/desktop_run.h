#pragma once
// The runs of the desktop program: the items the main window was given
// (dropped, pasted, selected) and the items of the command line. Each builds
// the command and the run's options and hands them to a session.
#include <windows.h>

#include <string>
#include <vector>

namespace kv::win {

// The session's result. `parent`: the window the run belongs to (none for a
// command-line run). A passphrase is used only for a command-line run that
// carried the switch. The decrypted files are counted in the settings.
int RunItems(const std::string& itemsText, HWND parent, const std::string* passphrase);
// The run of the paths given to the main window (UTF-16, as the system gave
// them). A path that the ANSI code page cannot hold exactly is refused with
// an error naming it; the others run.
void RunPaths(const std::vector<std::wstring>& paths, HWND parent);
// The run of the command-line parameters, refused ones as in RunPaths; with
// the passphrase switch, its result becomes the program's exit code (each
// refused parameter counts as a file not decrypted).
void RunCommandLine();

}  // namespace kv::win

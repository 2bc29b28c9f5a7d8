#pragma once
// The system's file-open dialog, picking one or several existing files.
#include <windows.h>
#include <commdlg.h>

#include <string>
#include <vector>

namespace kv::win {

class TOpenDialog {
public:
    std::wstring Title;
    // Description and pattern pairs separated by '|': "Text files (*.txt)|*.txt".
    std::wstring Filter;
    std::wstring InitialDir;
    // OFN_ flags; OFN_EXPLORER is always added. The current folder is the
    // same after the dialog as before, whatever the flags.
    DWORD Options = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;

    // Shows the dialog over `owner`; true when the user picked files.
    bool Execute(HWND owner);
    // The full paths picked, in the dialog's order.
    const std::vector<std::wstring>& Files() const { return files_; }

private:
    std::vector<std::wstring> files_;
};

}  // namespace kv::win

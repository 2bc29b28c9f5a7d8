#include "windows/toolkit/open_dialog.h"

#include <commdlg.h>

namespace kv::win {

bool TOpenDialog::Execute(HWND owner) {
    files_.clear();
    // The system wants the pairs separated and ended by zero characters.
    std::wstring filter = Filter;
    for (wchar_t& c : filter)
        if (c == L'|') c = L'\0';
    filter.append(2, L'\0');
    // Room for many names picked at once.
    std::vector<wchar_t> names(65536, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = names.data();
    dialog.nMaxFile = static_cast<DWORD>(names.size());
    dialog.lpstrInitialDir = InitialDir.empty() ? nullptr : InitialDir.c_str();
    dialog.lpstrTitle = Title.empty() ? nullptr : Title.c_str();
    dialog.Flags = Options | OFN_EXPLORER;
    // OFN_NOCHANGEDIR is documented as ineffective for the open dialog: the
    // current folder the user browsed to is put back by hand.
    std::vector<wchar_t> current(GetCurrentDirectoryW(0, nullptr) + 1, L'\0');
    const bool restore = GetCurrentDirectoryW(static_cast<DWORD>(current.size()), current.data()) != 0;
    const BOOL picked = GetOpenFileNameW(&dialog);
    if (restore) SetCurrentDirectoryW(current.data());
    if (!picked) return false;
    // One file: its full path. Several: the folder, then each name.
    const std::wstring first = names.data();
    const wchar_t* next = names.data() + first.size() + 1;
    if (*next == L'\0') {
        files_.push_back(first);
    } else {
        const std::wstring folder = first.back() == L'\\' ? first : first + L"\\";
        for (; *next; next += std::wstring(next).size() + 1) files_.push_back(folder + next);
    }
    return !files_.empty();
}

}  // namespace kv::win

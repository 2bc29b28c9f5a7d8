#pragma once
// Runs KVDecrypt.exe as a user would and drives its real windows from outside:
// finds the program's top-level windows by caption, reads their controls,
// types into edits, clicks buttons and presses keys. Waits poll with a
// generous limit (a hung program fails the test instead of blocking it).
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace kv::test {

class CProgramDriver {
public:
    // Starts the program with `arguments` (already quoted as needed) in `folder`.
    CProgramDriver(const std::string& arguments, const std::string& folder);
    // The same with a UTF-16 command line (CreateProcessW), for names that
    // the ANSI code page lacks. The program's path is ASCII.
    CProgramDriver(const std::wstring& arguments, const std::wstring& folder);
    ~CProgramDriver();
    CProgramDriver(const CProgramDriver&) = delete;
    CProgramDriver& operator=(const CProgramDriver&) = delete;

    // The first visible top-level window of the program whose caption
    // contains `caption`; null when none appeared in time.
    HWND WaitForWindow(const std::wstring& caption);
    // The first visible system message box (dialog class) of the program
    // whose caption is exactly `caption`; null when none appeared in time.
    HWND WaitForMessageBox(const std::wstring& caption);
    // The program's visible top-level windows' captions now.
    std::vector<std::wstring> Captions() const;
    // The exit code; STILL_ACTIVE when it did not end in time.
    DWORD WaitForExit();
    bool Running() const;

    // Polls `condition` until it holds; false when it did not in time.
    static bool WaitUntil(const std::function<bool()>& condition);
    // True while `window` exists and is visible.
    static bool Showing(HWND window);

    static HWND FindControl(HWND window, const std::wstring& text);
    static std::wstring Text(HWND window);
    // All child texts of `window`, one string.
    static std::wstring AllTexts(HWND window);
    static void Click(HWND button);
    static void Type(HWND edit, const std::wstring& text);
    // Presses `key` with the given modifiers (virtual-key codes) into `window`.
    static void PressKeys(HWND window, const std::vector<WORD>& modifiers, WORD key);

    // Drops `paths` on `window` as the shell would: the drop's file list is
    // made in the program's own memory and WM_DROPFILES posted to the window.
    bool DropFiles(HWND window, const std::vector<std::string>& paths);
    // The same with UTF-16 paths (a wide drop list, as the shell makes).
    bool DropFiles(HWND window, const std::vector<std::wstring>& paths);
    // The text `control`'s own window measures for it: whether it fits
    // (the forms answer TextFitMessage; 0 not a text control, 1 fits, 2 does not).
    static int TextFit(HWND form, HWND control);

private:
    template <typename PathText>
    bool DropBlockOn(HWND window, const std::vector<PathText>& paths);

    PROCESS_INFORMATION process_{};
};

// Puts `paths` on the clipboard as a shell file list (CF_HDROP); an empty
// list empties the clipboard.
bool SetClipboardFiles(const std::vector<std::string>& paths);

// The path of KVDecrypt.exe as the Windows test sees it.
std::string ProgramPath();
// Sets (or with an empty value removes) the "Language" preference of the product family.
void SetLanguagePreference(const std::string& value);

}  // namespace kv::test

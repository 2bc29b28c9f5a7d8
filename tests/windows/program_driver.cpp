/*
 * Starts the program as a child process and works its windows from outside with window messages,
 * simulated keys and the clipboard. The process handle from the constructor is what the window
 * waits, the drop and the destructor go by; after a failed start it is null and the window waits
 * give null at once. Windows are looked up afresh at each poll by process id, and controls by
 * their text below such a window. Clicks and drops are posted and return before the program has
 * acted on them, so callers follow them with a wait.
 */
#include "tests/windows/program_driver.h"

#include <shlobj.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kv::test {

namespace {

constexpr int kPollMs = 50;
constexpr int kPollsPerMinute = 1200;

// How long a wait may last: a minute, times KV_DRIVER_PATIENCE for a program
// that runs under emulation.
int Polls() {
    // Read once, at the first wait; later changes of the variable have no effect. A value of 5
    // gives 6000 polls of 50 ms, five minutes; text that is no number, or a value below 2, leaves
    // 1200 polls.
    static const int polls = [] {
        const char* patience = std::getenv("KV_DRIVER_PATIENCE");
        const int times = patience != nullptr ? std::atoi(patience) : 1;
        return kPollsPerMinute * (times > 1 ? times : 1);
    }();
    return polls;
}

struct TSearch {
    DWORD Process;
    std::vector<HWND> Windows;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<TSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->Process && IsWindowVisible(window)) search->Windows.push_back(window);
    return TRUE;
}

struct TFind {
    const std::wstring* Text;
    HWND Found;
};

// Compares the whole text and accepts hidden children too; the first match ends the enumeration.
BOOL CALLBACK MatchChild(HWND child, LPARAM data) {
    auto* find = reinterpret_cast<TFind*>(data);
    if (CProgramDriver::Text(child) != *find->Text) return TRUE;
    find->Found = child;
    return FALSE;
}

BOOL CALLBACK AppendChildText(HWND child, LPARAM data) {
    *reinterpret_cast<std::wstring*>(data) += CProgramDriver::Text(child) + L"\n";
    return TRUE;
}

// A DROPFILES block: the header, then the paths (ANSI or UTF-16), each ended
// by a NUL, and one more NUL.
template <typename Text>
std::string DropBlock(const std::vector<Text>& paths) {
    DROPFILES header{};
    // The offset from the start of the header to the names, which follow it directly. For the one
    // path "C:\a" the narrow block is 20 + 5 + 1 = 26 bytes and the wide one 20 + 10 + 2 = 32.
    header.pFiles = sizeof(header);
    header.fWide = sizeof(typename Text::value_type) > 1 ? TRUE : FALSE;
    Text names;
    // The NUL is added as a character, since the string literal "\0" would append nothing.
    for (const Text& path : paths) names += path + typename Text::value_type(0);
    names += typename Text::value_type(0);
    std::string block(reinterpret_cast<const char*>(&header), sizeof(header));
    block.append(reinterpret_cast<const char*>(names.data()), names.size() * sizeof(names[0]));
    return block;
}

std::vector<HWND> ProgramWindows(DWORD process) {
    TSearch search{process, {}};
    EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&search));
    return search.Windows;
}

}  // namespace

// The program built beside the tests, or the one KV_PROGRAM_UNDER_TEST names
// (for example the shipped 32-bit program).
std::string ProgramPath() {
    const char* other = std::getenv("KV_PROGRAM_UNDER_TEST");
    return other != nullptr && *other != '\0' ? other : KV_PROGRAM;
}

void SetLanguagePreference(const std::string& value) {
    const char* path = "SOFTWARE\\Tolvern Technologies\\Kestrelvane\\Options";
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) return;
    if (value.empty()) RegDeleteValueA(key, "Language");
    else RegSetValueExA(key, "Language", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
}

CProgramDriver::CProgramDriver(const std::string& arguments, const std::string& folder) {
    std::string line = "\"" + ProgramPath() + "\" " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup, &process_);
}

CProgramDriver::CProgramDriver(const std::wstring& arguments, const std::wstring& folder) {
    const std::string program = ProgramPath();
    std::wstring line = L"\"" + std::wstring(program.begin(), program.end()) + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    // CreateProcessW may write into the command line it is given, so it gets a local, writable
    // string.
    CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup, &process_);
}

CProgramDriver::~CProgramDriver() {
    if (!process_.hProcess) return;
    if (Running()) TerminateProcess(process_.hProcess, 99);
    // Terminating only begins the end of a process; this gives it up to 10 s to be gone before the
    // handles are closed.
    WaitForSingleObject(process_.hProcess, 10000);
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
}

bool CProgramDriver::Running() const {
    return process_.hProcess && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

HWND CProgramDriver::WaitForWindow(const std::wstring& caption) {
    for (int i = 0; i < Polls() && process_.hProcess; ++i) {
        for (HWND window : ProgramWindows(process_.dwProcessId))
            if (Text(window).find(caption) != std::wstring::npos) {
                Sleep(200);  // let it finish showing and take the focus
                return window;
            }
        // A program that has ended cannot show the window any more, so the wait stops without
        // using up its limit.
        if (!Running()) return nullptr;
        Sleep(kPollMs);
    }
    return nullptr;
}

HWND CProgramDriver::WaitForMessageBox(const std::wstring& caption) {
    for (int i = 0; i < Polls() && process_.hProcess; ++i) {
        for (HWND window : ProgramWindows(process_.dwProcessId)) {
            wchar_t kind[64] = {};
            GetClassNameW(window, kind, 64);
            // #32770 is the class shared by standard dialogs, and the tests pass the main window's
            // own title, so class and caption are needed together.
            if (std::wstring(kind) == L"#32770" && Text(window) == caption) {
                Sleep(200);
                return window;
            }
        }
        if (!Running()) return nullptr;
        Sleep(kPollMs);
    }
    return nullptr;
}

bool CProgramDriver::WaitUntil(const std::function<bool()>& condition) {
    for (int i = 0; i < Polls(); ++i) {
        if (condition()) return true;
        Sleep(kPollMs);
    }
    // One more look after the last sleep. The condition is called many times, so it has to bear
    // repetition.
    return condition();
}

bool CProgramDriver::Showing(HWND window) { return IsWindow(window) && IsWindowVisible(window); }

std::vector<std::wstring> CProgramDriver::Captions() const {
    std::vector<std::wstring> captions;
    for (HWND window : ProgramWindows(process_.dwProcessId)) captions.push_back(Text(window));
    return captions;
}

DWORD CProgramDriver::WaitForExit() {
    if (!process_.hProcess) return STILL_ACTIVE;
    WaitForSingleObject(process_.hProcess, Polls() * kPollMs);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
}

HWND CProgramDriver::FindControl(HWND window, const std::wstring& text) {
    TFind find{&text, nullptr};
    EnumChildWindows(window, &MatchChild, reinterpret_cast<LPARAM>(&find));
    return find.Found;
}

std::wstring CProgramDriver::Text(HWND window) {
    wchar_t text[2048] = {};
    // GetWindowText does not fetch a control's text from another process, so WM_GETTEXT is sent. A
    // hung program costs at most 5 s and gives an empty string; text beyond 2047 characters is
    // cut.
    SendMessageTimeoutW(window, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, nullptr);
    return text;
}

std::wstring CProgramDriver::AllTexts(HWND window) {
    std::wstring all;
    EnumChildWindows(window, &AppendChildText, reinterpret_cast<LPARAM>(&all));
    return all;
}

template <typename PathText>
bool CProgramDriver::DropBlockOn(HWND window, const std::vector<PathText>& paths) {
    // Fixed memory: the program's DragQueryFile reads it like a drop handle.
    const std::string block = DropBlock(paths);
    // The pointer is passed as the drop handle and read inside the program, so it has to be an
    // address there. The block must outlast this call, since the posted message is handled later.
    void* remote = VirtualAllocEx(process_.hProcess, nullptr, block.size(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!remote) return false;
    if (!WriteProcessMemory(process_.hProcess, remote, block.data(), block.size(), nullptr)) return false;
    return PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(remote), 0) != FALSE;
}

bool CProgramDriver::DropFiles(HWND window, const std::vector<std::string>& paths) { return DropBlockOn(window, paths); }
bool CProgramDriver::DropFiles(HWND window, const std::vector<std::wstring>& paths) { return DropBlockOn(window, paths); }

int CProgramDriver::TextFit(HWND form, HWND control) {
    // The same name yields the same message number in every process of the session.
    static const UINT message = RegisterWindowMessageW(L"KVDecrypt.TextFit");
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(form, message, reinterpret_cast<WPARAM>(control), 0, SMTO_ABORTIFHUNG, 5000, &answer))
        return 0;
    return static_cast<int>(answer);
}

bool SetClipboardFiles(const std::vector<std::string>& paths) {
    bool opened = false;
    // Another process may hold the clipboard open; 50 tries 100 ms apart give it about 5 s.
    for (int i = 0; i < 50 && !(opened = OpenClipboard(nullptr) != FALSE); ++i) Sleep(100);
    if (!opened) return false;
    EmptyClipboard();
    bool done = true;
    if (!paths.empty()) {
        const std::string block = DropBlock(paths);
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, block.size());
        void* bytes = memory ? GlobalLock(memory) : nullptr;
        if (bytes) {
            std::memcpy(bytes, block.data(), block.size());
            GlobalUnlock(memory);
        }
        // The clipboard takes movable global memory that is no longer locked. On success the
        // system owns it, so it is not freed here.
        done = bytes && SetClipboardData(CF_HDROP, memory);
    }
    CloseClipboard();
    return done;
}

void CProgramDriver::Click(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

void CProgramDriver::Type(HWND edit, const std::wstring& text) {
    // Replaces the whole content of the edit. Sent rather than posted, since the text has to stay
    // valid until the program has taken it.
    SendMessageTimeoutW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG, 5000, nullptr);
}

void CProgramDriver::PressKeys(HWND window, const std::vector<WORD>& modifiers, WORD key) {
    // SendInput feeds whichever window has the keyboard focus, so the target must come to the
    // front first. Ctrl+V becomes four events: Ctrl down, V down, V up, Ctrl up.
    SetForegroundWindow(window);
    Sleep(200);
    std::vector<INPUT> inputs;
    auto add = [&inputs](WORD code, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = code;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    };
    for (WORD modifier : modifiers) add(modifier, false);
    add(key, false);
    add(key, true);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) add(*it, true);
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

}  // namespace kv::test

#pragma once
// Stand-ins for the system functions whose results a test must choose or whose
// calls it must see. InstallStandIns points a loaded library's imports at
// them; they all run on the thread that calls the library.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/installer_helper/fake_program.h"
#include "tests/installer_helper/helper_library.h"

namespace kv::test {

struct ShellNotification {
    LONG event;
    UINT flags;
    const void* item1;
    const void* item2;
};

struct PostedMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct SystemStandIns {
    // Returned by GetUserDefaultUILanguage / GetSystemDefaultUILanguage.
    LANGID userLanguage = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
    LANGID systemLanguage = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
    // RegisterWindowMessageA fails (returns 0) instead of registering.
    bool registerMessageFails = false;
    // Every Sleep, in order; the wait itself still happens, so that the
    // programs the library talks to get their time to answer.
    std::vector<DWORD> waits;
    // Every SHChangeNotify, in order; none reaches the shell.
    std::vector<ShellNotification> shellNotifications;
    // Every PostMessageA, in order; each is really posted, then `afterPost`
    // (when set) runs with the target window. By default it waits until the
    // FakeProgram owning that window has handled the message, so that a slow
    // machine (the emulated 32-bit run) cannot make a program miss the
    // library's next look.
    std::vector<PostedMessage> posts;
    std::function<void(HWND)> afterPost = &FakeProgram::SettleOwnerOf;
};

// The one set of stand-ins every redirected library uses.
SystemStandIns& StandIns();

enum class Languages { Chosen, FromSystem };

// Resets StandIns() and redirects the library's Sleep, RegisterWindowMessageA,
// PostMessageA, SHChangeNotify and (with Languages::Chosen) both UI-language
// functions to the stand-ins. Returns an empty string, or which import was missing.
std::string InstallStandIns(HelperLibrary& library, Languages languages = Languages::Chosen);

}  // namespace kv::test

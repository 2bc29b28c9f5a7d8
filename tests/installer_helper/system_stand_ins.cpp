/*
 * Swaps a loaded library's system calls for functions that return what a test chose or record what
 * the library did. They all work on the single g_standIns, so a test first calls InstallStandIns,
 * then sets results and reads records through StandIns().
 */
#include "tests/installer_helper/system_stand_ins.h"

namespace kv::test {
namespace {

SystemStandIns g_standIns;

LANGID WINAPI UserLanguage() {
    return g_standIns.userLanguage;
}

LANGID WINAPI SystemLanguage() {
    return g_standIns.systemLanguage;
}

UINT WINAPI RegisterMessage(LPCSTR name) {
    return g_standIns.registerMessageFails ? 0 : RegisterWindowMessageA(name);
}

void WINAPI RecordingSleep(DWORD milliseconds) {
    g_standIns.waits.push_back(milliseconds);
    Sleep(milliseconds);
}

BOOL WINAPI RecordingPostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    g_standIns.posts.push_back({window, message, wParam, lParam});
    const BOOL posted = PostMessageA(window, message, wParam, lParam);
    // Runs after the post and before the library gets its result, so the target window can react
    // before the library goes on.
    if (g_standIns.afterPost) {
        g_standIns.afterPost(window);
    }
    return posted;
}

void WINAPI RecordShellNotification(LONG event, UINT flags, LPCVOID item1, LPCVOID item2) {
    g_standIns.shellNotifications.push_back({event, flags, item1, item2});
}

// The casts to const void* drop the type, so the compiler cannot check a replacement: it must keep
// the signature and WINAPI convention of the function it replaces, or a 32-bit call would
// unbalance the stack.
struct Redirection {
    const char* function;
    const void* replacement;
};

}  // namespace

SystemStandIns& StandIns() {
    return g_standIns;
}

std::string InstallStandIns(HelperLibrary& library, Languages languages) {
    // Clears earlier records and choices, so set StandIns() fields after this call, not before.
    g_standIns = SystemStandIns();
    std::vector<Redirection> redirections = {
        {"Sleep", reinterpret_cast<const void*>(&RecordingSleep)},
        {"RegisterWindowMessageA", reinterpret_cast<const void*>(&RegisterMessage)},
        {"PostMessageA", reinterpret_cast<const void*>(&RecordingPostMessage)},
        {"SHChangeNotify", reinterpret_cast<const void*>(&RecordShellNotification)},
    };
    if (languages == Languages::Chosen) {
        redirections.push_back(
            {"GetUserDefaultUILanguage", reinterpret_cast<const void*>(&UserLanguage)});
        redirections.push_back(
            {"GetSystemDefaultUILanguage", reinterpret_cast<const void*>(&SystemLanguage)});
    }
    for (const Redirection& redirection : redirections) {
        // Stops at the first missing import; the entries before it stay redirected.
        if (!library.Redirect(redirection.function, redirection.replacement)) {
            return std::string("the library does not import ") + redirection.function;
        }
    }
    return {};
}

}  // namespace kv::test

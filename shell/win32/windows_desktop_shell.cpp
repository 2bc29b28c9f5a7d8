/*
 * Answers questions about shortcuts, folders and windows through COM, the shell and the Win32 API.
 * The functions share no state but report failure differently: ResolveShortcut throws, the two
 * folder functions return an empty string and RootOwnerRect returns false. ResolveShortcut needs
 * COM initialised on the calling thread.
 */
#include "shell/win32/windows_desktop_shell.h"

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "base/errors.h"
#include "platform/system_error.h"
#include "shell/win32/com_library.h"
#include "shell/win32/win_text.h"

namespace kv::win {

std::string CWindowsDesktopShell::ResolveShortcut(const std::string& path) {
    CCOMObject<IShellLinkA> link;
    HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.Out());
    if (FAILED(result)) ThrowCOMError(static_cast<std::int32_t>(result));
    CCOMObject<IPersistFile> file;
    result = link->QueryInterface(IID_IPersistFile, file.Out());
    if (FAILED(result)) ThrowCOMError(static_cast<std::int32_t>(result));
    result = file->Load(AnsiToWide(path).c_str(), STGM_READ);
    if (FAILED(result)) ThrowCOMError(static_cast<std::int32_t>(result));
    // No user interface: a broken link is an error, not a search dialog.
    result = link->Resolve(nullptr, SLR_NO_UI | SLR_NOSEARCH | SLR_NOUPDATE);
    if (FAILED(result)) ThrowCOMError(static_cast<std::int32_t>(result));
    // GetPath can succeed without a path, as for a link to something that is not a file; the
    // result is then empty.
    char target[MAX_PATH] = {};
    WIN32_FIND_DATAA data{};
    result = link->GetPath(target, MAX_PATH, &data, 0);
    if (FAILED(result)) ThrowCOMError(static_cast<std::int32_t>(result));
    return target;
}

std::string CWindowsDesktopShell::NetworkPlacesFolder() {
    char folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_NETHOOD, nullptr, SHGFP_TYPE_CURRENT, folder))) return std::string();
    return folder;
}

bool CWindowsDesktopShell::RootOwnerRect(std::uintptr_t window, TWindowRect& rect) {
    HWND handle = reinterpret_cast<HWND>(window);
    if (!handle || !IsWindow(handle)) return false;
    // GA_ROOTOWNER follows both parents and owners, so a control in an owned dialog leads to the
    // window at the top of that chain.
    HWND root = GetAncestor(handle, GA_ROOTOWNER);
    RECT frame;
    if (!GetWindowRect(root ? root : handle, &frame)) return false;
    rect = TWindowRect{frame.left, frame.top, frame.right, frame.bottom};
    return true;
}

bool CWindowsDesktopShell::IsWholeDesktop(const TWindowRect& rect) {
    // The virtual screen spans all monitors and can start below zero: a 1280 wide monitor left of
    // a 1920 wide primary gives left -1280, width 3200 and right 1920.
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return rect.Left == left && rect.Top == top && rect.Right == left + GetSystemMetrics(SM_CXVIRTUALSCREEN) &&
           rect.Bottom == top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
}

std::string HTGetSystemWindowsDirectory() {
    using TGetFolder = UINT(WINAPI*)(LPSTR, UINT);
    // Under Terminal Services GetWindowsDirectoryA can return a folder private to the user, so it
    // is only the fallback.
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    auto get = kernel ? reinterpret_cast<TGetFolder>(reinterpret_cast<void*>(GetProcAddress(kernel, "GetSystemWindowsDirectoryA"))) : nullptr;
    char folder[MAX_PATH] = {};
    const UINT length = get ? get(folder, MAX_PATH) : GetWindowsDirectoryA(folder, MAX_PATH);
    // A length of 0 is a failure and one of MAX_PATH or more is the size needed, so both give an
    // empty string.
    std::string result(folder, length < MAX_PATH ? length : 0);
    while (!result.empty() && result.back() == '\\') result.pop_back();
    return result;
}

}  // namespace kv::win

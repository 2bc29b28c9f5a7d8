#include "windows/program/windows_desktop_shell.h"

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <vector>

#include "base/errors.h"
#include "platform/system_error.h"
#include "windows/toolkit/com_library.h"
#include "windows/toolkit/win_text.h"

namespace kv::win {

namespace {

constexpr std::size_t kLongestTarget = 2 * 32768;

}  // namespace

std::string CWindowsDesktopShell::ResolveShortcut(const std::string& path) {
    CCOMObject<IShellLinkA> link(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA);
    CCOMObject<IPersistFile> file = link.Query<IPersistFile>(IID_IPersistFile);
    HRESULT result = file->Load(AnsiToWide(path).c_str(), STGM_READ);
    if (FAILED(result)) ThrowCOMError(static_cast<std::int32_t>(result));
    // No owner window, so no user interface; the shell may still look for a
    // target that moved and update the link, as it does for a double click.
    result = link->Resolve(nullptr, SLR_NO_UI);
    if (FAILED(result)) ThrowCOMError(static_cast<std::int32_t>(result));
    // Room for the longest path the system has (32767 characters, up to two
    // bytes each in a double-byte code page): no target is cut here; one too
    // long for the engine is refused by the expansion that follows.
    std::vector<char> target(kLongestTarget, '\0');
    result = link->GetPath(target.data(), static_cast<int>(target.size()), nullptr, 0);
    if (FAILED(result)) ThrowCOMError(static_cast<std::int32_t>(result));
    return target.data();
}

std::string CWindowsDesktopShell::NetworkPlacesFolder() {
    char folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_NETHOOD, nullptr, SHGFP_TYPE_CURRENT, folder))) return std::string();
    return folder;
}

bool CWindowsDesktopShell::RootOwnerRect(std::uintptr_t window, TWindowRect& rect) {
    HWND handle = reinterpret_cast<HWND>(window);
    if (!handle || !IsWindow(handle)) return false;
    HWND root = GetAncestor(handle, GA_ROOTOWNER);
    RECT frame;
    if (!GetWindowRect(root ? root : handle, &frame)) return false;
    rect = TWindowRect{frame.left, frame.top, frame.right, frame.bottom};
    return true;
}

bool CWindowsDesktopShell::IsWholeDesktop(const TWindowRect& rect) {
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return rect.Left == left && rect.Top == top && rect.Right == left + GetSystemMetrics(SM_CXVIRTUALSCREEN) &&
           rect.Bottom == top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
}

std::string HTGetSystemWindowsDirectory() {
    using TGetFolder = UINT(WINAPI*)(LPSTR, UINT);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    auto get = kernel ? reinterpret_cast<TGetFolder>(reinterpret_cast<void*>(GetProcAddress(kernel, "GetSystemWindowsDirectoryA"))) : nullptr;
    char folder[MAX_PATH] = {};
    const UINT length = get ? get(folder, MAX_PATH) : GetWindowsDirectoryA(folder, MAX_PATH);
    std::string result(folder, length < MAX_PATH ? length : 0);
    while (!result.empty() && result.back() == '\\') result.pop_back();
    return result;
}

}  // namespace kv::win

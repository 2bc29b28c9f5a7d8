#include "installer_helper/library_search.h"

#include <windows.h>

namespace kv::installer {

void SearchSystemFolderOnly() {
    constexpr DWORD systemFolderOnly = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32
    // Found at run time: Windows 7 without its update has no such call.
    using TSetDefaultDllDirectories = BOOL(WINAPI*)(DWORD);
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const FARPROC found = kernel ? GetProcAddress(kernel, "SetDefaultDllDirectories") : nullptr;
    const auto setDefault = reinterpret_cast<TSetDefaultDllDirectories>(reinterpret_cast<void*>(found));
    if (setDefault == nullptr || !setDefault(systemFolderOnly)) SetDllDirectoryW(L"");
}

}  // namespace kv::installer

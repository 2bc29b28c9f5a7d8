#include "platform/library_search.h"

#include <windows.h>

namespace kv {

namespace {
constexpr DWORD kSearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32
}

void RestrictLibrarySearch() {
    // Looked up, not imported: the program still starts where the call is missing.
    using TSetDefault = BOOL(WINAPI*)(DWORD);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    auto setDefault = kernel ? reinterpret_cast<TSetDefault>(reinterpret_cast<void*>(
                                   GetProcAddress(kernel, "SetDefaultDllDirectories")))
                             : nullptr;
    if (setDefault && setDefault(kSearchSystem32)) return;
    SetDllDirectoryW(L"");
}

}  // namespace kv

#include "windows/toolkit/platform_info.h"

#include <windows.h>

namespace kv::win {

namespace {

// The true version even where a manifest lacks newer systems' ids.
bool ReadVersion(DWORD& major, DWORD& minor) {
    using TRtlGetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    auto get = ntdll ? reinterpret_cast<TRtlGetVersion>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion"))) : nullptr;
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    if (!get || get(&info) != 0) return false;
    major = info.dwMajorVersion;
    minor = info.dwMinorVersion;
    return true;
}

}  // namespace

const CPlatformInfo& CPlatformInfo::Get() {
    static const CPlatformInfo info;
    return info;
}

CPlatformInfo::CPlatformInfo() : order_(8) {
    DWORD major = 0, minor = 0;
    if (!ReadVersion(major, minor) || major >= 6) return;  // Vista (6.0) and later, or unknown
    // 95/98/Me/NT 4 = 1..4, 2000 = 5, XP = 6, Server 2003 = 7.
    order_ = major == 5 ? static_cast<int>(5 + (minor < 2 ? minor : 2)) : 4;
}

}  // namespace kv::win

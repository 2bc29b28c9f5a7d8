/*
 * Fills the process-wide settings object while it is constructed and picks the user-interface
 * language from the registry or, failing that, from the user's system setting. The base
 * constructor only publishes the pointer; Build runs from the TGlobal constructor because its
 * virtual calls must reach the TGlobal overrides. Inside Build the order matters: FamilyKey and
 * OptionsSection have to be set before ReadRegistryLanguage, which joins them into the path it
 * opens. A language change sets the thread first and then calls OnLanguageChange, if one is set.
 */
#include "windows/toolkit/global.h"

#include <windows.h>

#include <cstring>

#include "base/errors.h"
#include "base/version.h"
#include "windows/toolkit/platform_info.h"

namespace kv::win {

namespace {

TCustomGlobal* customGlobal = nullptr;
TGlobal* global = nullptr;

std::string ExecutableFolder() {
    char path[MAX_PATH * 4] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
    std::string folder(path, length);
    // The separator stays in the result, so "C:\Apps\kv.exe" gives "C:\Apps\" and a file name can
    // be appended directly. A path without a separator gives an empty string.
    const std::size_t slash = folder.find_last_of("\\/:");
    return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

}  // namespace

TCustomGlobal* CustomGlobal() { return customGlobal; }
TGlobal* Global() { return global; }

int UserUiPrimaryLanguage() { return PRIMARYLANGID(GetUserDefaultUILanguage()); }

void SetThreadLanguage(int primaryLanguage) {
    const LANGID language = MAKELANGID(static_cast<WORD>(primaryLanguage), SUBLANG_NEUTRAL);
    using TSetThreadUILanguage = LANGID(WINAPI*)(LANGID);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    // Looked up at run time, so the program still loads where kernel32 does not export the
    // function.
    auto set = kernel ? reinterpret_cast<TSetThreadUILanguage>(reinterpret_cast<void*>(GetProcAddress(kernel, "SetThreadUILanguage"))) : nullptr;
    if (CPlatformInfo::Get().VistaOrLater() && set) set(language);
    else SetThreadLocale(MAKELCID(language, SORT_DEFAULT));
}

TCustomGlobal::TCustomGlobal() { customGlobal = this; }

TCustomGlobal::~TCustomGlobal() {
    // Only the object still registered clears the pointer; a later object that took its place
    // stays reachable.
    if (customGlobal == this) customGlobal = nullptr;
}

void TCustomGlobal::Build() {
    ProgramFolder = ExecutableFolder();
    OptionsSection = "Options";
    CompanyName = "Tolvern Technologies";
    ProductFamily = "Kestrelvane";
    ProductName = GetProductName();
    LegalNotice = "Copyright (C) 2004-2024 Tolvern Technologies. All rights reserved.";
    FSetVersionProperties(kVersionMajor, kVersionMinor, kVersionRelease);
    FamilyKey = "SOFTWARE\\" + CompanyName + "\\" + ProductFamily;
    Title = ProductName.empty() ? ProductFamily : ProductFamily + " " + ProductName;
    switch (ReadRegistryLanguage()) {
        case kPreferSpanish: Spanish = true; break;
        case kPreferEnglish: Spanish = false; break;
        case kNoPreference: Spanish = UserUiPrimaryLanguage() == LANG_SPANISH; break;
        default: throw CLogicError("Unknown language preference (base).");
    }
    // Virtual: for a TGlobal this runs the override, which ignores the argument and reads the
    // registry again.
    DoLanguageChange(Spanish ? LANG_SPANISH : LANG_ENGLISH);
}

// 3, 2 and 1 give "3.2" as VersionShort and "3.2.1" as VersionText.
void TCustomGlobal::FSetVersionProperties(int major, int minor, int release) {
    VersionMajor = major;
    VersionMinor = minor;
    VersionRelease = release;
    VersionShort = std::to_string(major) + "." + std::to_string(minor);
    VersionText = VersionShort + "." + std::to_string(release);
}

TLanguagePreference TCustomGlobal::ReadRegistryLanguage() const {
    HKEY key = nullptr;
    const std::string path = FamilyKey + "\\" + OptionsSection;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return kNoPreference;
    char value[64] = {};
    DWORD type = 0;
    // One byte is held back, so the zero-filled buffer stays terminated even if the stored string
    // has no terminator. Longer data makes the query fail and counts as no preference.
    DWORD size = sizeof(value) - 1;
    const LONG result = RegQueryValueExA(key, "Language", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    // A value of another type (or too long to be one of ours) is no preference.
    if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return kNoPreference;
    // The returned size includes a stored terminator: "Spanish" may arrive as 8 bytes, and strnlen
    // cuts it to the 7 that compare equal.
    const std::string text(value, strnlen(value, size));
    if (text == "Spanish") return kPreferSpanish;
    if (text == "English") return kPreferEnglish;
    return kNoPreference;
}

void TCustomGlobal::DoLanguageChange(int language) {
    SetThreadLanguage(language);
    if (OnLanguageChange) OnLanguageChange(*this);
}

TGlobal::TGlobal() {
    global = this;
    Build();
    FSetVersionProperties(kVersionMajor, kVersionMinor, kVersionRelease);
    // The callback is still empty while Build runs, so the language change made there notifies
    // nobody.
    OnLanguageChange = [](TCustomGlobal&) {};
    OnLanguageChange(*this);
}

// Without a preference it returns before the callback as well. Spanish keeps the value Build gave
// it.
void TGlobal::DoLanguageChange(int) {
    // The registry is read again: without a preference the system's choice stays.
    int language = 0;
    switch (ReadRegistryLanguage()) {
        case kPreferSpanish: language = LANG_SPANISH; break;
        case kPreferEnglish: language = LANG_ENGLISH; break;
        case kNoPreference: return;
        default: throw CLogicError("Unknown language preference.");
    }
    SetThreadLanguage(language);
    if (OnLanguageChange) OnLanguageChange(*this);
}

}  // namespace kv::win

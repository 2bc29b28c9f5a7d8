#pragma once
// KVInstallerHelper.dll loaded the way the installer loads it: LoadLibrary from
// the test program's folder, then every entry point by its undecorated name,
// called with the stdcall convention. Each HelperLibrary is a fresh instance
// with the library's initial state (no record, check state 1); the destructor
// unloads it.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/installer_helper/import_patch.h"

namespace kv::test {

using AdvancedEntryFunction = std::int32_t(WINAPI*)(const void* record);
using EntryPointFunction = std::int32_t(WINAPI*)(std::int32_t unused);
using CheckFunction = std::int32_t(WINAPI*)(HWND owner);
using OnMessageFunction = std::int32_t(WINAPI*)(HWND dialog, UINT message, WPARAM wParam,
                                                LPARAM lParam, std::int32_t page);

inline constexpr char kHelperLibraryName[] = "KVInstallerHelper.dll";

class HelperLibrary {
public:
    HelperLibrary();
    ~HelperLibrary();
    HelperLibrary(const HelperLibrary&) = delete;
    HelperLibrary& operator=(const HelperLibrary&) = delete;

    // Empty when the library was loaded afresh and exports all six entry
    // points; otherwise what went wrong.
    const std::string& Error() const { return error_; }

    // The export's address, or nullptr.
    const void* Address(const char* exportName) const;

    // Makes the library call `replacement` instead of the system function it
    // imports as `function`, until the library is unloaded. False when the
    // library does not import it.
    bool Redirect(const char* function, const void* replacement);

    AdvancedEntryFunction AdvancedEntry = nullptr;
    EntryPointFunction EntryPoint1 = nullptr;
    CheckFunction EntryPoint2 = nullptr;
    EntryPointFunction EntryPoint11 = nullptr;
    EntryPointFunction EntryPoint12 = nullptr;
    OnMessageFunction OnMessage = nullptr;

private:
    template <typename Function>
    void Resolve(const char* exportName, Function& function);

    HMODULE module_ = nullptr;
    std::string error_;
    std::vector<std::unique_ptr<ImportPatch>> patches_;
};

}  // namespace kv::test

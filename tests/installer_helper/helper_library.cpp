/*
 * Loads the library from the running program's own folder, looks up its exports and redirects
 * functions it imports. The first failure is kept as text in error_, which callers check before
 * they use the function pointers. The patches write into the loaded module, so they live no longer
 * than it does.
 */
#include "tests/installer_helper/helper_library.h"

namespace kv::test {
namespace {

std::string ProgramFolder() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    // The separator is kept: for "C:\t\run.exe" the last one is at index 4 and the result is
    // "C:\t\". Without a separator npos + 1 wraps to 0 and the folder is empty.
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

}  // namespace

HelperLibrary::HelperLibrary() {
    // Another instance still loaded would share its state with this one.
    if (GetModuleHandleA(kHelperLibraryName) != nullptr) {
        error_ = "an earlier instance of the library is still loaded";
        return;
    }
    module_ = LoadLibraryA((ProgramFolder() + kHelperLibraryName).c_str());
    if (module_ == nullptr) {
        error_ = "LoadLibrary failed with error " + std::to_string(GetLastError());
        return;
    }
    Resolve("AdvancedEntry", AdvancedEntry);
    Resolve("EntryPoint1", EntryPoint1);
    Resolve("EntryPoint2", EntryPoint2);
    Resolve("EntryPoint11", EntryPoint11);
    Resolve("EntryPoint12", EntryPoint12);
    Resolve("OnMessage", OnMessage);
}

HelperLibrary::~HelperLibrary() {
    // Each patch writes the original address back into the module. Left to the member's own
    // destruction, that would happen after FreeLibrary, in unmapped memory.
    patches_.clear();
    if (module_ != nullptr) {
        FreeLibrary(module_);
    }
}

const void* HelperLibrary::Address(const char* exportName) const {
    return module_ == nullptr
               ? nullptr
               : reinterpret_cast<const void*>(GetProcAddress(module_, exportName));
}

bool HelperLibrary::Redirect(const char* function, const void* replacement) {
    if (module_ == nullptr) {
        return false;
    }
    auto patch = std::make_unique<ImportPatch>(module_, function, replacement);
    if (!patch->Applied()) {
        return false;
    }
    patches_.push_back(std::move(patch));
    return true;
}

template <typename Function>
void HelperLibrary::Resolve(const char* exportName, Function& function) {
    // Through void*: a direct cast between unrelated function pointer types
    // would draw -Wcast-function-type.
    function = reinterpret_cast<Function>(const_cast<void*>(Address(exportName)));
    // Only the first missing export is reported; later ones leave the earlier text as it is.
    if (function == nullptr && error_.empty()) {
        error_ = std::string("the library does not export ") + exportName;
    }
}

}  // namespace kv::test

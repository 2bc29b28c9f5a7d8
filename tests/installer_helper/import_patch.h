#pragma once
// Points one entry of a loaded module's import address table somewhere else,
// so that a test can stand in for a system function the module calls (its
// languages, its waits, its shell notifications). The entry is found by the
// imported function's name in any of the module's import descriptors; the
// destructor puts the original address back.
#include <windows.h>

namespace kv::test {

class ImportPatch {
public:
    ImportPatch(HMODULE module, const char* function, const void* replacement);
    ~ImportPatch();
    ImportPatch(const ImportPatch&) = delete;
    ImportPatch& operator=(const ImportPatch&) = delete;

    // False when the module does not import `function` by name.
    bool Applied() const { return slot_ != nullptr; }

private:
    void** slot_ = nullptr;
    void* original_ = nullptr;
};

}  // namespace kv::test

/*
 * Finds the import address table slot of a named function by walking the module's PE headers in
 * memory, and swaps the pointer in it. The constructor saves the old address before it writes and
 * the destructor writes it back, so the module must stay loaded for as long as the patch exists.
 * Only calls that this module makes through the slot are affected.
 */
#include "tests/installer_helper/import_patch.h"

#include <cstring>

namespace kv::test {
namespace {

void** FindImportSlot(HMODULE module, const char* function) {
    auto* base = reinterpret_cast<unsigned char*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // A module without imports has no descriptor array to walk.
    if (imports.VirtualAddress == 0) {
        return nullptr;
    }
    for (auto* library = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(
             base + imports.VirtualAddress);
         library->Name != 0; ++library) {
        // The name table stays as linked; the address table has been bound.
        const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(
            base + (library->OriginalFirstThunk != 0 ? library->OriginalFirstThunk
                                                     : library->FirstThunk));
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
        // The two tables run in parallel, so both pointers advance together, also past entries
        // skipped below. A zero entry ends the list.
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            // An import by ordinal holds a number in place of the offset of a name, so it must not
            // be followed as one.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
                continue;
            }
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0) {
                return reinterpret_cast<void**>(&slots->u1.Function);
            }
        }
    }
    return nullptr;
}

void WriteSlot(void** slot, void* value) {
    DWORD protection = 0;
    // The slot may lie in a read-only page. The page's former protection is kept and restored
    // after the write.
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
    *slot = value;
    VirtualProtect(slot, sizeof *slot, protection, &protection);
}

}  // namespace

ImportPatch::ImportPatch(HMODULE module, const char* function, const void* replacement)
    : slot_(FindImportSlot(module, function)) {
    if (slot_ != nullptr) {
        original_ = *slot_;
        WriteSlot(slot_, const_cast<void*>(replacement));
    }
}

ImportPatch::~ImportPatch() {
    if (slot_ != nullptr) {
        WriteSlot(slot_, original_);
    }
}

}  // namespace kv::test

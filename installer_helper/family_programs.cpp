#include "installer_helper/family_programs.h"

#include <cstring>

namespace kv::installer {
namespace {

constexpr int kTitleBufferSize = 512;

}  // namespace

HWND FindFamilyProgram(FamilyProgram program) {
    HWND window = FindWindowA(kFamilyPrograms[program].windowClass, nullptr);
    if (window == nullptr) {
        return nullptr;
    }
    // Zeroed so that a title that cannot be read counts as empty.
    char title[kTitleBufferSize] = {};
    GetWindowTextA(window, title, kTitleBufferSize);
    return std::strstr(title, kProductWord) != nullptr ? window : nullptr;
}

}  // namespace kv::installer

/*
 * Passes each call from the installer on to the helper that does the work, and turns it into a
 * 32-bit result. The record pointer kept by AdvancedEntry is what EntryPoint1 and OnMessage later
 * depend on, so it has to come first for them to have an effect.
 */
#include "installer_helper/installer_exports.h"

#include <shlobj.h>

#include "installer_helper/installer_record.h"
#include "installer_helper/language_hint.h"
#include "installer_helper/library_search.h"
#include "installer_helper/running_check.h"

std::int32_t WINAPI AdvancedEntry(const void* record) {
    kv::installer::KeepInstallerRecord(record);
    return 1;
}

std::int32_t WINAPI EntryPoint1(std::int32_t) {
    kv::installer::HintLanguageDialog();
    return 1;
}

std::int32_t WINAPI EntryPoint2(HWND owner) {
    kv::installer::SearchSystemFolderOnly();
    return kv::installer::CheckRunningPrograms(owner);
}

std::int32_t WINAPI EntryPoint11(std::int32_t) {
    kv::installer::SearchSystemFolderOnly();
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSH, nullptr, nullptr);
    return 1;
}

std::int32_t WINAPI EntryPoint12(std::int32_t) {
    kv::installer::SearchSystemFolderOnly();
    // SHCNF_IDLIST is 0, so no flush flag is set and the call does not wait.
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    return 1;
}

std::int32_t WINAPI OnMessage(HWND dialog, UINT message, WPARAM, LPARAM, std::int32_t page) {
    kv::installer::HookInstallerDialog(dialog, message, page);
    return 0;
}

/*
 * Compares Windows language identifiers to pick the warning's language and to decide on the dialog
 * hint.
 */
#include "installer_helper/ui_language.h"

#include <windows.h>

namespace kv::installer {

TextLanguage WarningLanguage() {
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_SPANISH ? TextLanguage::Spanish
                                                                      : TextLanguage::English;
}

bool EnglishUserOnMatchingSystem() {
    const LANGID user = GetUserDefaultUILanguage();
    // US English (0x0409) on a UK English system (0x0809) gives false.
    return PRIMARYLANGID(user) == LANG_ENGLISH && user == GetSystemDefaultUILanguage();
}

}  // namespace kv::installer

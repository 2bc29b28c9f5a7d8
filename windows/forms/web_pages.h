#pragma once
// The maker's web pages, opened in the user's browser; each address has an
// English and a Spanish variant, chosen by the settings' Spanish flag.
// A failed open raises CWin32Error with the shell's result as its code.
#include <windows.h>

#include <string>

namespace kv::win {

std::string HomePageAddress();
// The update page for the running version (all three numbers, also a 0).
std::string UpdatePageAddress();
std::string UserGuideAddress();

// Opens `address`, with "?refid=" + `referrer` appended when it is not empty.
void OpenWebPage(const std::string& address, const std::string& referrer, HWND owner);
void OpenUpdatePage();
void OpenUserGuide();

}  // namespace kv::win

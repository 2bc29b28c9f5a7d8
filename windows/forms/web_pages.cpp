/*
 * Composes web addresses from the settings and hands them to the shell to open. The address
 * functions only build strings; OpenUpdatePage and OpenUserGuide pass the results to OpenWebPage,
 * with the application's window as owner.
 */
#include "windows/forms/web_pages.h"

#include <shellapi.h>

#include "base/errors.h"
#include "base/version.h"
#include "platform/system_error.h"
#include "windows/toolkit/application.h"
#include "windows/toolkit/global.h"

namespace kv::win {

namespace {

// Without settings the English pages are used.
bool SpanishPages() { return CustomGlobal() && CustomGlobal()->Spanish; }

}  // namespace

std::string HomePageAddress() {
    return SpanishPages() ? "https://www.kestrelvane.example/es/" : "https://www.kestrelvane.example/en/";
}

std::string UpdatePageAddress() {
    const std::string page = SpanishPages() ? "https://www.kestrelvane.example/es/descifrador/"
                                            : "https://www.kestrelvane.example/en/decrypter/";
    const TCustomGlobal* settings = CustomGlobal();
    // Falls back to the built-in numbers when there are no settings. Version 7.2.0 ends the
    // address with "?VersionMajor=7&VersionMinor=2&VersionRelease=0".
    const int major = settings ? settings->VersionMajor : kVersionMajor;
    const int minor = settings ? settings->VersionMinor : kVersionMinor;
    const int release = settings ? settings->VersionRelease : kVersionRelease;
    return page + "?VersionMajor=" + std::to_string(major) + "&VersionMinor=" + std::to_string(minor) +
           "&VersionRelease=" + std::to_string(release);
}

std::string UserGuideAddress() {
    const std::string base = SpanishPages() ? "https://www.kestrelvane.example/es/guia/"
                                            : "https://www.kestrelvane.example/en/guide/";
    return base + "index.htm?contextid=" + "710";
}

void OpenWebPage(const std::string& address, const std::string& referrer, HWND owner) {
    // The referrer starts a query with its own "?", so it suits only an address without one. The
    // update and guide addresses have a query and are opened with an empty referrer.
    const std::string target = referrer.empty() ? address : address + "?refid=" + referrer;
    const auto result = reinterpret_cast<INT_PTR>(ShellExecuteA(owner, "open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecute reports success with a value above 32; lower values are error codes.
    if (result <= 32) throw CWin32Error(static_cast<int>(result));
}

void OpenUpdatePage() { OpenWebPage(UpdatePageAddress(), "", TApplication::Get().Handle()); }

void OpenUserGuide() { OpenWebPage(UserGuideAddress(), "", TApplication::Get().Handle()); }

}  // namespace kv::win

/*
 * Sorts the paths the system gave into those the ANSI code page holds exactly, converted, and the
 * rest, kept in UTF-16, which are then reported one message box at a time.
 */
#include "windows/program/system_paths.h"

#include <windows.h>

#include "platform/win32/ansi_text.h"
#include "windows/toolkit/application.h"
#include "windows/toolkit/win_text.h"

namespace kv::win {

TSystemPaths ConvertSystemPaths(const std::vector<std::wstring>& paths) {
    TSystemPaths result;
    std::string ansi;
    for (const std::wstring& path : paths) {
        if (WideToAnsiExact(path, ansi)) result.Taken.push_back(ansi);
        else result.Refused.push_back(path);
    }
    return result;
}

void ShowRefusedPaths(const std::vector<std::wstring>& refused) {
    TApplication& application = TApplication::Get();
    for (const std::wstring& path : refused) {
        application.BringToFront();
        // The message also carries the number of the active code page, such as 1252.
        application.MessageBox(FormatResText(IDS_PATH_NOT_IN_CODE_PAGE, {path, std::to_wstring(GetACP())}),
                               MB_OK | MB_ICONERROR);
    }
}

}  // namespace kv::win

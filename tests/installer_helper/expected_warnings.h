#pragma once
// The running-programs warning as the user must read it, written out here
// independently of the library.
#include <windows.h>

#include <string>
#include <vector>

#include "tests/installer_helper/message_box_watcher.h"

namespace kv::test {

enum class Language { English, Spanish };

inline constexpr char kMainProgramLine[] = "\"Kestrelvane Files\" (KVFiles.exe)\r\n";
inline constexpr char kTextToolLine[] = "\"Kestrelvane Text\" (KVText.exe)\r\n";
inline constexpr char kUpdaterLine[] = "\"Kestrelvane Updater\" (KVUpdate.exe)\r\n";

// Header, the given program lines, blank line, request and, when the main
// program's line is among them, the note on how to close it.
std::string ExpectedWarning(Language language, const std::vector<std::string>& programLines);

// The warning with every program listed, spelled out in full.
extern const char kLongestEnglishWarning[];
extern const char kLongestSpanishWarning[];

// Expects exactly one box: the warning `text`, titled "Kestrelvane Update",
// owned by `owner`, with the warning icon and OK as its only button.
void ExpectOneWarningBox(const std::vector<ShownMessageBox>& boxes, const std::string& text,
                         HWND owner);

}  // namespace kv::test

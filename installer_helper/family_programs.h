#pragma once
// The product family's programs the installer must not update while they run,
// in the order the warning lists them, and how a running one is recognised.
#include <windows.h>

namespace kv::installer {

enum FamilyProgram : int { kMainProgram, kTextTool, kUpdater, kFamilyProgramCount };

struct FamilyProgramInfo {
    const char* windowClass;  // class of the program's main window
    const char* displayName;  // the same in every language
    const char* executable;
};

inline constexpr FamilyProgramInfo kFamilyPrograms[kFamilyProgramCount] = {
    {"TKestrelvaneFiles30MainFrm", "Kestrelvane Files", "KVFiles.exe"},
    {"TFormaMain", "Kestrelvane Text", "KVText.exe"},
    {"TKestrelvaneAutoUpdateMainFrm", "Kestrelvane Updater", "KVUpdate.exe"},
};

// The word every family program has in its main window's title. Some class
// names (the text tool's "TFormaMain") are common enough that other programs
// use them too.
inline constexpr char kProductWord[] = "Kestrelvane";

// The program's main window: the window FindWindowA finds for its class,
// provided its title (read up to 511 characters) contains kProductWord,
// case-sensitively. nullptr when the program is not running.
HWND FindFamilyProgram(FamilyProgram program);

}  // namespace kv::installer

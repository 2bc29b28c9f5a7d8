/*
 * Finds the family's running programs, tries to get them out of the way and tells the installer
 * whether to go on. A table of window handles, filled once per check, passes through the steps:
 * the main program's entry is cleared if it quits, and whatever remains is either closed or listed
 * in the warning. The owner window decides between those two. g_state is the only thing that lasts
 * from one call to the next.
 */
#include "installer_helper/running_check.h"

#include "installer_helper/family_programs.h"
#include "installer_helper/ui_language.h"
#include "installer_helper/warning_text.h"

namespace kv::installer {
namespace {

constexpr std::int32_t kNothingRunning = 1;
constexpr std::int32_t kUserWarned = 2;

constexpr DWORD kOwnerlessDelayMs = 850;
constexpr int kQuitRequestAttempts = 3;
constexpr DWORD kQuitRequestWaitMs = 250;
// Time for closed programs to finish before the installer replaces their files.
constexpr DWORD kCloseWaitMs = 750;

// Windows gives the same message number to every program that registers this exact text, so it
// must match the main program's spelling.
constexpr char kQuitRequestMessage[] = "KestrelvaneKVFilesUpdateRequestMsg";
constexpr char kWarningTitle[] = "Kestrelvane Update";

// Unacknowledged: a check returned 1 and the installer has not called again.
enum class CheckState { Idle = 1, Unacknowledged = 2 };
CheckState g_state = CheckState::Idle;

// Indexed by FamilyProgram; a null entry means the program was not found or no longer counts.
struct RunningPrograms {
    HWND window[kFamilyProgramCount] = {};

    bool Any() const {
        for (HWND program : window) {
            if (program != nullptr) {
                return true;
            }
        }
        return false;
    }
};

RunningPrograms FindRunningPrograms() {
    RunningPrograms running;
    for (int program = 0; program < kFamilyProgramCount; ++program) {
        running.window[program] = FindFamilyProgram(static_cast<FamilyProgram>(program));
    }
    return running;
}

// Returns true once the main program has gone away; `window` follows the
// window found on each look.
bool AskMainProgramToQuit(HWND& window) {
    const UINT quitRequest = RegisterWindowMessageA(kQuitRequestMessage);
    if (quitRequest == 0) {
        return false;
    }
    for (int attempt = 0; attempt < kQuitRequestAttempts; ++attempt) {
        PostMessageA(window, quitRequest, 0, 0);
        Sleep(kQuitRequestWaitMs);
        HWND stillThere = FindFamilyProgram(kMainProgram);
        if (stillThere == nullptr) {
            return true;
        }
        window = stillThere;
    }
    return false;
}

void CloseRunningPrograms(const RunningPrograms& running) {
    for (HWND program : running.window) {
        if (program != nullptr) {
            // Posting returns without waiting for the program to handle the message, so the one
            // wait below serves all the programs together.
            PostMessageA(program, WM_CLOSE, 0, 0);
        }
    }
    Sleep(kCloseWaitMs);
}

void WarnUser(HWND owner, const RunningPrograms& running) {
    bool listed[kFamilyProgramCount] = {};
    for (int program = 0; program < kFamilyProgramCount; ++program) {
        listed[program] = running.window[program] != nullptr;
    }
    char text[kWarningBufferSize];
    ComposeWarningText(listed, WarningLanguage(), text, sizeof text);
    MessageBoxA(owner, text, kWarningTitle, MB_OK | MB_ICONWARNING);
}

}  // namespace

std::int32_t CheckRunningPrograms(HWND owner) {
    if (g_state == CheckState::Unacknowledged) {
        g_state = CheckState::Idle;
        return kUserWarned;
    }
    // Set before the work, so both paths that return 1 leave it in place and only the warning path
    // resets it. The message box runs a message loop, so a call arriving while it is open finds
    // this state and returns 2 at once instead of opening a second box.
    g_state = CheckState::Unacknowledged;
    if (owner == nullptr) {
        Sleep(kOwnerlessDelayMs);
    }
    RunningPrograms running = FindRunningPrograms();
    // A reference into the table, so a new window found while asking the program to quit also
    // replaces the handle that would get WM_CLOSE. Without an owner, a main program that never
    // quits costs 850 + 3 * 250 + 750 = 2350 ms of waiting.
    HWND& mainProgram = running.window[kMainProgram];
    if (mainProgram != nullptr && AskMainProgramToQuit(mainProgram)) {
        mainProgram = nullptr;
    }
    if (!running.Any()) {
        return kNothingRunning;
    }
    if (owner == nullptr) {
        CloseRunningPrograms(running);
        return kNothingRunning;
    }
    WarnUser(owner, running);
    g_state = CheckState::Idle;
    return kUserWarned;
}

}  // namespace kv::installer

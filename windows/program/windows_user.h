#pragma once
// The engine's user seam on the Windows desktop: the progress window with its
// taskbar button, message pumping while the session works, the passphrase
// dialog and every question and message of a session as our forms, and
// Explorer's views told of the files the session changed. It remembers the
// window the run belongs to and the progress window, and centres each dialog
// over the progress window, else over the run's window as it was when the
// run started, else on the screen of the active window.
#include <windows.h>

#include <cstdint>

#include "engine/user_interaction.h"
#include "command/desktop_shell.h"

namespace kv::win {

class TFormaProgress;

class CWindowsUser : public CUserInteraction {
public:
    // `parentWindow`: the run's window (0: none); `parentRect`: its rectangle
    // when the run started. `passwordChar`: how typed passphrases are hidden (0: shown).
    CWindowsUser(std::uintptr_t parentWindow, const TWindowRect& parentRect, char passwordChar);

    std::unique_ptr<CProgressView> CreateProgress() override;
    // Pumps the pending window messages; true once the application is closing.
    bool StopRequested() override;
    // The passphrase dialog; false when it is cancelled.
    bool RequestKey(CKey& key) override;
    TOsErrorAnswer AskOsError(const std::string& path, int code) override;
    TWrongKeyAnswer AskWrongKey(const std::string& path) override;
    TQuestionAnswer AskOverwrite(int operation, const std::string& path) override;
    void ShowMessageBox(const TNotice& notice, TMessageIcon icon) override;
    TQuestionAnswer AskNewerVersion(const std::string& path, int major, int minor) override;
    void ShowObsoleteVersion(const std::string& path, int major, int minor) override;
    // Explorer windows showing the folder update at once.
    void FileSystemChanged(TFileChange change, const std::string& path, const std::string& newPath) override;

    char PasswordChar() const { return passwordChar_; }

private:
    // The progress window's handle, or null.
    HWND ProgressWindow() const;
    // The window that owns a session dialog.
    HWND DialogOwnerWindow() const;
    void PositionDialog(HWND dialog) const;

    std::uintptr_t parentWindow_;
    TWindowRect parentRect_;
    char passwordChar_;
    TFormaProgress* progress_ = nullptr;  // while the session's progress window lives
};

}  // namespace kv::win

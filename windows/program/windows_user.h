#pragma once
// The engine's user seam on the Windows desktop: the progress window, message
// pumping, and every question and message of a session as our forms.
#include "engine/user_interaction.h"

#include <windows.h>

namespace kv::win {

class CWindowsUser : public CUserInteraction {
public:
    std::unique_ptr<CProgressView> CreateProgress(const TDialogPlacement& placement) override;
    void PumpMessages() override;
    bool Terminating() override;
    TOsErrorAnswer AskOsError(const TDialogPlacement& placement, const std::string& path, int code) override;
    TWrongKeyAnswer AskWrongKey(const TDialogPlacement& placement, const std::string& path) override;
    TQuestionAnswer AskOverwrite(const TDialogPlacement& placement, int operation, const std::string& path) override;
    void ShowMessageBox(const std::string& text, TMessageIcon icon) override;
    TQuestionAnswer AskNewerVersion(const TDialogPlacement& placement, const std::string& path, int major,
                                    int minor) override;
    void ShowObsoleteVersion(const TDialogPlacement& placement, const std::string& path, int major, int minor) override;
    // Explorer windows showing the folder update at once.
    void NotifyShell(TShellChange change, const std::string& path, const std::string& newPath) override;
};

// The progress window's handle, or null.
HWND ProgressWindow(const TDialogPlacement& placement);
// The window that owns a session dialog.
HWND DialogOwnerWindow(const TDialogPlacement& placement);
// Centres a dialog over the progress window, else over the command's window
// rectangle, else on the screen of the active window.
void PositionDialog(HWND dialog, const TDialogPlacement& placement);

}  // namespace kv::win

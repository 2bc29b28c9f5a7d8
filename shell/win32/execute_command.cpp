/*
 * Runs one command through a TProcessCommand and answers its requests for a key with the
 * passphrase form. Execute drives the process, which calls back into this object, so handlers must
 * be set before it starts.
 */
#include "shell/win32/execute_command.h"

#include "base/errors.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "shell/win32/forms/passphrase_form.h"

namespace kv::win {

TExecuteCommand::TExecuteCommand(TCommand& command, TOptions& options)
    : command_(command),
      process_(std::make_unique<TProcessCommand>(command.Session(), options,
                                                 TSessionServices{user_, SystemFileSystem(), SystemClock()})),
      passwordChar_(options.HideTyping ? '*' : '\0') {
    // The lambda holds `this`, so the object must stay at its address while the process can call.
    // The result is dropped because a refusal arrives as an exception.
    process_->OnRequestKey = [this](CKey& key) { AskPassphrase(key); };
}

TExecuteCommand::~TExecuteCommand() = default;

// The main window counts the decrypted files; the other outcomes it leaves
// to the messages already shown.
void TExecuteCommand::SetOnFileDecrypted(std::function<void(const CFileItem&)> handler) {
    process_->OnFileOutcome = [handler = std::move(handler)](const CFileItem& item, const TFileOutcome& outcome) {
        // The handler may be empty; calling an empty std::function would throw.
        if (handler && outcome.Result == TFileResult::Decrypted) handler(item);
    };
}

int TExecuteCommand::Execute() { return process_->Execute(); }

bool TExecuteCommand::AskPassphrase(CKey& key) {
    TInfoToCenterForm info;
    TDialogPlacement placement;
    placement.Progress = process_->ProgressView();
    // The form is centred on the progress window if there is one, otherwise on the parent's saved
    // rectangle, otherwise as TInfoToCenterForm defaults.
    if (HWND progress = ProgressWindow(placement)) {
        info.CenterOnScreen = false;
        info.Window = progress;
    } else if (command_.Session().ParentWindow != 0) {
        // Where the window was when the run started, not where it is now.
        const TWindowRect& rect = command_.Session().ParentRect;
        info.CenterOnScreen = false;
        info.Rect = RECT{rect.Left, rect.Top, rect.Right, rect.Bottom};
    }
    TFormKData data;
    data.Mode = 1;
    data.HelpContext = 8;
    data.Key = &key;
    data.PasswordChar = passwordChar_;
    data.ShowHideTyping = true;
    data.HideTyping = true;
    data.StayOnTop = true;
    if (ShowKForm(info, data)) return true;
    // Cancelling never returns false: EUserAbort leaves through the process's callback, so no
    // caller can go on with a key that was not entered.
    throw EUserAbort();
}

}  // namespace kv::win

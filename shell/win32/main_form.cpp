/*
 * Runs the items given on the command line from inside the window's constructor, then asks the
 * application to end. RunCommandLine takes a leading passphrase switch off the parameters and
 * hands the rest to RunItems, which builds the options and the command and executes them. The two
 * share the global object: PassphraseFromCommandLine must be set before RunItems reads it, and
 * DecryptedCount starts at zero for each run and grows through the callback.
 */
#include "shell/win32/main_form.h"

#include "base/wipe_memory.h"
#include "engine/options.h"
#include "platform/file_system.h"
#include "shell/command.h"
#include "shell/item_list_text.h"
#include "shell/passphrase_switch.h"
#include "shell/win32/command_line.h"
#include "shell/win32/execute_command.h"
#include "shell/win32/global.h"
#include "shell/win32/ui/application.h"
#include "shell/win32/window_placement.h"
#include "shell/win32/windows_desktop_shell.h"

namespace kv::win {

namespace {

// Fill patterns over the text, then the wipe of the whole buffer.
void OverwriteSecret(std::string& text) {
    // This wipe comes first because growing to 256 characters may move the text to a new buffer
    // and free the old one with the secret still in it.
    WipeString(text);
    text.assign(256, '\x55');
    text.assign(256, '\xAA');
    WipeString(text);
}

}  // namespace

TMainForm::TMainForm(bool parameters) : TTBForm(nullptr) {
    TApplication& application = TApplication::Get();
    application.MainForm = this;
    SetCaption(application.Title());
    SetClientSize(341, 220);
    CenterOnScreen(Handle(), nullptr);
    if (!parameters) return;
    application.ProcessMessages();
    RunCommandLine();
    application.Terminate();
}

bool TMainForm::OnClose() {
    TApplication::Get().Terminate();
    Hide();
    return true;
}

void TMainForm::CountDecryptedFile(const CFileItem&) {
    if (Global()) ++Global()->DecryptedCount;
}

int TMainForm::RunItems(const std::string& itemsText, HWND parent, const std::string* passphrase) {
    TGlobal& global = *Global();
    global.DecryptedCount = 0;
    TOptions options;
    options.HideTyping = true;
    options.IncludeSubfolders = true;
    options.ShowProgress = !global.PassphraseFromCommandLine;
    if (passphrase && global.PassphraseFromCommandLine) options.Key.SetKey(passphrase->c_str());
    TCommandParams params;
    params.Operation = kOperationDecrypt;
    params.ItemsText = itemsText;
    params.ParentWindow = reinterpret_cast<std::uintptr_t>(parent);
    CWindowsDesktopShell desktop;
    TCommand command(SystemFileSystem(), desktop);
    command.SetParams(params);
    // Declared after the command and the options, so it is destroyed before them, as it relies on
    // both.
    TExecuteCommand execute(command, options);
    execute.SetOnFileDecrypted([this](const CFileItem& item) { CountDecryptedFile(item); });
    return execute.Execute();
}

void TMainForm::RunCommandLine() {
    std::vector<std::string> parameters = CommandLineParameters();
    // The switch is recognised only as the first parameter: {switch, a, b} leaves {a, b} as the
    // items.
    if (!parameters.empty() && IsPassphraseSwitch(parameters[0])) {
        std::string passphrase = SwitchPassphrase(parameters[0]);
        OverwriteSecret(parameters[0]);
        parameters.erase(parameters.begin());
        WipeSwitchInProcessCommandLine();
        Global()->PassphraseFromCommandLine = true;
        try {
            Global()->ExitCode = RunItems(JoinItemList(parameters), nullptr, &passphrase);
        } catch (...) {
            // A failed run must not leave the local copy behind either, so it is wiped before the
            // exception goes on.
            OverwriteSecret(passphrase);
            throw;
        }
        OverwriteSecret(passphrase);
        return;
    }
    RunItems(JoinItemList(parameters), nullptr, nullptr);
}

}  // namespace kv::win

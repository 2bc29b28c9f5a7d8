#include "windows/program/desktop_run.h"

#include <cstdint>
#include <vector>

#include "base/wipe_memory.h"
#include "command/command.h"
#include "command/item_list_text.h"
#include "command/passphrase_switch.h"
#include "engine/options.h"
#include "platform/file_system.h"
#include "windows/program/command_line.h"
#include "windows/program/execute_command.h"
#include "windows/program/windows_desktop_shell.h"
#include "windows/toolkit/global.h"

namespace kv::win {

namespace {

// Fill patterns over the text, then the wipe of the whole buffer.
void OverwriteSecret(std::string& text) {
    WipeString(text);
    text.assign(256, '\x55');
    text.assign(256, '\xAA');
    WipeString(text);
}

}  // namespace

int RunItems(const std::string& itemsText, HWND parent, const std::string* passphrase) {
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
    // The user sees the destination: an earlier run's folder stays apart.
    params.ExistingFolder = TExistingFolder::NewCopy;
    CWindowsDesktopShell desktop;
    TCommand command(SystemFileSystem(), desktop);
    command.SetParams(params);
    TExecuteCommand execute(command, options);
    execute.SetOnFileDecrypted([](const CFileItem&) {
        if (Global()) ++Global()->DecryptedCount;
    });
    return execute.Execute();
}

void RunCommandLine() {
    std::vector<std::string> parameters = CommandLineParameters();
    if (!parameters.empty() && IsPassphraseSwitch(parameters[0])) {
        std::string passphrase = SwitchPassphrase(parameters[0]);
        OverwriteSecret(parameters[0]);
        parameters.erase(parameters.begin());
        WipeSwitchInProcessCommandLine();
        Global()->PassphraseFromCommandLine = true;
        try {
            Global()->ExitCode = RunItems(JoinItemList(parameters), nullptr, &passphrase);
        } catch (...) {
            OverwriteSecret(passphrase);
            throw;
        }
        OverwriteSecret(passphrase);
        return;
    }
    RunItems(JoinItemList(parameters), nullptr, nullptr);
}

}  // namespace kv::win

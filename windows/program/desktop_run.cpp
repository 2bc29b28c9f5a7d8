#include "windows/program/desktop_run.h"

#include <cstdint>
#include <vector>

#include "base/wipe_memory.h"
#include "command/command.h"
#include "command/item_list_text.h"
#include "command/passphrase_switch.h"
#include "engine/options.h"
#include "platform/file_system.h"
#include "platform/win32/ansi_text.h"
#include "windows/program/command_line.h"
#include "windows/program/execute_command.h"
#include "windows/program/system_paths.h"
#include "windows/program/windows_desktop_shell.h"
#include "windows/toolkit/global.h"
#include "windows/toolkit/win_text.h"

namespace kv::win {

namespace {

// Fill patterns over the text, then the wipe of the whole buffer.
void OverwriteSecret(std::string& text) {
    WipeString(text);
    text.assign(256, '\x55');
    text.assign(256, '\xAA');
    WipeString(text);
}

void OverwriteSecret(std::wstring& text) {
    WipeMemory(text.data(), text.capacity() * sizeof(wchar_t), 1);
    text.clear();
}

// The session's result with `refused` more files not decrypted; a run that
// did nothing (-1) stays so.
int WithRefused(int result, std::size_t refused) {
    return result < 0 ? result : result + static_cast<int>(refused);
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

void RunPaths(const std::vector<std::wstring>& paths, HWND parent) {
    Global()->DecryptedCount = 0;
    const TSystemPaths converted = ConvertSystemPaths(paths);
    ShowRefusedPaths(converted.Refused);
    if (!converted.Taken.empty()) RunItems(JoinItemList(converted.Taken), parent, nullptr);
}

void RunCommandLine() {
    std::vector<std::wstring> parameters = CommandLineParameters();
    // The switch is not a path: its passphrase is converted as a typed one
    // is (the passphrase dialog's conversion), and wiped.
    std::string passphrase;
    std::string first = parameters.empty() ? std::string() : WideToAnsi(parameters[0]);
    const bool withSwitch = !parameters.empty() && IsPassphraseSwitch(first);
    if (withSwitch) passphrase = SwitchPassphrase(first);
    OverwriteSecret(first);
    if (withSwitch) {
        OverwriteSecret(parameters[0]);
        parameters.erase(parameters.begin());
        WipeSwitchInProcessCommandLine();
        Global()->PassphraseFromCommandLine = true;
    }
    const TSystemPaths converted = ConvertSystemPaths(parameters);
    // Without its refused folder, "-t" would take the first item for it.
    std::string folder;
    const bool folderRefused = parameters.size() >= 2 && parameters[0] == L"-t" && !WideToAnsiExact(parameters[1], folder);
    try {
        ShowRefusedPaths(converted.Refused);
        int result = -1;
        if (!folderRefused && (!converted.Taken.empty() || converted.Refused.empty()))
            result = RunItems(JoinItemList(converted.Taken), nullptr, withSwitch ? &passphrase : nullptr);
        if (withSwitch) Global()->ExitCode = WithRefused(result, converted.Refused.size());
    } catch (...) {
        OverwriteSecret(passphrase);
        throw;
    }
    OverwriteSecret(passphrase);
}

}  // namespace kv::win

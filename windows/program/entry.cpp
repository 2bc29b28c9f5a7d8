// The program's entry: the application object, COM, the settings, the main
// window and the message loop. The exit code is the run's result only for a
// command-line run that carried the passphrase switch; otherwise 0.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/wipe_memory.h"
#include "platform/library_search.h"
#include "resources/win32/resource_ids.h"
#include "texts/ui_text.h"
#include "windows/forms/main_form.h"
#include "windows/program/command_line.h"
#include "windows/program/desktop_run.h"
#include "windows/toolkit/application.h"
#include "windows/toolkit/com_library.h"
#include "windows/toolkit/global.h"
#include "windows/toolkit/taskbar_button.h"
#include "windows/toolkit/win_text.h"

namespace {

// The hidden application window never gets a taskbar button of its own.
void FixAppWindowStyle(HWND window) {
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_EXSTYLE);
    SetWindowLongPtrW(window, GWL_EXSTYLE, style | WS_EX_TOOLWINDOW);
}

bool HasParameters() {
    std::vector<std::wstring> parameters = kv::win::CommandLineParameters();
    const bool any = !parameters.empty();
    for (std::wstring& parameter : parameters) kv::WipeMemory(parameter.data(), parameter.capacity() * sizeof(wchar_t), 0);
    return any;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    kv::RestrictLibrarySearch();
    using namespace kv::win;
    TApplication& application = TApplication::Get();
    std::unique_ptr<TGlobal> global;
    try {
        application.SetMessageText(MessageToWide);
        application.Initialize(instance, IDI_APPLICATION_ICON);
        TTaskbarButton::WindowMessageCreated();
        FixAppWindowStyle(application.Handle());
        CCOMLibrary com;
        global = std::make_unique<TGlobal>();
        SetResourceLanguage(global->Spanish);
        kv::SetUiLanguage(global->Spanish ? kv::TLanguage::Spanish : kv::TLanguage::English);
        application.SetTitle(AnsiToWide(global->Title));
        const bool parameters = HasParameters();
        TMainForm mainForm;
        mainForm.OnRunPaths = [](const std::vector<std::wstring>& paths, HWND parent) { RunPaths(paths, parent); };
        if (parameters) {
            application.ProcessMessages();
            RunCommandLine();
            application.Terminate();
        } else {
            mainForm.Show();
        }
        application.Run();
    } catch (...) {
        // Any exception object: one that is no std::exception shows an empty message.
        application.HandleException();
    }
    return global && global->PassphraseFromCommandLine ? global->ExitCode : 0;
}

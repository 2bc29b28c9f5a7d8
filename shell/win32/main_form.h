#pragma once
// The main window: where every run starts. Started with parameters it runs
// them at once from its constructor, never shows itself, and asks the
// application to end; otherwise it waits for the user (the drop area, file
// selection, paste and result line arrive with the interactive window).
#include <optional>
#include <string>

#include "engine/file_item.h"
#include "shell/win32/ui/form.h"

namespace kv::win {

class TMainForm : public TTBForm {
public:
    // `parameters`: the program was started with command-line parameters.
    explicit TMainForm(bool parameters);

    // Builds the command and the run's options and executes them; the
    // session's result. A passphrase is used only for a command-line run
    // that carried the switch.
    int RunItems(const std::string& itemsText, HWND parent, const std::string* passphrase);
    void RunCommandLine();
    void CountDecryptedFile(const CFileItem& item);

protected:
    bool OnClose() override;
};


}  // namespace kv::win

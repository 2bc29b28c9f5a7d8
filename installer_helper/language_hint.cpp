#include "installer_helper/language_hint.h"

#include "installer_helper/installer_record.h"
#include "installer_helper/ui_language.h"

namespace kv::installer {
namespace {

constexpr std::int32_t kLanguagePage = 2;
// The installer's control on that page that depends on the dialog's answer.
constexpr int kLanguageControl = 3;

}  // namespace

void HintLanguageDialog() {
    if (InstallerAcceptsHints() && EnglishUserOnMatchingSystem()) {
        TellInstaller(kShowLanguageDialog, 0);
    }
}

void HookInstallerDialog(HWND dialog, UINT message, std::int32_t page) {
    if (message != WM_INITDIALOG || page != kLanguagePage || !InstallerAcceptsHints()) {
        return;
    }
    if (AskInstaller(kShowLanguageDialog) == 0) {
        EnableWindow(GetDlgItem(dialog, kLanguageControl), FALSE);
    }
}

}  // namespace kv::installer

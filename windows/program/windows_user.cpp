#include "windows/program/windows_user.h"

#include <shlobj.h>

#include "platform/system_error.h"
#include "windows/forms/error_form.h"
#include "windows/forms/newer_version_form.h"
#include "windows/forms/obsolete_form.h"
#include "windows/forms/progress_form.h"
#include "windows/forms/question_form.h"
#include "windows/toolkit/application.h"
#include "windows/toolkit/win_text.h"
#include "windows/toolkit/window_placement.h"

namespace kv::win {

namespace {

TQuestionAnswer QuestionAnswer(int result) {
    switch (result) {
        case mrYes: return TQuestionAnswer::Yes;
        case mrNo: return TQuestionAnswer::No;
        case mrYesToAll: return TQuestionAnswer::YesToAll;
        default: return TQuestionAnswer::Abort;
    }
}

RECT ToRect(const TWindowRect& rect) { return RECT{rect.Left, rect.Top, rect.Right, rect.Bottom}; }

// The system's sentence for `code` without its closing line break: the dialog
// puts the number on the next line itself.
std::wstring SystemSentence(int code) {
    std::string text = SystemMessageText(code);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return AnsiToWide(text);
}

}  // namespace

HWND ProgressWindow(const TDialogPlacement& placement) {
    const auto* progress = dynamic_cast<const TFormaProgress*>(placement.Progress);
    return progress ? progress->Handle() : nullptr;
}

HWND DialogOwnerWindow(const TDialogPlacement& placement) {
    if (HWND progress = ProgressWindow(placement)) return progress;
    return TApplication::Get().DialogOwner(false);  // a session's dialogs never belong to the hidden main form
}

void PositionDialog(HWND dialog, const TDialogPlacement& placement) {
    if (HWND progress = ProgressWindow(placement)) HTCenterForm(dialog, progress);
    else if (placement.ParentWindow) HTCenterWindow(dialog, ToRect(placement.ParentRect));
    else CenterOnScreen(dialog, GetActiveWindow());
}

std::unique_ptr<CProgressView> CWindowsUser::CreateProgress(const TDialogPlacement& placement) {
    auto progress = std::make_unique<TFormaProgress>(TApplication::Get().Handle());
    PositionDialog(progress->Handle(), placement);
    return progress;
}

void CWindowsUser::PumpMessages() { TApplication::Get().ProcessMessages(); }

bool CWindowsUser::Terminating() { return TApplication::Get().Terminated(); }

TOsErrorAnswer CWindowsUser::AskOsError(const TDialogPlacement& placement, const std::string& path, int code) {
    TFormaError form(DialogOwnerWindow(placement));
    form.SetMessage(AnsiToWide(path), SystemSentence(code), code);
    PositionDialog(form.Handle(), placement);
    TApplication::Get().BringToFront();
    switch (form.ShowModal()) {
        case mrRetry: return TOsErrorAnswer::Retry;
        case mrIgnore: return TOsErrorAnswer::Skip;
        default: return TOsErrorAnswer::Abort;
    }
}

TWrongKeyAnswer CWindowsUser::AskWrongKey(const TDialogPlacement& placement, const std::string& path) {
    TFormaError form(DialogOwnerWindow(placement));
    form.SetMessage(AnsiToWide(path), ResText(IDS_WRONG_KEY), 0);
    form.SetRetryCaption(ResText(IDS_REENTER_KEY));
    form.EnableRepair(true);
    PositionDialog(form.Handle(), placement);
    TApplication::Get().BringToFront();
    switch (form.ShowModal()) {
        case mrRetry: return TWrongKeyAnswer::ReenterKey;
        case mrIgnore: return TWrongKeyAnswer::Skip;
        case mrAll: return TWrongKeyAnswer::Repair;
        default: return TWrongKeyAnswer::Abort;
    }
}

TQuestionAnswer CWindowsUser::AskOverwrite(const TDialogPlacement& placement, int operation, const std::string& path) {
    TFormaMssg form(DialogOwnerWindow(placement));
    form.SetOverwriteQuestion(operation, AnsiToWide(path));
    PositionDialog(form.Handle(), placement);
    TApplication::Get().BringToFront();
    return QuestionAnswer(form.ShowModal());
}

void CWindowsUser::ShowMessageBox(const std::string& text, TMessageIcon icon) {
    TApplication& application = TApplication::Get();
    application.BringToFront();
    application.MessageBox(MessageToWide(text), MB_OK | (icon == TMessageIcon::Error ? MB_ICONERROR : MB_ICONWARNING));
}

TQuestionAnswer CWindowsUser::AskNewerVersion(const TDialogPlacement& placement, const std::string& path, int major,
                                              int minor) {
    return QuestionAnswer(ShowEncryptedItemIsNewerVersion(AnsiToWide(path), major, minor, ProgressWindow(placement)));
}

void CWindowsUser::ShowObsoleteVersion(const TDialogPlacement& placement, const std::string& path, int major, int minor) {
    TFormItemObsolete form(DialogOwnerWindow(placement), AnsiToWide(path), major, minor);
    PositionDialog(form.Handle(), placement);
    TApplication::Get().BringToFront();
    form.ShowModal();
}

void CWindowsUser::NotifyShell(TShellChange change, const std::string& path, const std::string& newPath) {
    switch (change) {
        case TShellChange::FileCreated: SHChangeNotify(SHCNE_CREATE, SHCNF_PATHA, path.c_str(), nullptr); break;
        case TShellChange::FileDeleted: SHChangeNotify(SHCNE_DELETE, SHCNF_PATHA, path.c_str(), nullptr); break;
        case TShellChange::Renamed:
            SHChangeNotify(SHCNE_RENAMEITEM, SHCNF_PATHA, path.c_str(), newPath.c_str());
            break;
        case TShellChange::FolderCreated: SHChangeNotify(SHCNE_MKDIR, SHCNF_PATHA, path.c_str(), nullptr); break;
    }
}

}  // namespace kv::win

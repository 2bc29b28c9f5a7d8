/*
 * Answers a session's requests by showing windows and turning the result that closed them into the
 * answer the session expects. While a progress view lives, progress_ points at its form, and that
 * one pointer decides the owner and the place of the dialogs that follow. Text arrives from the
 * session in ANSI and is converted to UTF-16 just before it is shown. The question dialogs share
 * one order of steps: build the form on its owner, fill it, place it, bring the application
 * forward, then run it modally.
 */
#include "windows/program/windows_user.h"

#include <shlobj.h>

#include "platform/system_error.h"
#include "windows/forms/error_form.h"
#include "windows/forms/newer_version_form.h"
#include "windows/forms/obsolete_form.h"
#include "windows/forms/passphrase_form.h"
#include "windows/forms/progress_form.h"
#include "windows/forms/question_form.h"
#include "windows/program/notice_text.h"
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
        // A result that matches none of the three named buttons becomes Abort, so an unexpected
        // way of closing the dialog does not pass for consent.
        default: return TQuestionAnswer::Abort;
    }
}

RECT ToRect(const TWindowRect& rect) { return RECT{rect.Left, rect.Top, rect.Right, rect.Bottom}; }

// The system's sentence for `code` without its closing line break: the dialog
// puts the number on the next line itself.
std::wstring SystemSentence(int code) {
    // "Access is denied.\r\n" loses its last two characters and keeps the full stop; a text made
    // up of line breaks and spaces ends up empty.
    std::string text = SystemMessageText(code);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return AnsiToWide(text);
}

// The progress window as the session holds it; while it lives the user
// knows it, to put the session's dialogs over it.
class CRememberedProgress : public CProgressView {
public:
    // The slot is a reference to the user's own progress_ member, so the user must outlive this
    // view. TExecuteCommand keeps that order by declaring user_ before process_, which destroys
    // the session first.
    CRememberedProgress(std::unique_ptr<TFormaProgress> form, TFormaProgress*& slot)
        : form_(std::move(form)), slot_(slot) {
        slot_ = form_.get();
    }
    // The body runs before form_ is destroyed, so the user has already forgotten the window by the
    // time it goes away and cannot place a dialog over a dying one.
    ~CRememberedProgress() override { slot_ = nullptr; }
    void SetAction(int action) override { form_->SetAction(action); }
    void ShowPreparing() override { form_->ShowPreparing(); }
    void SetItemCount(int count) override { form_->SetItemCount(count); }
    void ShowAlgorithms(const std::vector<std::string>& names) override { form_->ShowAlgorithms(names); }
    void ShowPath(const std::string& path) override { form_->ShowPath(path); }
    void SetPercent(int percent) override { form_->SetPercent(percent); }
    TProgressState State() const override { return form_->State(); }
    void SetState(TProgressState state) override { form_->SetState(state); }
    bool AbortRequested() const override { return form_->AbortRequested(); }

private:
    std::unique_ptr<TFormaProgress> form_;
    TFormaProgress*& slot_;
};

}  // namespace

CWindowsUser::CWindowsUser(std::uintptr_t parentWindow, const TWindowRect& parentRect, char passwordChar)
    : parentWindow_(parentWindow), parentRect_(parentRect), passwordChar_(passwordChar) {}

HWND CWindowsUser::ProgressWindow() const { return progress_ ? progress_->Handle() : nullptr; }

// The progress window owns the dialogs while it exists, which keeps them above it. Otherwise the
// active visible form does, or failing that the hidden application window.
HWND CWindowsUser::DialogOwnerWindow() const {
    if (HWND progress = ProgressWindow()) return progress;
    return TApplication::Get().DialogOwner(false);  // a session's dialogs never belong to the hidden main form
}

// The run's window is represented by its stored rectangle, not by its handle, so moving or closing
// it during the run does not shift the dialogs.
void CWindowsUser::PositionDialog(HWND dialog) const {
    if (HWND progress = ProgressWindow()) HTCenterForm(dialog, progress);
    else if (parentWindow_) HTCenterWindow(dialog, ToRect(parentRect_));
    else CenterOnScreen(dialog, GetActiveWindow());
}

std::unique_ptr<CProgressView> CWindowsUser::CreateProgress() {
    auto form = std::make_unique<TFormaProgress>(TApplication::Get().Handle());
    // progress_ is still null here, because the view created on the next line sets it. The new
    // window is therefore placed over the run's window or on the screen, not over itself.
    PositionDialog(form->Handle());
    return std::make_unique<CRememberedProgress>(std::move(form), progress_);
}

// Pumping first lets a click on the progress window or a closing request take effect before the
// flag is read. Handlers may run inside this call, so the session must be ready for them at the
// points where it asks.
bool CWindowsUser::StopRequested() {
    TApplication::Get().ProcessMessages();
    return TApplication::Get().Terminated();
}

bool CWindowsUser::RequestKey(CKey& key) {
    TInfoToCenterForm info;
    // The same preference as in PositionDialog, but handed over as data because the dialog is
    // created inside ShowKForm. With neither window, info keeps its defaults.
    if (HWND progress = ProgressWindow()) {
        info.CenterOnScreen = false;
        info.Window = progress;
    } else if (parentWindow_ != 0) {
        // Where the window was when the run started, not where it is now.
        info.CenterOnScreen = false;
        info.Rect = ToRect(parentRect_);
    }
    TFormKData data;
    data.Mode = 1;
    data.HelpContext = 8;
    // The caller's key is passed by address, so it has to stay alive until ShowKForm returns.
    data.Key = &key;
    data.PasswordChar = passwordChar_;
    data.ShowHideTyping = true;
    data.HideTyping = true;
    data.StayOnTop = true;
    return ShowKForm(info, data);
}

TOsErrorAnswer CWindowsUser::AskOsError(const std::string& path, int code) {
    TFormaError form(DialogOwnerWindow());
    form.SetMessage(AnsiToWide(path), SystemSentence(code), code);
    PositionDialog(form.Handle());
    TApplication::Get().BringToFront();
    switch (form.ShowModal()) {
        case mrRetry: return TOsErrorAnswer::Retry;
        case mrIgnore: return TOsErrorAnswer::Skip;
        // Anything but Retry or Ignore aborts, which includes mrAll: the repair choice is not
        // switched on for system errors.
        default: return TOsErrorAnswer::Abort;
    }
}

TWrongKeyAnswer CWindowsUser::AskWrongKey(const std::string& path) {
    TFormaError form(DialogOwnerWindow());
    // The text comes from the program's own resources rather than from a system error, hence the
    // code 0.
    form.SetMessage(AnsiToWide(path), ResText(IDS_WRONG_KEY), 0);
    // The form is the one used for system errors, with its retry button relabelled; mrRetry
    // therefore means entering the key again here, and mrAll stands for the repair enabled below.
    form.SetRetryCaption(ResText(IDS_REENTER_KEY));
    form.EnableRepair(true);
    PositionDialog(form.Handle());
    TApplication::Get().BringToFront();
    switch (form.ShowModal()) {
        case mrRetry: return TWrongKeyAnswer::ReenterKey;
        case mrIgnore: return TWrongKeyAnswer::Skip;
        case mrAll: return TWrongKeyAnswer::Repair;
        default: return TWrongKeyAnswer::Abort;
    }
}

TQuestionAnswer CWindowsUser::AskOverwrite(int operation, const std::string& path) {
    TFormaMssg form(DialogOwnerWindow());
    form.SetOverwriteQuestion(operation, AnsiToWide(path));
    PositionDialog(form.Handle());
    TApplication::Get().BringToFront();
    return QuestionAnswer(form.ShowModal());
}

void CWindowsUser::ShowMessageBox(const TNotice& notice, TMessageIcon icon) {
    TApplication& application = TApplication::Get();
    application.BringToFront();
    application.MessageBox(NoticeToWide(notice), MB_OK | (icon == TMessageIcon::Error ? MB_ICONERROR : MB_ICONWARNING));
}

TQuestionAnswer CWindowsUser::AskNewerVersion(const std::string& path, int major, int minor) {
    // This dialog gets the progress window itself, null when there is none, instead of the
    // fallback owner that the other questions use.
    return QuestionAnswer(ShowEncryptedItemIsNewerVersion(AnsiToWide(path), major, minor, ProgressWindow()));
}

void CWindowsUser::ShowObsoleteVersion(const std::string& path, int major, int minor) {
    TFormItemObsolete form(DialogOwnerWindow(), AnsiToWide(path), major, minor);
    PositionDialog(form.Handle());
    TApplication::Get().BringToFront();
    form.ShowModal();
}

// The paths are ANSI strings, so the flag must be SHCNF_PATHA; the wide flag would misread them.
// The second path matters for a rename alone.
void CWindowsUser::FileSystemChanged(TFileChange change, const std::string& path, const std::string& newPath) {
    switch (change) {
        case TFileChange::FileCreated: SHChangeNotify(SHCNE_CREATE, SHCNF_PATHA, path.c_str(), nullptr); break;
        case TFileChange::FileDeleted: SHChangeNotify(SHCNE_DELETE, SHCNF_PATHA, path.c_str(), nullptr); break;
        case TFileChange::Renamed:
            SHChangeNotify(SHCNE_RENAMEITEM, SHCNF_PATHA, path.c_str(), newPath.c_str());
            break;
        case TFileChange::FolderCreated: SHChangeNotify(SHCNE_MKDIR, SHCNF_PATHA, path.c_str(), nullptr); break;
    }
}

}  // namespace kv::win

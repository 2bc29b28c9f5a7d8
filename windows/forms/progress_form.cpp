/*
 * Displays the progress of a session, which drives the window through the CProgressView methods.
 * SetAction has to come first: it sets action_, on which SetItemCount and ShowAlgorithms depend.
 * ShowPreparing switches to the searching look, SetItemCount to the path and an empty bar, and
 * ShowPath and SetPercent then follow the work. taskbarState_ holds the current state, so that it
 * can be applied again to a new taskbar button. Cancel stops nothing here; it only leaves a flag
 * for the session to read.
 */
#include "windows/forms/progress_form.h"

#include <commctrl.h>

#include "base/errors.h"
#include "engine/scoped_progress_state.h"
#include "windows/toolkit/application.h"
#include "windows/toolkit/controls.h"
#include "windows/toolkit/platform_info.h"
#include "windows/toolkit/win_text.h"

namespace kv::win {

namespace {

enum : int { kPreparing = 201, kPath, kAction, kBar, kPercent, kCancel };

TBPFLAG TaskbarFlag(TProgressState state) {
    switch (state) {
        case TProgressState::Preparing: return TBPF_INDETERMINATE;
        case TProgressState::Normal: return TBPF_NORMAL;
        case TProgressState::Error: return TBPF_ERROR;
        case TProgressState::Paused: return TBPF_PAUSED;
    }
    // Reached only by a value cast into the enum from outside its four names, as each of those
    // returns above.
    throw CLogicError("[E:81391] Invalid taskbar state = " + std::to_string(static_cast<int>(state)));
}

}  // namespace

TFormaProgress::TFormaProgress(HWND owner) : TTBForm(owner) {
    doneText_ = ResText(IDS_DONE);
    actionTexts_[0] = ResText(IDS_ENCRYPTING);
    actionTexts_[1] = ResText(IDS_DECRYPTING);
    actionTexts_[2] = ResText(IDS_SHREDDING);
    SetCaption(ResText(IDS_PROGRESS_CAPTION));
    SetClientSize(361, 144);
    animate_ = std::make_unique<TAnimation>(*this, 10, 0, 272, 60);
    animate_->Open(TAnimationClip::CopyFile);
    panelIcon_ = AddIcon(*this, 240, 16, 36, 33, TApplication::Get().Icon());
    preparing_ = AddLabel(*this, kPreparing, L"", 10, 65, 272, 17);
    path_ = AddPathLabel(*this, kPath, 10, 67, 343, 17);
    actionLabel_ = AddLabel(*this, kAction, L"", 10, 84, 343, 17);
    bar_ = AddProgressBar(*this, kBar, 10, 105, 272, 16);
    percent_ = AddLabel(*this, kPercent, L"", 10, 126, 272, 17);
    // mrNone because a click must not end the form; it goes to ButtonCancelClick through OnClick.
    cancel_ = AddButton(*this, kCancel, ResText(IDS_CANCEL), 292, 101, 63, 25, mrNone, TButtonRole::Default);
    SetActiveControl(cancel_);
    // The shell creates the taskbar button after the window, and again when Explorer restarts. A
    // new button has no state, so the remembered one is applied to it.
    OnTaskbarButtonCreated = [this](TTBForm&) { ApplyTaskbarState(); };
}

void TFormaProgress::SetAction(int action) {
    action_ = action;
    // The check has to precede the lookup below, since actionTexts_ has just three entries.
    if (action < 0 || action > 2) throw Exception("[E:25412] Invalid action = " + std::to_string(action));
    SetCaption(actionTexts_[action] + L" - " + TApplication::Get().Title());
    SetControlText(preparing_, L"");
    ShowWindow(preparing_, SW_HIDE);
    SetPathLabel(*this, path_, L"");
    SetControlText(actionLabel_, L"");
    ShowWindow(panelIcon_, SW_HIDE);
    SendMessageW(bar_, PBM_SETPOS, 0, 0);
    SetControlText(percent_, L"");
    Show();
    Repaint();
    TApplication::Get().BringToFront();
    // The window is modeless: handling the waiting messages here lets it appear before the session
    // goes on with its work.
    TApplication::Get().ProcessMessages();
    SetState(TProgressState::Preparing);
}

void TFormaProgress::ShowPreparing() {
    animate_->Open(TAnimationClip::FindFolder);
    ShowWindow(panelIcon_, SW_HIDE);
    // The path and the preparing text share nearly the same place (tops 67 and 65), so one is
    // hidden while the other shows.
    ShowWindow(path_, SW_HIDE);
    SendMessageW(bar_, PBM_SETPOS, 0, 0);
    SetControlText(preparing_, ResText(IDS_PREPARING));
    ShowWindow(preparing_, SW_SHOW);
    animate_->Play();
    Repaint();
}

void TFormaProgress::SetItemCount(int count) {
    // Only decrypting (1) gets past this line. The initial -1 is refused as well, so a call before
    // SetAction raises the exception.
    if (action_ != 1) throw Exception("[E:25412] Invalid action = " + std::to_string(action_));
    // Any count other than 1, including 0, gets the clip for several files.
    animate_->Open(count == 1 ? TAnimationClip::CopyFile : TAnimationClip::CopyFiles);
    // The icon sits over the animation's target folder.
    const int top = CPlatformInfo::Get().VistaOrLater() ? 16 : 19;
    MoveControl(*this, panelIcon_, 17, top, 36, 33);
    ShowWindow(panelIcon_, SW_SHOW);
    animate_->Play();
    ShowWindow(preparing_, SW_HIDE);
    SetPathLabel(*this, path_, L"");
    ShowWindow(path_, SW_SHOW);
    SendMessageW(bar_, PBM_SETPOS, 0, 0);
    SetControlText(percent_, L"0% " + doneText_);
    Repaint();
}

void TFormaProgress::ShowAlgorithms(const std::vector<std::string>& names) {
    std::wstring joined;
    // Two names X and Y become "X + Y", shown after the action's text and a colon. For shredding
    // the line stays empty.
    for (const std::string& name : names) joined += (joined.empty() ? L"" : L" + ") + AnsiToWide(name);
    const std::wstring text = L": " + joined;
    SetControlText(actionLabel_, action_ == 0 || action_ == 1 ? actionTexts_[action_] + text : L"");
    // Paints at once, without waiting for the message loop to get round to it.
    UpdateWindow(actionLabel_);
}

void TFormaProgress::ShowPath(const std::string& path) {
    SetPathLabel(*this, path_, AnsiToWide(path));
    UpdateWindow(path_);
}

int TFormaProgress::Position() const { return static_cast<int>(SendMessageW(bar_, PBM_GETPOS, 0, 0)); }

void TFormaProgress::SetPercent(int percent) {
    // Done before the early return, so a call with an unchanged percent still ends the preparing,
    // error or paused state.
    if (taskbarState_ != TProgressState::Normal) SetState(TProgressState::Normal);
    if (percent == Position()) return;
    // Vista's bar slides to a new value; stepping past it shows it at once.
    if (CPlatformInfo::Get().VistaOrLater()) SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(percent + 1), 0);
    // For 40 on Vista or later the bar is first sent 41 and then 40; older systems get just the
    // 40.
    SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
    const std::wstring text = std::to_wstring(percent) + L"% " + doneText_;
    SetControlText(percent_, text);
    if (TaskbarButton().HasInterface()) {
        TaskbarButton().SetProgressValue(static_cast<ULONGLONG>(Position()), 100);
        TaskbarButton().SetThumbnailTooltip(Caption() + L" (" + text + L")");
    }
}

void TFormaProgress::SetState(TProgressState state) {
    // The flag is worked out first: an invalid state throws here, before the button or
    // taskbarState_ has changed.
    const TBPFLAG flag = TaskbarFlag(state);
    TaskbarButton().SetProgressState(flag);
    taskbarState_ = state;
}

void TFormaProgress::ApplyTaskbarState() { TaskbarButton().SetProgressState(TaskbarFlag(taskbarState_)); }

void TFormaProgress::ButtonCancelClick() {
    TScopedProgressState paused(this, TProgressState::Paused);
    const int answer = MessageBoxW(Handle(), ResText(IDS_CONFIRM_ABORT).c_str(), TApplication::Get().Title().c_str(),
                                   MB_YESNO | MB_ICONQUESTION | MB_TOPMOST);
    // Nothing in this class sets the flag back, so answering No to a later question does not
    // withdraw an earlier Yes.
    if (answer == IDYES) abortRequested_ = true;
}

bool TFormaProgress::OnClick(int id) {
    if (id != kCancel) return false;
    ButtonCancelClick();
    return true;
}

bool TFormaProgress::OnClose() {
    // The close box asks the same question as Cancel.
    ButtonCancelClick();
    return true;
}

}  // namespace kv::win

/*
 * Asks what to do about an item that failed and hands the answer back as the modal result. The
 * constructor builds the controls and ties each button to its result; the caller then fills in the
 * path and message through SetMessage. The keyboard hook adds one more answer that no button
 * offers.
 */
#include "windows/forms/error_form.h"

#include "windows/toolkit/application.h"
#include "windows/toolkit/controls.h"
#include "windows/toolkit/win_text.h"

namespace kv::win {

namespace {

enum : int { kPath = 301, kMemo, kGroup, kRetry, kSkip, kAbort, kLabel };

}  // namespace

TFormaError::TFormaError(HWND owner) : TTBForm(owner) {
    SetCaption(ResText(IDS_ERROR_CAPTION) + L" - " + TApplication::Get().Title());
    SetClientSize(365, 191);
    AddIcon(*this, 10, 10, 32, 32, LoadIconW(nullptr, MAKEINTRESOURCEW(32513)));
    AddLabel(*this, kLabel, ResText(IDS_ERROR_IN_ITEM), 51, 11);
    path_ = AddPathLabel(*this, kPath, 51, 29, 305, 18);
    AddGroupBox(*this, kGroup, ResText(IDS_ERROR_INFORMATION), 10, 59, 346, 82);
    memo_ = AddMemo(*this, kMemo, 14, 74, 337, 65, 512, TFontRole::Bold);
    // Wide enough for the Spanish captions ("Reingresar llave", "Omitir archivo").
    HWND retry = AddButton(*this, kRetry, ResText(IDS_RETRY), 10, 158, 105, 25, mrRetry, TButtonRole::Default);
    AddButton(*this, kSkip, ResText(IDS_SKIP_FILE), 128, 158, 105, 25, mrIgnore);
    AddButton(*this, kAbort, ResText(IDS_ABORT), 251, 158, 105, 25, mrAbort, TButtonRole::Cancel);
    SetActiveControl(retry);
    SetStayOnTop(true);
}

void TFormaError::SetMessage(const std::wstring& path, const std::wstring& message, int code) {
    SetPathLabel(*this, path_, path);
    std::wstring text = message;
    // The number is joined straight to the resource text, so any space or colon between them has
    // to be part of that text. With code 5 the message gains a second line that ends in 5.
    if (code != 0) text += L"\r\n" + ResText(IDS_OS_ERROR_CODE) + std::to_wstring(code);
    SetControlText(memo_, text);
    SetForegroundWindow(Handle());
}

void TFormaError::SetRetryCaption(const std::wstring& caption) { SetControlText(Control(kRetry), caption); }

bool TFormaError::OnShortcut(const MSG& message) {
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool alt = GetKeyState(VK_MENU) < 0;
    if (message.wParam != 'R' || !control || !alt) return false;
    // The shortcut does nothing where Repair is not offered.
    if (repairEnabled_) SetModalResult(mrAll);
    // Reported as handled even while repair is disabled.
    return true;
}

}  // namespace kv::win

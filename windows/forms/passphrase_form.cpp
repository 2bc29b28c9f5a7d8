/*
 * Shows a modal dialog, takes the passphrase from a native edit control and hands it to the
 * caller's key as ANSI bytes. ShowKForm builds, centres and runs the form. While the user types,
 * each change is first trimmed to what the key can take, then decides whether OK is enabled.
 * Closing with OK passes through OnCloseQuery, which writes back the box's state, stores the key
 * and wipes the edit, in that order; other results store nothing. The form keeps only a pointer to
 * the caller's TFormKData, which must outlive it.
 */
#include "windows/forms/passphrase_form.h"

#include <algorithm>
#include <vector>

#include "base/wipe_memory.h"
#include "crypto/use/key.h"
#include "windows/toolkit/application.h"
#include "windows/toolkit/controls.h"
#include "windows/toolkit/global.h"
#include "windows/toolkit/win_text.h"
#include "windows/toolkit/window_placement.h"

namespace kv::win {

namespace {

enum : int { kHideTyping = 701, kNumLabel, kCapsLabel, kLabel, kEdit, kOk, kCancel, kHelp };
constexpr UINT kBringToFront = WM_USER + 194;
// Serves twice: as the edit's limit in UTF-16 characters and as the key's limit in ANSI bytes. The
// two differ as soon as a character takes two bytes.
constexpr int kMaxLength = 256;

// Loaded without LR_SHARED, so the form owns each bitmap and has to delete it.
HBITMAP LoadPicture(const wchar_t* name) {
    return static_cast<HBITMAP>(LoadImageW(TApplication::Get().Instance(), name, IMAGE_BITMAP, 0, 0, 0));
}

// WideCharToMultiByte treats a length of 0 as an error, so that case is answered here. Without an
// output buffer the call only returns the size needed.
int AnsiBytes(const wchar_t* text, int length, UINT codePage) {
    return length <= 0 ? 0 : WideCharToMultiByte(codePage, 0, text, length, nullptr, 0, nullptr, nullptr);
}

}  // namespace

// Measures the whole prefix again at each step and keeps the last length that fitted. With
// maxBytes 3 and two characters of two bytes each, the first step measures 2 and fits, the second
// measures 4 and stops, so the result is 1.
int CharactersWithinBytes(const wchar_t* text, int length, UINT codePage, int maxBytes) {
    int fit = 0;
    for (int i = 0; i < length;) {
        // A surrogate without its partner counts as one character, so the loop still advances on
        // malformed text.
        const int step = IS_HIGH_SURROGATE(text[i]) && i + 1 < length && IS_LOW_SURROGATE(text[i + 1]) ? 2 : 1;
        if (AnsiBytes(text, i + step, codePage) > maxBytes) break;
        i += step;
        fit = i;
    }
    return fit;
}

TFormEnterK::TFormEnterK(HWND owner, TFormKData* data) : TTBForm(owner), data_(data) {
    ledOn_ = LoadPicture(L"IDB_LED_ON");
    ledOff_ = LoadPicture(L"IDB_LED_OFF");
    key_ = LoadPicture(L"IDB_KEY");
    SetCaption(ResText(IDS_ENTER_PASSPHRASE) + L" - " + TApplication::Get().Title());
    SetClientSize(355, 140);
    AddBitmap(*this, 10, 10, 48, 48, key_);
    // The box ends before the lamps' frame; a caption too long for its place
    // at 84 starts further left (the key picture ends at 58).
    const std::wstring hideTyping = ResText(IDS_HIDE_TYPING);
    // A text 100 wide gives a box of 124 and a left edge of 199 - 124 = 75. A text of 80 gets the
    // minimum of 115 and stays at 84. A text of 150 would start at 25, but is held at 62 and gets
    // a width of 137.
    const int hideWidth = std::max(115, static_cast<int>(TextSize(*this, TFontRole::Normal, hideTyping).cx) + 24);
    const int hideLeft = std::max(62, 199 - hideWidth);
    hideTyping_ = AddCheckBox(*this, kHideTyping, hideTyping, std::min(84, hideLeft), 35, 199 - std::min(84, hideLeft), 17);
    AddPanelFrame(*this, 200, 30, 147, 21);
    imageNum_ = AddBitmap(*this, 206, 38, 16, 6, ledOff_);
    AddLabel(*this, kNumLabel, ResText(IDS_NUM_LOCK), 225, 35, 0, 0, TFontRole::Small);
    // The Spanish caption is wider: its indicator moves 2 pixels left.
    const int capsLeft = Global() && Global()->Spanish ? 274 : 276;
    imageCaps_ = AddBitmap(*this, capsLeft, 38, 16, 6, ledOff_);
    AddLabel(*this, kCapsLabel, ResText(IDS_CAPS_LOCK), capsLeft + 19, 35, 0, 0, TFontRole::Small);
    // The label right before the edit: its access key focuses the edit.
    // It ends before the edit at 84: a longer caption wraps onto a second
    // line, centred on the edit.
    const std::wstring label = ResText(IDS_PASSPHRASE_LABEL);
    if (TextSize(*this, TFontRole::Normal, label).cx <= 78) {
        AddLabel(*this, kLabel, label, 4, 69);
    } else {
        // A wrapped height of 30 puts the label at 65 + (23 - 30) / 2 = 62, as the division
        // truncates -3.5 to -3.
        const int height = WrappedTextHeight(*this, TFontRole::Normal, label, 78);
        AddLabel(*this, kLabel, label, 4, 65 + (23 - height) / 2, 78, height);
    }
    // The cast through unsigned char keeps a mask character above 127 from being sign-extended
    // into a different wide character.
    edit_ = AddEdit(*this, kEdit, 84, 65, 263, 23, kMaxLength, static_cast<wchar_t>(static_cast<unsigned char>(data_->PasswordChar)));
    const int buttonTop = 65 + 23 + 19;
    ok_ = AddButton(*this, kOk, ResText(IDS_OK), 84, buttonTop, 75, 25, mrOk, TButtonRole::Default);
    // The edit starts empty; MaskEdit1Change enables OK once there is text.
    EnableWindow(ok_, FALSE);
    AddButton(*this, kCancel, ResText(IDS_CANCEL), 179, buttonTop, 75, 25, mrCancel, TButtonRole::Cancel);
    AddButton(*this, kHelp, ResText(IDS_HELP), 272, buttonTop, 75, 25, mrNone);
    SetClientSize(355, buttonTop + 25 + 8);
    ShowWindow(hideTyping_, data_->ShowHideTyping ? SW_SHOW : SW_HIDE);
    SendMessageW(hideTyping_, BM_SETCHECK, data_->HideTyping ? BST_CHECKED : BST_UNCHECKED, 0);
    SetActiveControl(edit_);
}

TFormEnterK::~TFormEnterK() {
    // The wipe needs the edit window, so it comes before DestroyHandle. The bitmaps go last
    // because the picture controls use them until the window is gone.
    WipeEdit();
    DestroyHandle();
    for (HBITMAP bitmap : {ledOn_, ledOff_, key_})
        if (bitmap) DeleteObject(bitmap);
}

void TFormEnterK::OnShow() {
    Repaint();
    // Posted, not called, so that it runs from the message loop after OnShow has returned.
    PostMessageW(Handle(), kBringToFront, 0, 0);
}

LRESULT TFormEnterK::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kBringToFront) return MsgBringToFront();
    return TTBForm::WndProc(message, wParam, lParam);
}

LRESULT TFormEnterK::MsgBringToFront() {
    // Started in the background (command line, shell): come to the user.
    if (!Visible()) return 0;
    TApplication::Get().Restore();
    SetForegroundWindow(Handle());
    TApplication::Get().BringToFront();
    SetFocus(edit_);
    return 0;
}

bool TFormEnterK::OnClick(int id) {
    if (id == kHideTyping) CheckBoxHideTypingClick();
    else if (id == kHelp) ButtonHelpClick();
    else return false;
    return true;
}

void TFormEnterK::OnNotify(int id, int code) {
    if (id == kEdit && code == EN_CHANGE) MaskEdit1Change();
}

void TFormEnterK::MaskEdit1Change() {
    // Trimming comes first, as it may shorten the text that the next line measures.
    KeepWithinKeyLimit();
    EnableWindow(ok_, GetWindowTextLengthW(edit_) > 0);
}

void TFormEnterK::KeepWithinKeyLimit() {
    // The edit counts UTF-16 characters; the key takes 256 bytes of the ANSI
    // code page. What was just typed or pasted (before the caret) and goes
    // beyond that is taken out again.
    std::vector<wchar_t> typed(kMaxLength + 2, L'\0');
    const int length = GetWindowTextW(edit_, typed.data(), static_cast<int>(typed.size()));
    // With 200 characters of two bytes each, 128 fit and the excess is 72. With the caret at 200,
    // the characters from 128 to 200 are selected and removed.
    const int excess = length - CharactersWithinBytes(typed.data(), length, CP_ACP, kMaxLength);
    // The copy holds the passphrase, so it is wiped before either way out of the method.
    WipeMemory(typed.data(), typed.size() * sizeof(wchar_t), 3);
    if (excess <= 0) return;
    DWORD caret = 0;
    SendMessageW(edit_, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&caret));
    // Both values are unsigned: a caret before the excess would wrap around, so the start is held
    // at 0.
    const DWORD from = caret > static_cast<DWORD>(excess) ? caret - static_cast<DWORD>(excess) : 0;
    SendMessageW(edit_, EM_SETSEL, from, caret);
    // The replacement makes the edit send EN_CHANGE again, so the shortened text goes through the
    // same check.
    SendMessageW(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
    MessageBeep(MB_OK);
}

// Enter in the edit is reported as handled even while OK is disabled. Other keys, and Enter in
// other controls, are left alone.
bool TFormEnterK::OnShortcut(const MSG& message) {
    if (message.message != WM_KEYDOWN || message.wParam != VK_RETURN || message.hwnd != edit_) return false;
    // Enter confirms only a passphrase that is there.
    if (IsWindowEnabled(ok_)) SetModalResult(mrOk);
    return true;
}

void TFormEnterK::CheckBoxHideTypingClick() {
    if (!data_->ShowHideTyping) return;
    const bool hide = SendMessageW(hideTyping_, BM_GETCHECK, 0, 0) == BST_CHECKED;
    // A mask of 0 makes the edit show its text. The choice reaches data_ only on OK.
    SetEditMask(edit_, hide ? L'*' : 0);
}

void TFormEnterK::ButtonHelpClick() {
    MessageBoxW(Handle(), ResText(IDS_PASSPHRASE_HELP).c_str(), TApplication::Get().Title().c_str(), MB_OK | MB_ICONINFORMATION);
}

void TFormEnterK::OnIdle() { ActionKeyLocksStateUpdate(); }

void TFormEnterK::ActionKeyLocksStateUpdate() {
    if (!Visible()) return;
    // The low bit of GetKeyState is the lock's toggle state. The tags remember what is displayed,
    // so a picture is replaced only on a change; they start at 0 to match the unlit pictures set
    // by the constructor.
    const int caps = GetKeyState(VK_CAPITAL) & 1;
    const int num = GetKeyState(VK_NUMLOCK) & 1;
    if (caps != capsTag_) SetBitmap(imageCaps_, caps ? ledOn_ : ledOff_), capsTag_ = caps;
    if (num != numTag_) SetBitmap(imageNum_, num ? ledOn_ : ledOff_), numTag_ = num;
}

bool TFormEnterK::OnCloseQuery(int result) {
    if (result != mrOk) return true;
    if (data_->ShowHideTyping) data_->HideTyping = SendMessageW(hideTyping_, BM_GETCHECK, 0, 0) == BST_CHECKED;
    StoreKey();
    WipeEdit();
    return true;
}

void TFormEnterK::StoreKey() {
    std::vector<wchar_t> typed(kMaxLength + 2, L'\0');
    const int length = GetWindowTextW(edit_, typed.data(), static_cast<int>(typed.size()));
    // Room for a double-byte code page; the key refuses more than 256 bytes.
    std::vector<char> bytes(kMaxLength * 2 + 2, '\0');
    // With an explicit length the call writes no terminator. Leaving out the last byte of the
    // zero-filled buffer keeps the string terminated.
    WideCharToMultiByte(CP_ACP, 0, typed.data(), length, bytes.data(), static_cast<int>(bytes.size()) - 1, nullptr, nullptr);
    try {
        if (data_->Key) data_->Key->SetKey(bytes.data());
    } catch (...) {
        // Both copies are wiped here too, so an exception from SetKey does not leave them in freed
        // memory.
        WipeMemory(typed.data(), typed.size() * sizeof(wchar_t), 3);
        WipeMemory(bytes.data(), bytes.size(), 3);
        throw;
    }
    WipeMemory(typed.data(), typed.size() * sizeof(wchar_t), 3);
    WipeMemory(bytes.data(), bytes.size(), 3);
}

void TFormEnterK::WipeEdit() {
    // Called on OK and again by the destructor, so a window that no longer exists is accepted.
    if (!edit_ || !IsWindow(edit_)) return;
    // The edit keeps its text in its own buffer: overwrite it with fill
    // patterns of the full length before emptying it.
    for (wchar_t fill : {L'\x55', L'\xAA', L'\xFF'}) {
        const std::wstring pattern(kMaxLength - 1, fill);
        SetWindowTextW(edit_, pattern.c_str());
    }
    SetWindowTextW(edit_, L"");
}

bool ShowKForm(const TInfoToCenterForm& info, TFormKData& data) {
    TFormEnterK form(TApplication::Get().DialogOwner(), &data);
    // CenterOnScreen wins over the rest. Otherwise a null Window selects the rectangle, and a
    // handle whose window is gone falls back to the screen.
    if (info.CenterOnScreen) CenterOnScreen(form.Handle(), GetActiveWindow());
    else if (!info.Window) HTCenterWindow(form.Handle(), info.Rect);
    else if (IsWindow(info.Window)) HTCenterForm(form.Handle(), info.Window);
    else CenterOnScreen(form.Handle(), GetActiveWindow());
    form.SetStayOnTop(data.StayOnTop);
    return form.ShowModal() == mrOk;
}

}  // namespace kv::win

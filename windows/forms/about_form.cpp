/*
 * Builds the About dialog with fixed coordinates in its constructor and answers its clicks.
 * Control ids link the two halves: buttons arrive in OnClick and the address label in OnNotify,
 * and each is passed on to a handler that opens a web page or the licence dialog. The version and
 * the notice come from the global settings and stay empty when there are none.
 */
#include "windows/forms/about_form.h"

#include "windows/forms/eula_form.h"
#include "windows/forms/web_pages.h"
#include "windows/toolkit/application.h"
#include "windows/toolkit/controls.h"
#include "windows/toolkit/global.h"
#include "windows/toolkit/win_text.h"
#include "windows/toolkit/window_placement.h"

namespace kv::win {

namespace {

enum : int { kProductName = 801, kVersionLabel, kVersion, kUrl, kNotice, kClose, kUpdates, kEula };

// The hourglass for as long as a page is being opened, also when that fails.
class CWaitCursor {
public:
    // SetCursor returns the cursor it replaces, which the destructor puts back. Copying is deleted
    // because a copy would restore it a second time.
    CWaitCursor() : previous_(SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32514)))) {}
    ~CWaitCursor() { SetCursor(previous_); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    HCURSOR previous_;
};

}  // namespace

TAboutForm::TAboutForm(HWND owner) : TTBForm(owner) {
    const TCustomGlobal* settings = CustomGlobal();
    const std::wstring title = TApplication::Get().Title();
    SetCaption(ResText(IDS_ABOUT_CAPTION) + title);
    SetClientSize(386, 144);
    picture_ = static_cast<HBITMAP>(LoadImageW(TApplication::Get().Instance(), L"IDB_ABOUT", IMAGE_BITMAP, 0, 0, 0));
    AddBitmap(*this, 10, 10, 64, 64, picture_);
    AddLabel(*this, kProductName, title, 84, 10, 0, 0, TFontRole::Large, SS_NOPREFIX);
    HWND versionLabel = AddLabel(*this, kVersionLabel, ResText(IDS_VERSION), 84, 38);
    // The label is measured once it exists, so the version text starts 4 units after it however
    // long the translated word is.
    const RECT bounds = ControlBounds(*this, versionLabel);
    AddLabel(*this, kVersion, AnsiToWide(settings ? settings->VersionText : std::string()), bounds.right + 4, 38);
    const std::wstring address = AnsiToWide(HomePageAddress());
    // SS_NOTIFY makes the static control report clicks; without it OnNotify would never see
    // STN_CLICKED. SS_NOPREFIX shows an ampersand as it is.
    url_ = AddLabel(*this, kUrl, address, 84, 57, 0, 0, TFontRole::Link, SS_NOTIFY | SS_NOPREFIX);
    SetTextColor(url_, GetSysColor(COLOR_HOTLIGHT));
    SetHandCursor(url_);
    SetHint(url_, address);
    AddLabel(*this, kNotice, AnsiToWide(settings ? settings->LegalNotice : std::string()), 84, 76, 294, 30,
             TFontRole::Normal, SS_NOPREFIX);
    AddButton(*this, kUpdates, ResText(IDS_UPDATES), 84, 111, 100, 25, mrNone);
    AddButton(*this, kEula, ResText(IDS_LICENSE), 190, 111, 85, 25, mrNone);
    HWND close = AddButton(*this, kClose, ResText(IDS_CLOSE), 303, 111, 75, 25, mrOk, TButtonRole::Default);
    SetCancelButton(kClose);
    SetActiveControl(close);
    HTCenterForm(Handle(), owner);
}

TAboutForm::~TAboutForm() {
    // The window goes first, so that no control still shows the bitmap when it is deleted.
    DestroyHandle();
    if (picture_) DeleteObject(picture_);
}

bool TAboutForm::OnClick(int id) {
    if (id == kUpdates) ButtonUpdatesClick();
    else if (id == kEula) ButtonEULAClick();
    else return false;
    return true;
}

void TAboutForm::OnNotify(int id, int code) {
    if (id == kUrl && code == STN_CLICKED) LURLClick();
}

void TAboutForm::LURLClick() {
    CWaitCursor wait;
    OpenWebPage(WideToAnsi(ControlText(url_)), "AppDialogBox", TApplication::Get().Handle());
}

void TAboutForm::ButtonUpdatesClick() {
    CWaitCursor wait;
    OpenUpdatePage();
}

void TAboutForm::ButtonEULAClick() {
    // The licence dialog is a local object, owned by this window, and ends with this call.
    TFormEULA licence(Handle());
    licence.ShowModal();
}

}  // namespace kv::win

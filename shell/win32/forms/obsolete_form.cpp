/*
 * Shows which version encrypted an item, which version is running and where the latest one is
 * found. The constructor takes the path and version and fills every control at once, so the form
 * needs no further setup before it is shown. A click on the address label arrives in OnNotify and
 * goes on to LURLClick, which opens the address held in that label's text.
 */
#include "shell/win32/forms/obsolete_form.h"

#include "base/version.h"
#include "shell/win32/global.h"
#include "shell/win32/ui/application.h"
#include "shell/win32/ui/controls.h"
#include "shell/win32/web_pages.h"
#include "shell/win32/win_text.h"

namespace kv::win {

namespace {

enum : int { kMessage = 601, kGroup, kItemLabel, kItem, kEncryptedLabel, kEncrypted, kRunningLabel, kRunning,
             kUrlLabel, kUrl, kOk };

}  // namespace

TFormItemObsolete::TFormItemObsolete(HWND owner, const std::wstring& path, int major, int minor) : TTBForm(owner) {
    // The settings may be absent; each of the three texts then falls back to a built-in one.
    const TCustomGlobal* settings = CustomGlobal();
    const std::wstring family = AnsiToWide(settings ? settings->ProductFamily : std::string("Kestrelvane"));
    const std::wstring product = AnsiToWide(settings ? settings->ProductName : std::string("Decrypter"));
    const std::wstring running = AnsiToWide(settings ? settings->VersionShort : std::string(kVersionShortText));
    SetCaption(TApplication::Get().Title());
    SetClientSize(472, 262);
    AddIcon(*this, 10, 10, 32, 32, LoadIconW(nullptr, MAKEINTRESOURCEW(32515)));
    AddLabel(*this, kMessage, FormatResText(IDS_OBSOLETE_MESSAGE, {family, product, family}), 52, 10, 404, 79,
             TFontRole::Large, SS_NOPREFIX);
    AddGroupBox(*this, kGroup, ResText(IDS_DETAILS), 52, 107, 404, 105);
    AddLabel(*this, kItemLabel, ResText(IDS_ITEM_LABEL), 59, 125);
    SetPathLabel(*this, AddPathLabel(*this, kItem, 90, 125, 358, 15), path);
    AddLabel(*this, kEncryptedLabel, FormatResText(IDS_ENCRYPTED_BY_PRODUCT, {family}), 59, 146);
    AddLabel(*this, kEncrypted, std::to_wstring(major) + L"." + std::to_wstring(minor), 269, 146, 0, 0, TFontRole::Bold);
    AddLabel(*this, kRunningLabel, FormatResText(IDS_RUNNING_VERSION, {product}), 59, 167);
    AddLabel(*this, kRunning, running, 269, 167, 0, 0, TFontRole::Bold);
    AddLabel(*this, kUrlLabel, ResText(IDS_LATEST_VERSION), 59, 188);
    const std::wstring address = AnsiToWide(HomePageAddress());
    // SS_NOTIFY makes the label report clicks, which OnNotify depends on; SS_NOPREFIX keeps an
    // ampersand in the address from being taken as a shortcut mark.
    url_ = AddLabel(*this, kUrl, address, 269, 188, 0, 0, TFontRole::Link, SS_NOTIFY | SS_NOPREFIX | SS_ENDELLIPSIS);
    // The address stays inside the group: a longer one is shown cut with an
    // ellipsis, while its hint and a click still use the whole address.
    const RECT bounds = ControlBounds(*this, url_);
    // The group ends at 52 + 404 = 456; a margin of 7 makes that 449, which leaves 180 pixels from
    // the label's left edge at 269.
    const int room = 52 + 404 - 7 - 269;
    if (bounds.right - bounds.left > room) MoveControl(*this, url_, 269, 188, room, bounds.bottom - bounds.top);
    SetTextColor(url_, GetSysColor(COLOR_HOTLIGHT));
    SetHandCursor(url_);
    SetHint(url_, address);
    HWND ok = AddButton(*this, kOk, ResText(IDS_OK), 199, 225, 75, 25, mrOk, TButtonRole::Default);
    // OK is the only button, so it serves as the cancel button as well as the default one.
    SetCancelButton(kOk);
    SetActiveControl(ok);
}

void TFormItemObsolete::OnNotify(int id, int code) {
    if (id == kUrl && code == STN_CLICKED) LURLClick();
}

void TFormItemObsolete::LURLClick() {
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32514)));
    try {
        OpenWebPage(WideToAnsi(ControlText(url_)), "AppDialogBox", TApplication::Get().Handle());
    } catch (const std::exception& error) {
        // The previous cursor is restored before the error is shown, not after the user has
        // dismissed it.
        SetCursor(previous);
        TApplication::Get().ShowException(error);
        return;
    }
    SetCursor(previous);
}

}  // namespace kv::win

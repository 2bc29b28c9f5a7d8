/*
 * Tells the user that an item cannot be handled because of its version, with the versions involved
 * and a link to the home page. All the content is set in the constructor, from top to bottom: the
 * height of the message decides how far the rest moves down, and the widest label decides where
 * the values start. After that the form only reacts to a click on the link.
 */
#include "windows/forms/obsolete_form.h"

#include <algorithm>

#include "base/version.h"
#include "windows/forms/web_pages.h"
#include "windows/toolkit/application.h"
#include "windows/toolkit/controls.h"
#include "windows/toolkit/global.h"
#include "windows/toolkit/win_text.h"

namespace kv::win {

namespace {

enum : int { kMessage = 601, kGroup, kItemLabel, kItem, kEncryptedLabel, kEncrypted, kRunningLabel, kRunning,
             kUrlLabel, kUrl, kOk };

}  // namespace

TFormItemObsolete::TFormItemObsolete(HWND owner, const std::wstring& path, int major, int minor) : TTBForm(owner) {
    // The settings can be absent; each of the three texts then has a built-in value to fall back
    // on.
    const TCustomGlobal* settings = CustomGlobal();
    const std::wstring family = AnsiToWide(settings ? settings->ProductFamily : std::string("Kestrelvane"));
    const std::wstring product = AnsiToWide(settings ? settings->ProductName : std::string("Decrypter"));
    const std::wstring running = AnsiToWide(settings ? settings->VersionShort : std::string(kVersionShortText));
    SetCaption(TApplication::Get().Title());
    AddIcon(*this, 10, 10, 32, 32, LoadIconW(nullptr, MAKEINTRESOURCEW(32515)));
    // The message takes the lines it needs (79 pixels at least); what is
    // below it moves down by as much as it grows.
    const std::wstring message = FormatResText(IDS_OBSOLETE_MESSAGE, {family, product, family});
    const int messageHeight = std::max(79, WrappedTextHeight(*this, TFontRole::Large, message, 404));
    // A message 100 high gives a shift of 21: the group starts at 128 instead of 107, and the
    // client area is 283 high instead of 262.
    const int shift = messageHeight - 79;
    AddLabel(*this, kMessage, message, 52, 10, 404, messageHeight, TFontRole::Large, SS_NOPREFIX);
    AddGroupBox(*this, kGroup, ResText(IDS_DETAILS), 52, 107 + shift, 404, 105);
    const RECT itemLabel = ControlBounds(*this, AddLabel(*this, kItemLabel, ResText(IDS_ITEM_LABEL), 59, 125 + shift));
    const int pathLeft = std::max(90, static_cast<int>(itemLabel.right) + 3);
    // The path ends at 448 wherever it starts, 8 short of the group's right edge at 456.
    SetPathLabel(*this, AddPathLabel(*this, kItem, pathLeft, 125 + shift, 448 - pathLeft, 15), path);
    const std::wstring encryptedLabel = FormatResText(IDS_ENCRYPTED_BY_PRODUCT, {family});
    const std::wstring runningLabel = FormatResText(IDS_RUNNING_VERSION, {product});
    const std::wstring latestLabel = ResText(IDS_LATEST_VERSION);
    AddLabel(*this, kEncryptedLabel, encryptedLabel, 59, 146 + shift);
    AddLabel(*this, kRunningLabel, runningLabel, 59, 167 + shift);
    AddLabel(*this, kUrlLabel, latestLabel, 59, 188 + shift);
    // The values stand in one column right of the longest label (at 269 when
    // the labels leave room for it).
    int column = 269;
    // Each label starts at 59 and is followed by a gap of 6. If the widest is 230, the column
    // moves to 59 + 230 + 6 = 295; up to 204 it stays at 269.
    for (const std::wstring* label : {&encryptedLabel, &runningLabel, &latestLabel})
        column = std::max(column, 59 + static_cast<int>(TextSize(*this, TFontRole::Normal, *label).cx) + 6);
    AddLabel(*this, kEncrypted, std::to_wstring(major) + L"." + std::to_wstring(minor), column, 146 + shift, 0, 0,
             TFontRole::Bold);
    AddLabel(*this, kRunning, running, column, 167 + shift, 0, 0, TFontRole::Bold);
    const std::wstring address = AnsiToWide(HomePageAddress());
    url_ = AddLabel(*this, kUrl, address, column, 188 + shift, 0, 0, TFontRole::Link,
                    SS_NOTIFY | SS_NOPREFIX | SS_ENDELLIPSIS);
    // The address stays inside the group: a longer one is shown cut with an
    // ellipsis, while its hint and a click still use the whole address.
    const RECT bounds = ControlBounds(*this, url_);
    // The group's right edge less a margin of 7 is 449, so column 269 leaves 180. An address 240
    // wide is cut to that, a shorter one keeps its own width.
    const int room = 52 + 404 - 7 - column;
    if (bounds.right - bounds.left > room) MoveControl(*this, url_, column, 188 + shift, room, bounds.bottom - bounds.top);
    SetTextColor(url_, GetSysColor(COLOR_HOTLIGHT));
    SetHandCursor(url_);
    SetHint(url_, address);
    HWND ok = AddButton(*this, kOk, ResText(IDS_OK), 199, 225 + shift, 75, 25, mrOk, TButtonRole::Default);
    SetClientSize(472, 262 + shift);
    // OK is the only button, so it also serves as the cancel button.
    SetCancelButton(kOk);
    SetActiveControl(ok);
}

void TFormItemObsolete::OnNotify(int id, int code) {
    if (id == kUrl && code == STN_CLICKED) LURLClick();
}

void TFormItemObsolete::LURLClick() {
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32514)));
    try {
        // The address is read back from the label. The ellipsis exists only in the drawing, so the
        // control's text is still complete.
        OpenWebPage(WideToAnsi(ControlText(url_)), "AppDialogBox", TApplication::Get().Handle());
    } catch (const std::exception& error) {
        // The earlier cursor returns before the message appears, so it is not shown under the
        // temporary one.
        SetCursor(previous);
        TApplication::Get().ShowException(error);
        return;
    }
    SetCursor(previous);
}

}  // namespace kv::win

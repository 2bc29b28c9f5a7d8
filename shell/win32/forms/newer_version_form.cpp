/*
 * Asks whether to try an item encrypted by a newer version than the running one, and returns the
 * answer as a modal result. ShowEncryptedItemIsNewerVersion drives it: the constructor builds the
 * controls with the path and both version labels empty, SetItem fills them, and the form is placed
 * and shown. SetItem has to come before ShowModal, which returns only once the user has answered.
 * The updates button gives no answer and is served by OnClick.
 */
#include "shell/win32/forms/newer_version_form.h"

#include "base/version.h"
#include "shell/win32/global.h"
#include "shell/win32/ui/application.h"
#include "shell/win32/ui/controls.h"
#include "shell/win32/web_pages.h"
#include "shell/win32/win_text.h"
#include "shell/win32/window_placement.h"

namespace kv::win {

namespace {

enum : int { kMemo = 501, kItem, kItemVersion, kInstalledVersion, kUpdates, kQuestion, kNo, kYes, kYesToAll, kAbort,
             kItemLabel, kVersionLabel, kInstalledLabel };

}  // namespace

TFormEncryptedNewerVersion::TFormEncryptedNewerVersion(HWND owner) : TTBForm(owner) {
    SetCaption(ResText(IDS_WARNING_CAPTION) + L" - " + TApplication::Get().Title());
    SetClientSize(369, 213);
    AddIcon(*this, 10, 10, 32, 32, LoadIconW(nullptr, MAKEINTRESOURCEW(32515)));
    HWND memo = AddMemo(*this, kMemo, 55, 10, 306, 46, 512, TFontRole::Normal);
    SetControlText(memo, ResText(IDS_NEWER_LINE1) + L"\r\n" + ResText(IDS_NEWER_LINE2));
    AddBevel(*this, 10, 60, 350, 4);
    AddLabel(*this, kItemLabel, ResText(IDS_ITEM_LABEL), 10, 70);
    item_ = AddPathLabel(*this, kItem, 42, 70, 319, 15);
    AddLabel(*this, kVersionLabel, ResText(IDS_ENCRYPTED_BY_VERSION), 10, 88);
    itemVersion_ = AddLabel(*this, kItemVersion, L"", 150, 88, 60, 15);
    AddLabel(*this, kInstalledLabel, ResText(IDS_INSTALLED_VERSION), 10, 107);
    installedVersion_ = AddLabel(*this, kInstalledVersion, L"", 150, 107, 60, 15);
    AddButton(*this, kUpdates, ResText(IDS_CHECK_FOR_UPDATES), 216, 97, 145, 25, mrNone);
    AddLabel(*this, kQuestion, ResText(IDS_TRY_ANYWAY), 10, 140, 350, 25, TFontRole::LargeBold, SS_CENTER);
    HWND no = AddButton(*this, kNo, ResText(IDS_NO), 10, 180, 74, 25, mrNo, TButtonRole::Default);
    AddButton(*this, kYes, ResText(IDS_YES), 103, 180, 74, 25, mrYes);
    AddButton(*this, kYesToAll, ResText(IDS_NEWER_YES_TO_ALL), 193, 180, 74, 25, mrYesToAll);
    AddButton(*this, kAbort, ResText(IDS_NEWER_ABORT), 287, 180, 74, 25, mrAbort, TButtonRole::Cancel);
    // Focus starts on No, which is also the default button, so a stray Enter declines.
    SetActiveControl(no);
    SetStayOnTop(true);
}

void TFormEncryptedNewerVersion::SetItem(const std::wstring& path, int major, int minor) {
    SetPathLabel(*this, item_, path);
    SetControlText(itemVersion_, std::to_wstring(major) + L"." + std::to_wstring(minor));
    // Without a global object the built-in version text stands in.
    SetControlText(installedVersion_, AnsiToWide(Global() ? Global()->VersionShort : std::string(kVersionShortText)));
}

bool TFormEncryptedNewerVersion::OnClick(int id) {
    if (id != kUpdates) return false;
    // A failure to open the page is shown here and goes no further, so the click still counts as
    // handled.
    try {
        OpenUpdatePage();
    } catch (const std::exception& error) {
        TApplication::Get().ShowException(error);
    }
    return true;
}

int ShowEncryptedItemIsNewerVersion(const std::wstring& path, int major, int minor, HWND window) {
    TFormEncryptedNewerVersion form(TApplication::Get().DialogOwner());
    form.SetItem(path, major, minor);
    // HTCenterForm throws on a handle that is no window, so a null or destroyed one falls back to
    // the monitor of the active window, or to the primary monitor when no window is active.
    if (window && IsWindow(window)) HTCenterForm(form.Handle(), window);
    else CenterOnScreen(form.Handle(), GetActiveWindow());
    TApplication::Get().BringToFront();
    return form.ShowModal();
}

}  // namespace kv::win

/*
 * Asks whether to go on with an item that a newer version wrote, and returns the answer as a modal
 * result. ShowEncryptedItemIsNewerVersion drives it: it builds the form, fills it through SetItem,
 * places it, brings the program to the front and runs it modally. The constructor measures the
 * translated texts and moves columns and rows to fit them, which settles the final height before
 * the form is placed.
 */
#include "windows/forms/newer_version_form.h"

#include <algorithm>

#include "base/version.h"
#include "windows/forms/web_pages.h"
#include "windows/toolkit/application.h"
#include "windows/toolkit/controls.h"
#include "windows/toolkit/global.h"
#include "windows/toolkit/win_text.h"
#include "windows/toolkit/window_placement.h"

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
    // One paragraph that wraps where the memo ends: the two halves of the
    // sentence break in different places in each language.
    SetControlText(memo, ResText(IDS_NEWER_LINE1) + ResText(IDS_NEWER_LINE2));
    AddBevel(*this, 10, 60, 350, 4);
    // The path starts right of its label (at 42 when there is room).
    const RECT itemLabel = ControlBounds(*this, AddLabel(*this, kItemLabel, ResText(IDS_ITEM_LABEL), 10, 70));
    const int pathLeft = std::max(42, static_cast<int>(itemLabel.right) + 3);
    // The width shrinks as the start moves right, so the path still ends at 361. A label ending at
    // 30 leaves the start at 42; one ending at 60 moves it to 63, with 298 left.
    item_ = AddPathLabel(*this, kItem, pathLeft, 70, 361 - pathLeft, 15);
    const std::wstring versionLabel = ResText(IDS_ENCRYPTED_BY_VERSION);
    const std::wstring installedLabel = ResText(IDS_INSTALLED_VERSION);
    AddLabel(*this, kVersionLabel, versionLabel, 10, 88);
    AddLabel(*this, kInstalledLabel, installedLabel, 10, 107);
    // The numbers right of the longer label (at 150 when there is room).
    const int column = std::max({150, 10 + static_cast<int>(TextSize(*this, TFontRole::Normal, versionLabel).cx) + 6,
                                 10 + static_cast<int>(TextSize(*this, TFontRole::Normal, installedLabel).cx) + 6});
    // Both numbers end at 210, just short of the update button at 216; from column 150 they have
    // 60 to stand in.
    itemVersion_ = AddLabel(*this, kItemVersion, L"", column, 88, 210 - column, 15);
    installedVersion_ = AddLabel(*this, kInstalledVersion, L"", column, 107, 210 - column, 15);
    AddButton(*this, kUpdates, ResText(IDS_CHECK_FOR_UPDATES), 216, 97, 145, 25, mrNone);
    // The question takes a second line where it needs one; the buttons move down.
    const std::wstring question = ResText(IDS_TRY_ANYWAY);
    const int questionHeight = std::max(25, WrappedTextHeight(*this, TFontRole::LargeBold, question, 350));
    // A question 40 high gives a shift of 15: the buttons drop from 180 to 195 and the client
    // height grows from 213 to 228.
    const int shift = questionHeight - 25;
    AddLabel(*this, kQuestion, question, 10, 140, 350, questionHeight, TFontRole::LargeBold, SS_CENTER);
    HWND no = AddButton(*this, kNo, ResText(IDS_NO), 10, 180 + shift, 74, 25, mrNo, TButtonRole::Default);
    AddButton(*this, kYes, ResText(IDS_YES), 103, 180 + shift, 74, 25, mrYes);
    AddButton(*this, kYesToAll, ResText(IDS_NEWER_YES_TO_ALL), 193, 180 + shift, 74, 25, mrYesToAll);
    AddButton(*this, kAbort, ResText(IDS_NEWER_ABORT), 287, 180 + shift, 74, 25, mrAbort, TButtonRole::Cancel);
    SetClientSize(369, 213 + shift);
    SetActiveControl(no);
    SetStayOnTop(true);
}

void TFormEncryptedNewerVersion::SetItem(const std::wstring& path, int major, int minor) {
    SetPathLabel(*this, item_, path);
    SetControlText(itemVersion_, std::to_wstring(major) + L"." + std::to_wstring(minor));
    // Without the global settings the version text built into the program is shown.
    SetControlText(installedVersion_, AnsiToWide(Global() ? Global()->VersionShort : std::string(kVersionShortText)));
}

bool TFormEncryptedNewerVersion::OnClick(int id) {
    if (id != kUpdates) return false;
    // A page that fails to open is reported here, inside the open question, so the user can still
    // answer it.
    try {
        OpenUpdatePage();
    } catch (const std::exception& error) {
        TApplication::Get().ShowException(error);
    }
    // The click counts as handled whether or not the page opened.
    return true;
}

int ShowEncryptedItemIsNewerVersion(const std::wstring& path, int major, int minor, HWND window) {
    TFormEncryptedNewerVersion form(TApplication::Get().DialogOwner());
    form.SetItem(path, major, minor);
    // IsWindow catches a handle whose window has been closed in the meantime. The form's owner is
    // the application's dialog owner in either case; `window` only decides the position.
    if (window && IsWindow(window)) HTCenterForm(form.Handle(), window);
    else CenterOnScreen(form.Handle(), GetActiveWindow());
    TApplication::Get().BringToFront();
    return form.ShowModal();
}

}  // namespace kv::win

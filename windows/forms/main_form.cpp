/*
 * Runs the program's main window and funnels each way of choosing files into RunFromWindow, which
 * hides the window, calls OnRunPaths and shows the window again. The constructor loads the
 * pictures, builds the three groups of controls and lets Arrange set their rows and the window's
 * height. Drops take a path of their own: the first paint replaces the drop panel's window
 * procedure, and the destructor must put the old one back before the panel goes. The result line
 * is switched by ShowResultPanel and HideResultPanel, which share one timer.
 */
#include "windows/forms/main_form.h"

#include <shellapi.h>

#include "windows/forms/about_form.h"
#include "windows/forms/web_pages.h"
#include "windows/toolkit/application.h"
#include "windows/toolkit/controls.h"
#include "windows/toolkit/global.h"
#include "windows/toolkit/hover.h"
#include "windows/toolkit/open_dialog.h"
#include "windows/toolkit/shell_file_lists.h"
#include "windows/toolkit/win_text.h"
#include "windows/toolkit/window_placement.h"

namespace kv::win {

namespace {

enum : int { kPanelDrop = 101, kLabel1, kLabel2, kSelectFiles, kHelpLink, kHelpImage, kPanelResult, kSuccess,
             kPanelButtons, kAbout, kClose, kItemPaste };

constexpr UINT_PTR kTimerHideResultPanel = 1;
constexpr UINT kResultVisibleMs = 8500;
constexpr DWORD kSlideMs = 200;

// The layout in 96-DPI pixels: the drop area, then the rows below it.
constexpr int kPadding = 8;
constexpr int kClientWidth = 341;
constexpr int kDropWidth = 325, kDropHeight = 159;
// The width a text of the drop area may take: clear of the dotted frame and
// of its rounded corners.
constexpr int kDropTextRoom = kDropWidth - 2 * 14;
// 8 + 159 + 8 puts this row at 175.
constexpr int kHelpRowTop = kPadding + kDropHeight + kPadding;
constexpr int kHelpRowHeight = 18;
constexpr int kResultHeight = 20;
constexpr int kButtonWidth = 75, kButtonHeight = 25;
// The drop area's own colours: dark blue text, a blue link.
constexpr COLORREF kDarkBlue = 10040064;
constexpr COLORREF kLinkBlue = RGB(0, 0, 255);

// Gives null when the picture cannot be loaded; the destructor skips such handles. Whoever calls
// this owns the bitmap.
HBITMAP LoadPicture(const wchar_t* name) {
    return static_cast<HBITMAP>(LoadImageW(TApplication::Get().Instance(), name, IMAGE_BITMAP, 0, 0, 0));
}

int Width(const RECT& bounds) { return bounds.right - bounds.left; }

}  // namespace

TMainForm::TMainForm() : TTBForm(nullptr, kTaskbarWhenAlone, TFormOwnership::TopLevel) {
    TApplication& application = TApplication::Get();
    application.MainForm = this;
    SetCaption(application.Title());
    // The pictures come first because the builders hand them to their controls. HideResultPanel
    // needs the finished panels and sets the window's size through Arrange, so centring has to
    // come last.
    drop_ = LoadPicture(L"IDB_DROP");
    success_ = LoadPicture(L"IDB_SUCCESS");
    helpLink_ = LoadPicture(L"IDB_HELP_LINK");
    paste_ = LoadPicture(L"IDB_PASTE");
    BuildDropArea();
    BuildHelpLink();
    BuildResultAndButtons();
    HideResultPanel();
    CenterOnScreen(Handle(), nullptr);
}

TMainForm::~TMainForm() {
    // Without a first paint there is no saved procedure and nothing to undo. Otherwise the panel
    // gets its own procedure back while it still exists, so that its last messages no longer pass
    // through this half-destroyed form.
    if (panelDrop_ && panelDropOriginal_) {
        DragAcceptFiles(panelDrop_->Handle(), FALSE);
        SetWindowLongPtrW(panelDrop_->Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(panelDropOriginal_));
    }
    if (popupMenu_) DestroyMenu(popupMenu_);
    KillTimer(Handle(), kTimerHideResultPanel);
    // The pictures outlive the controls that show them.
    panelDrop_.reset();
    panelResult_.reset();
    panelButtons_.reset();
    // This picture sits directly on the form, not in a panel, so it is destroyed by hand before
    // its bitmap is deleted.
    if (imageHelpLink_) DestroyWindow(imageHelpLink_);
    for (HBITMAP bitmap : {drop_, success_, helpLink_, paste_})
        if (bitmap) DeleteObject(bitmap);
}

void TMainForm::BuildDropArea() {
    panelDrop_ = std::make_unique<TPanel>(*this, kPanelDrop, kPadding, kPadding, kDropWidth, kDropHeight,
                                          TPanelFrame::DottedRoundRect);
    // Made on the form at their place inside the drop area, then moved into it.
    const int left = kPadding, top = kPadding;
    // A text wider than the room inside the dotted frame wraps to more lines,
    // centred; the picture moves up and the rows below move down to make room.
    const std::wstring dropText = ResText(IDS_DROP_HERE);
    const SIZE oneLine = TextSize(*this, TFontRole::Normal, dropText);
    const bool wraps = oneLine.cx > kDropTextRoom;
    // Only the height beyond one line counts. If a line is 13 high and the text wraps to 26, extra
    // is 13 and shift is 6: the picture goes from 12 to 6, the text from 70 to 64, the second
    // label from 89 to 96 and the button from 112 to 119.
    const int extra = wraps ? WrappedTextHeight(*this, TFontRole::Normal, dropText, kDropTextRoom) - oneLine.cy : 0;
    const int shift = extra / 2;
    panelDrop_->Adopt(AddBitmap(*this, left + (kDropWidth - 58) / 2, top + 12 - shift, 58, 51, drop_));
    label1_ = wraps ? AddLabel(*this, kLabel1, dropText, left, top + 70 - shift, kDropTextRoom, oneLine.cy + extra,
                               TFontRole::Normal, SS_NOPREFIX | SS_CENTER)
                    : AddLabel(*this, kLabel1, dropText, left, top + 70, 0, 0, TFontRole::Normal, SS_NOPREFIX);
    label2_ = AddLabel(*this, kLabel2, ResText(IDS_OR), left, top + 89 - shift + extra, 0, 0, TFontRole::Normal,
                       SS_NOPREFIX);
    // Both labels centred in the drop area.
    for (HWND label : {label1_, label2_}) {
        // Measured and moved while the label is still a child of the form, because these
        // coordinates are the form's. A label 101 wide lands at 8 + (325 - 101) / 2 = 120.
        const RECT bounds = ControlBounds(*this, label);
        MoveControl(*this, label, left + (kDropWidth - Width(bounds)) / 2, bounds.top, Width(bounds),
                    bounds.bottom - bounds.top);
        panelDrop_->Adopt(label);
    }
    SetTextColor(label1_, kDarkBlue);
    const int selectWidth = 140;
    HWND select = AddButton(*this, kSelectFiles, ResText(IDS_SELECT_FILES), left + (kDropWidth - selectWidth) / 2,
                            top + 112 - shift + extra, selectWidth, kButtonHeight, mrNone);
    panelDrop_->Adopt(select);
    SetActiveControl(select);

    popupMenu_ = CreatePopupMenu();
    // The tab sets the shortcut apart in its own column. It is only text: the key itself is
    // handled in OnShortcut.
    AppendMenuW(popupMenu_, MF_STRING, kItemPaste, (ResText(IDS_PASTE_ITEM) + L"\tCtrl+V").c_str());
    MENUITEMINFOW item{};
    item.cbSize = sizeof(item);
    // The mask names the bitmap alone, so the item's text and id stay as they were appended.
    item.fMask = MIIM_BITMAP;
    item.hbmpItem = paste_;
    SetMenuItemInfoW(popupMenu_, kItemPaste, FALSE, &item);
}

void TMainForm::BuildHelpLink() {
    const std::wstring text = ResText(IDS_HELP_LINK);
    // Measured in the font the label takes on under the mouse, so that the text still fits when
    // LabelHelpLinkMouseEnter switches to it.
    const int labelWidth = TextSize(*this, TFontRole::Link, text).cx;
    // The picture and the label centred as one group.
    const int total = 18 + labelWidth + 2;
    // For a label 100 wide the group is 120 wide and starts at 110, with the label at 130.
    const int pictureLeft = (kClientWidth - total) / 2;
    imageHelpLink_ = AddBitmap(*this, pictureLeft, kHelpRowTop, 18, 18, helpLink_);
    labelHelpLink_ = AddLabel(*this, kHelpLink, text, pictureLeft + 18 + 2, kHelpRowTop + 1, labelWidth, 0,
                              TFontRole::Normal, SS_NOTIFY | SS_NOPREFIX);
    // AddBitmap takes no id, so the picture gets one here. SS_NOTIFY makes it report clicks, which
    // OnNotify then treats like those on the label.
    SetWindowLongPtrW(imageHelpLink_, GWLP_ID, kHelpImage);
    SetWindowLongPtrW(imageHelpLink_, GWL_STYLE, GetWindowLongPtrW(imageHelpLink_, GWL_STYLE) | SS_NOTIFY);
    SetTextColor(labelHelpLink_, kLinkBlue);
    SetHandCursor(labelHelpLink_);
    SetHandCursor(imageHelpLink_);
    SetHint(imageHelpLink_, ResText(IDS_HELP_LINK_HINT));
    // Either part switches the label's font, so the picture and the text react as one link.
    for (HWND part : {labelHelpLink_, imageHelpLink_})
        TrackHover(part, [this](bool inside) { inside ? LabelHelpLinkMouseEnter() : LabelHelpLinkMouseLeave(); });
}

void TMainForm::BuildResultAndButtons() {
    // The top of 0 is a placeholder for both panels; Arrange gives them their real rows.
    panelResult_ = std::make_unique<TPanel>(*this, kPanelResult, kPadding, 0, kDropWidth, kResultHeight,
                                            TPanelFrame::None, false);
    panelResult_->Adopt(AddBitmap(*this, kPadding, 2, 16, 16, success_));
    labelSuccess_ = AddLabel(*this, kSuccess, L"", kPadding + 20, 3, kDropWidth - 20, 15, TFontRole::Normal,
                             SS_NOPREFIX);
    panelResult_->Adopt(labelSuccess_);

    panelButtons_ = std::make_unique<TPanel>(*this, kPanelButtons, kPadding, 0, kDropWidth, kButtonHeight);
    panelButtons_->Adopt(AddButton(*this, kAbout, ResText(IDS_ABOUT), kPadding, 0, kButtonWidth, kButtonHeight, mrNone));
    panelButtons_->Adopt(AddButton(*this, kClose, ResText(IDS_CLOSE), kPadding + kDropWidth - kButtonWidth, 0,
                                   kButtonWidth, kButtonHeight, mrNone));
    SetCancelButton(kClose);
}

void TMainForm::Arrange(bool withResult) {
    // The first free row is 175 + 18 + 8 = 201. Without the result line the buttons stand there
    // and the client area is 201 + 25 + 8 = 234 high; with it the buttons move to 229 and the
    // height becomes 262.
    int top = kHelpRowTop + kHelpRowHeight + kPadding;
    if (withResult) {
        MoveControl(*this, panelResult_->Handle(), kPadding, top, kDropWidth, kResultHeight);
        top += kResultHeight + kPadding;
    }
    MoveControl(*this, panelButtons_->Handle(), kPadding, top, kDropWidth, kButtonHeight);
    SetClientSize(kClientWidth, top + kButtonHeight + kPadding);
}

// The window is hidden here, not destroyed. The Close button takes the same path through
// ButtonCloseClick.
bool TMainForm::OnClose() {
    TApplication::Get().Terminate();
    Hide();
    return true;
}

bool TMainForm::OnClick(int id) {
    switch (id) {
        case kSelectFiles: ButtonSelectFilesClick(); return true;
        case kAbout: ButtonAboutClick(); return true;
        case kClose: ButtonCloseClick(); return true;
        default: return false;
    }
}

void TMainForm::OnNotify(int id, int code) {
    if ((id == kHelpLink || id == kHelpImage) && code == STN_CLICKED) LabelHelpLinkClick();
}

bool TMainForm::OnShortcut(const MSG& message) {
    // The Paste item's shortcut, while the focus is inside the drop area.
    const bool control = GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0;
    // With Alt held as well the key is left alone, since AltGr reports itself as Ctrl and Alt
    // together.
    if (message.message != WM_KEYDOWN || message.wParam != 'V' || !control) return false;
    if (!panelDrop_->Contains(GetFocus())) return false;
    ItemPasteClick();
    // Handled even when the clipboard holds no files; ItemPasteClick then does nothing.
    return true;
}

void TMainForm::OnTimer(UINT_PTR id) {
    // HideResultPanel also stops the timer, so it fires once for each showing.
    if (id == kTimerHideResultPanel) HideResultPanel();
}

LRESULT TMainForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Only the first paint goes through FormPaint; the base class still does the painting itself,
    // as the message continues below.
    if (message == WM_PAINT && !painted_) FormPaint();
    if (message == WM_CONTEXTMENU) return MsgContextMenu(wParam, lParam);
    return TTBForm::WndProc(message, wParam, lParam);
}

void TMainForm::FormPaint() {
    // Once per process: the drop area becomes the shell's drop target.
    painted_ = true;
    // The old procedure is kept for two uses: PanelDropMessage passes messages on to it, and the
    // destructor restores it. The replacement stands before the panel accepts files, so no drop
    // can reach the old procedure alone.
    panelDropOriginal_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        panelDrop_->Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TMainForm::PanelDropWndProc)));
    DragAcceptFiles(panelDrop_->Handle(), TRUE);
}

LRESULT CALLBACK TMainForm::PanelDropWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A window procedure has no object of its own, so the form is found through the panel's
    // parent. Until the old procedure has been stored there is nothing to forward to, and the
    // default handling steps in.
    auto* form = dynamic_cast<TMainForm*>(TWindow::FromHandle(GetParent(window)));
    if (!form || !form->panelDropOriginal_) return DefWindowProcW(window, message, wParam, lParam);
    return form->PanelDropMessage(message, wParam, lParam);
}

LRESULT TMainForm::PanelDropMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND panel = panelDrop_->Handle();
    if (message != WM_DROPFILES) return CallWindowProcW(panelDropOriginal_, panel, message, wParam, lParam);
    // The handler runs outside the window layer's own procedure: failures
    // are shown here, and the window stays usable.
    try {
        std::vector<std::wstring> files;
        auto drop = reinterpret_cast<HDROP>(wParam);
        try {
            // The paths are copied out while the drop handle is still valid. Each way out of this
            // block releases the handle once: here when reading fails, below when it succeeds.
            GetDroppedFiles(drop, files);
        } catch (...) {
            DragFinish(drop);
            throw;
        }
        // The old procedure receives the same handle, so it has to run before DragFinish. The run
        // comes after the release because it can take long and needs only the copied paths.
        const LRESULT result = CallWindowProcW(panelDropOriginal_, panel, message, wParam, lParam);
        DragFinish(drop);
        RunFromWindow(files);
        return result;
    } catch (...) {
        TApplication::Get().HandleException();
        return 0;
    }
}

LRESULT TMainForm::MsgContextMenu(WPARAM wParam, LPARAM lParam) {
    HWND target = reinterpret_cast<HWND>(wParam);
    // Goes to the base class directly: sending it through this class's WndProc would lead straight
    // back here without end.
    if (!panelDrop_->Contains(target)) return TTBForm::WndProc(WM_CONTEXTMENU, wParam, lParam);
    // The casts to short keep the sign, which matters on a monitor left of or above the main one:
    // a low word of 65436 means -100.
    POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (lParam == -1) {  // from the keyboard: the middle of the drop area
        RECT bounds;
        GetWindowRect(panelDrop_->Handle(), &bounds);
        at = POINT{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
    }
    // Refreshed right before each showing, so the item matches what the clipboard holds at that
    // moment.
    PopupMenuPopup();
    // TPM_RETURNCMD makes the call return the chosen id instead of posting a command. A menu
    // closed without a choice gives 0, which matches no item.
    const int chosen = TrackPopupMenu(popupMenu_, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, Handle(), nullptr);
    if (chosen == kItemPaste) ItemPasteClick();
    return 0;
}

void TMainForm::PopupMenuPopup() {
    EnableMenuItem(popupMenu_, kItemPaste, MF_BYCOMMAND | (ClipboardHasFiles() ? MF_ENABLED : MF_GRAYED));
}

void TMainForm::ItemPasteClick() {
    // Checked here as well because Ctrl+V arrives without passing through the menu and its greyed
    // item.
    if (!ClipboardHasFiles()) return;
    std::vector<std::wstring> files;
    GetClipboardFiles(files);
    RunFromWindow(files);
}

void TMainForm::ButtonSelectFilesClick() {
    TOpenDialog dialog;
    dialog.Title = ResText(IDS_OPEN_TITLE);
    dialog.Filter = ResText(IDS_OPEN_FILTER);
    // The dialog leaves the program's current folder alone: relative paths
    // and the system's search for libraries must not follow where the user
    // browsed.
    dialog.Options = OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_ENABLESIZING |
                     OFN_DONTADDTORECENT | OFN_NOCHANGEDIR;
    dialog.InitialDir = AnsiToWide(Global() ? Global()->ProgramFolder : std::string());
    // Cancelling leaves the window and any result line untouched.
    if (!dialog.Execute(Handle())) return;
    RunFromWindow(dialog.Files());
}

void TMainForm::ButtonAboutClick() {
    TAboutForm about(Handle());
    // The box lives on the stack, so it is destroyed as soon as its modal loop ends.
    about.ShowModal();
}

void TMainForm::ButtonCloseClick() { OnClose(); }

void TMainForm::LabelHelpLinkClick() { OpenUserGuide(); }

void TMainForm::LabelHelpLinkMouseEnter() {
    SendMessageW(labelHelpLink_, WM_SETFONT, reinterpret_cast<WPARAM>(Font(TFontRole::Link)), TRUE);
}

void TMainForm::LabelHelpLinkMouseLeave() {
    SendMessageW(labelHelpLink_, WM_SETFONT, reinterpret_cast<WPARAM>(Font(TFontRole::Normal)), TRUE);
}

void TMainForm::ShowResultPanel() {
    const std::uint64_t count = Global() ? Global()->DecryptedCount : 0;
    const std::wstring text = FormatResText(IDS_DECRYPTED_COUNT, {std::to_wstring(count)});
    SetControlText(labelSuccess_, text);
    // The line sizes to its text and stands centred under the drop area.
    const int labelWidth = TextSize(*this, TFontRole::Normal, text).cx;
    // The icon and its gap take 20 and the text the rest, up to the drop area's width. A text 120
    // wide gives 140, and the panel then starts at 8 + (325 - 140) / 2 = 100.
    const int width = std::min(kDropWidth, 20 + labelWidth);
    MoveControl(*this, labelSuccess_, 20, 3, width - 20, 15);
    // Arrange sets the panel to full width and fixes its row; the lines after it keep that row and
    // narrow the panel, so the order matters.
    Arrange(true);
    const RECT bounds = ControlBounds(*this, panelResult_->Handle());
    MoveControl(*this, panelResult_->Handle(), kPadding + (kDropWidth - width) / 2, bounds.top, width, kResultHeight);
    if (Visible()) AnimateWindow(panelResult_->Handle(), kSlideMs, AW_SLIDE | AW_VER_POSITIVE);
    // Covers the case without animation, when the form itself is hidden.
    ShowWindow(panelResult_->Handle(), SW_SHOW);
    // Setting the same timer id again restarts the wait, so a later result gets its full time.
    SetTimer(Handle(), kTimerHideResultPanel, kResultVisibleMs, nullptr);
}

void TMainForm::HideResultPanel() {
    KillTimer(Handle(), kTimerHideResultPanel);
    // The constructor calls this before the form is visible, and then nothing slides. The panel is
    // hidden before Arrange closes the gap it leaves.
    if (Visible() && IsWindowVisible(panelResult_->Handle()))
        AnimateWindow(panelResult_->Handle(), kSlideMs, AW_HIDE | AW_SLIDE | AW_VER_NEGATIVE);
    ShowWindow(panelResult_->Handle(), SW_HIDE);
    Arrange(false);
}

void TMainForm::RunFromWindow(const std::vector<std::wstring>& paths) {
    // The old result goes first, while the window can still show it sliding away.
    HideResultPanel();
    Hide();
    try {
        if (OnRunPaths) OnRunPaths(paths, Handle());
    } catch (...) {
        // A failed run must not leave the window hidden. The error travels on to the caller, and
        // the result line is skipped.
        Show();
        throw;
    }
    Show();
    // Read after the run, so it includes what OnRunPaths has just counted.
    if (Global() && Global()->DecryptedCount > 0) ShowResultPanel();
}

}  // namespace kv::win

/*
 * Creates a form's window and fonts, and turns window messages into focus handling, button results
 * and modal showing. A click reaches OnCommand, which offers it to OnClick and otherwise stores
 * the button's modal result; ShowModal's loop reads that result after each message and asks
 * OnCloseQuery before it ends. The application object is told of forms and modal forms as they
 * come and go. A button must exist before it is made the default.
 */
#include "windows/toolkit/form.h"

#include <commctrl.h>

#include "windows/toolkit/application.h"
#include "windows/toolkit/platform_info.h"
#include "windows/toolkit/text_fit.h"

namespace kv::win {

namespace {

int ScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

HFONT MakeFont(const wchar_t* face, int points, int dpi, bool bold, bool underline = false) {
    // A negative height asks for the character height without internal leading: 9 points give 12
    // pixels at 96 DPI and 18 at 144.
    return CreateFontW(-MulDiv(points, dpi, 72), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, underline, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, face);
}

// No WS_CLIPCHILDREN: a group box does not paint its inside, so the form's
// background must be erased under it (else labels in a group stand on
// whatever the screen held before).
constexpr DWORD kFormStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kFormExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

}  // namespace

TTBForm::TTBForm(HWND owner, int behaviour, TFormOwnership ownership)
    : behaviour_(behaviour), taskbar_(this), dpi_(ScreenDpi()) {
    TApplication& application = TApplication::Get();
    if (TTaskbarButton::WindowMessageCreated()) UnfilterWindowMessage(TTaskbarButton::WindowMessageCreated());
    // Behaviour 3: the first window the user sees gets the taskbar button.
    showOnTaskbar_ = behaviour_ == kTaskbarWhenAlone && !application.AnyFormVisible();
    SetFormDefaultFont();
    RECT frame{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT + 200, CW_USEDEFAULT + 100};
    HWND ownerWindow = owner ? owner : application.Handle();
    if (ownership == TFormOwnership::TopLevel) ownerWindow = nullptr;
    CreateHandle(kFormExStyle, kFormStyle, application.Title(), ownerWindow, frame);
    // Registered only now, so that the AnyFormVisible call above counted other forms alone.
    application.AddForm(this);
}

TTBForm::~TTBForm() {
    TApplication::Get().RemoveForm(this);
    // The flag is still set here only if ShowModal did not run to its end, as when an exception
    // left its loop; the windows it disabled would otherwise stay disabled.
    if (ShowingModal()) EnableOtherWindows();
    DestroyHandle();
    for (HFONT font : fonts_)
        if (font) DeleteObject(font);
}

// Slots are indexed by TFontRole, and fonts_ has exactly one for each role, so a new role needs a
// larger array. LargeBold is one point above the normal size: 10 or 9.
void TTBForm::SetFormDefaultFont() {
    const bool vista = CPlatformInfo::Get().VistaOrLater();
    const wchar_t* face = vista ? L"Segoe UI" : L"Tahoma";
    const int points = vista ? 9 : 8;
    fonts_[static_cast<int>(TFontRole::Normal)] = MakeFont(face, points, dpi_, false);
    fonts_[static_cast<int>(TFontRole::Bold)] = MakeFont(face, points, dpi_, true);
    fonts_[static_cast<int>(TFontRole::Large)] = MakeFont(face, 12, dpi_, false);
    fonts_[static_cast<int>(TFontRole::LargeBold)] = MakeFont(face, points + 1, dpi_, true);
    fonts_[static_cast<int>(TFontRole::Small)] = MakeFont(L"Arial", 7, dpi_, false);
    fonts_[static_cast<int>(TFontRole::Link)] = MakeFont(face, points, dpi_, false, true);
}

HFONT TTBForm::Font(TFontRole role) const { return fonts_[static_cast<int>(role)]; }

int TTBForm::Scale(int pixels) const { return MulDiv(pixels, dpi_, 96); }

void TTBForm::SetClientSize(int width, int height) {
    // The requested size is that of the inside; frame and caption are added according to the
    // window's current styles.
    RECT frame{0, 0, Scale(width), Scale(height)};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(Handle(), GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(Handle(), GWL_EXSTYLE)));
    SetWindowPos(Handle(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TTBForm::SetCaption(const std::wstring& caption) { SetWindowTextW(Handle(), caption.c_str()); }

std::wstring TTBForm::Caption() const {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(Handle())) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(Handle(), text.data(), static_cast<int>(text.size()))));
    return text;
}

void TTBForm::SetStayOnTop(bool onTop) {
    SetWindowPos(Handle(), onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TTBForm::Repaint() {
    // RDW_UPDATENOW paints before returning, so the change shows even while no message loop is
    // running.
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void TTBForm::SetDefaultButton(int id) {
    // The previous default goes back to a plain border first; an id of 0 leaves no default button.
    if (defaultId_) SendMessageW(Control(defaultId_), BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    defaultId_ = id;
    if (id) SendMessageW(Control(id), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

void TTBForm::SetHint(HWND control, const std::wstring& text) {
    if (!tooltip_) {
        // Made at the first hint and owned by the form's window, so it is destroyed with it.
        tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0,
                                   0, 0, 0, Handle(), nullptr, TApplication::Get().Instance(), nullptr);
        SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, Scale(600));
    }
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = const_cast<wchar_t*>(text.c_str());
    if (!SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool)) || text.empty())
        SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // An empty text has removed the tool above and adds none, which leaves the control without a
    // hint.
    if (!text.empty()) SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void TTBForm::DoShow() {
    // The icon and taskbar set-up runs once for each window handle; later showings leave here.
    if (Handle() == lastHandle_) return;
    if (showOnTaskbar_) taskbar_.Show();
    TApplication& application = TApplication::Get();
    if (application.Icon()) {
        SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(application.SmallIcon()));
        SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(application.Icon()));
    }
    lastHandle_ = Handle();
}

void TTBForm::Show() {
    // Read before DoShow, which records the handle; asked afterwards, even the first showing would
    // look like a repeat and OnShow would not run.
    const bool first = Handle() != lastHandle_;
    DoShow();
    ShowWindow(Handle(), SW_SHOW);
    if (activeControl_) SetFocus(activeControl_);
    if (first) OnShow();
}

void TTBForm::Hide() { ShowWindow(Handle(), SW_HIDE); }

bool TTBForm::Visible() const { return Handle() && IsWindowVisible(Handle()); }

BOOL CALLBACK TTBForm::DisableOne(HWND window, LPARAM self) {
    auto* form = reinterpret_cast<TTBForm*>(self);
    // Windows that were disabled already are not recorded. With form B shown modally over modal
    // form A, closing B enables A, but the main form stays disabled until A closes too.
    if (window != form->Handle() && IsWindowVisible(window) && IsWindowEnabled(window)) {
        form->disabled_[window] = true;
        EnableWindow(window, FALSE);
    }
    return TRUE;
}

void TTBForm::DisableOtherWindows() {
    disabled_.clear();
    EnumThreadWindows(GetCurrentThreadId(), &DisableOne, reinterpret_cast<LPARAM>(this));
}

void TTBForm::EnableOtherWindows() {
    for (const auto& entry : disabled_)
        if (IsWindow(entry.first)) EnableWindow(entry.first, TRUE);
    disabled_.clear();
}

int TTBForm::ShowModal() {
    TApplication& application = TApplication::Get();
    // Cleared before the loop, since a result left from an earlier showing would end this one.
    modalResult_ = mrNone;
    showingModal_ = true;
    application.PushModal(this);
    DisableOtherWindows();
    Show();
    SetForegroundWindow(Handle());
    for (;;) {
        application.HandleMessage();
        // Termination counts as Cancel unless a result is already set. OnCloseQuery is still asked
        // then, but cannot keep the loop going.
        if (application.Terminated() && modalResult_ == mrNone) modalResult_ = mrCancel;
        if (modalResult_ == mrNone) continue;
        if (OnCloseQuery(modalResult_) || application.Terminated()) break;
        modalResult_ = mrNone;
    }
    // Enable the others first, so that activation goes back to one of them.
    EnableOtherWindows();
    Hide();
    application.PopModal(this);
    showingModal_ = false;
    return modalResult_;
}

bool TTBForm::PreTranslateMessage(MSG& message) {
    // Shortcuts come first because IsDialogMessageW consumes keys such as Tab, Enter and Esc.
    if ((message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) && OnShortcut(message)) return true;
    return IsDialogMessageW(Handle(), &message) != FALSE;
}

LRESULT TTBForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ACTIVATE) return MsgActivate(wParam, lParam);
    if (message == WM_SETCURSOR) return MsgSetCursor(wParam, lParam);
    // A message number of 0 would match WM_NULL, so it is excluded.
    if (message != 0 && message == TTaskbarButton::WindowMessageCreated()) return MsgTaskbarButtonCreated();
    if (message == TextFitMessage()) return TextFit(reinterpret_cast<HWND>(wParam));
    return TWindow::WndProc(message, wParam, lParam);
}

LRESULT TTBForm::MsgActivate(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == WA_ACTIVE && !IsWindowEnabled(Handle())) {
        // The user clicked a window that a modal form blocks: bring that one forward.
        TTBForm* modal = TApplication::Get().ModalForm();
        if (modal && modal != this) SetForegroundWindow(modal->Handle());
        return 0;
    }
    // As a dialog does: the focus goes back to the control that had it (the
    // active control at first) whenever the window is activated again.
    if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(Handle(), focus)) focus_ = focus;
        return DefaultProc(WM_ACTIVATE, wParam, lParam);
    }
    // The default handling gives the focus to the window itself, so the control is focused
    // afterwards.
    const LRESULT result = DefaultProc(WM_ACTIVATE, wParam, lParam);
    HWND restore = focus_ && IsWindow(focus_) && IsWindowVisible(focus_) && IsWindowEnabled(focus_) ? focus_ : activeControl_;
    // A nonzero high word means that the window is minimised; the focus is then left alone.
    if (restore && !HIWORD(wParam)) SetFocus(restore);
    return result;
}

LRESULT TTBForm::MsgSetCursor(WPARAM wParam, LPARAM lParam) {
    // wParam is the window under the cursor. A child's message is offered to its parent first, and
    // TRUE stops the default cursor from replacing this one.
    if (handCursor_.count(reinterpret_cast<HWND>(wParam))) {
        SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32649)));
        return TRUE;
    }
    return DefaultProc(WM_SETCURSOR, wParam, lParam);
}

LRESULT TTBForm::MsgTaskbarButtonCreated() {
    if (SUCCEEDED(taskbar_.CreateWin7Interface()) && OnTaskbarButtonCreated) OnTaskbarButtonCreated(*this);
    return 0;
}

static bool IsStaticControl(HWND control) {
    wchar_t kind[16] = {};
    return control && GetClassNameW(control, kind, 16) && lstrcmpiW(kind, L"Static") == 0;
}

void TTBForm::OnCommand(int id, int code, HWND control) {
    // A static's click (STN_CLICKED) has the number of a button's click.
    if (code != BN_CLICKED || (control && !IsWindowEnabled(control)) || IsStaticControl(control)) {
        // Clicks of statics and of disabled controls arrive here too, so OnNotify sees them rather
        // than OnClick.
        if (control) OnNotify(id, code);
        return;
    }
    // A button whose own id is IDCANCEL comes with its window and is treated as an ordinary click.
    if (id == IDCANCEL && !control) {
        // Esc: the cancel button's click, when there is an enabled one.
        if (!cancelId_ || !IsWindowEnabled(Control(cancelId_))) return;
        id = cancelId_;
    }
    if (OnClick(id)) return;
    auto result = buttonResults_.find(id);
    // Storing the result closes nothing by itself; ShowModal acts on it once the message has been
    // handled.
    if (result != buttonResults_.end() && result->second != mrNone) modalResult_ = result->second;
}

// The Cancel stored for a modal form still passes through OnCloseQuery, so the form can refuse its
// close box.
bool TTBForm::OnClose() {
    // The close box ends a modal form with Cancel; others just hide.
    if (showingModal_) modalResult_ = mrCancel;
    else Hide();
    return true;
}

HBRUSH TTBForm::OnControlColor(HDC dc, HWND control) {
    auto color = colors_.find(control);
    if (color == colors_.end()) return nullptr;
    ::SetTextColor(dc, color->second);
    // The text background and the returned brush have the same colour, so the text shows no box of
    // its own. The brush belongs to the system and must not be deleted.
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return GetSysColorBrush(COLOR_BTNFACE);
}

}  // namespace kv::win

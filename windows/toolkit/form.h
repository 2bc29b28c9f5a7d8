#pragma once
// TTBForm, the base of every form: a dialog-like top-level window laid out in
// 96-DPI pixels (scaled to the screen), Segoe UI 9 pt (Tahoma 8 pt before
// Vista), keyboard navigation, buttons with modal results and default/cancel
// roles, hints, modal showing, and the taskbar button:
//   - behaviour 3: the form gets its own taskbar button exactly when no other
//     form of the program is visible when it is built;
//   - "TaskbarButtonCreated" creates the taskbar interface, then
//     OnTaskbarButtonCreated runs;
//   - activating a window that a modal form disables brings the modal form
//     forward instead.
#include <windows.h>

#include <functional>
#include <map>
#include <string>

#include "windows/toolkit/taskbar_button.h"
#include "windows/toolkit/window.h"

namespace kv::win {

// Modal results; Repair (All) and Yes to All keep the numbers the engine's
// dialogs have always used.
enum TModalResult : int {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
    mrYes = 6, mrNo = 7, mrAll = 9, mrYesToAll = 10
};

enum class TFontRole { Normal, Bold, Large, LargeBold, Small, Link };

constexpr int kTaskbarWhenAlone = 3;

// Who owns a form's window. The main window belongs to nobody: it is on the
// taskbar by itself and it is the root owner whose rectangle a run's dialogs
// are centred on (were it owned by the hidden, zero-sized application window,
// that empty rectangle would be the root owner's).
enum class TFormOwnership { Owned, TopLevel };

class TTBForm : public TWindow {
public:
    // The window is built hidden, owned by `owner` (the application window
    // when null), or by nobody for TFormOwnership::TopLevel.
    explicit TTBForm(HWND owner, int behaviour = kTaskbarWhenAlone,
                     TFormOwnership ownership = TFormOwnership::Owned);
    ~TTBForm() override;

    // --- showing ----------------------------------------------------------
    void Show();
    void Hide();
    bool Visible() const;
    // Shows the form modally; every other window of the program is disabled
    // meanwhile. Returns the modal result.
    int ShowModal();
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result) { modalResult_ = result; }
    bool ShowingModal() const { return showingModal_; }
    void SetStayOnTop(bool onTop);
    void SetCaption(const std::wstring& caption);
    std::wstring Caption() const;
    void Repaint();

    // --- layout (96-DPI pixels) -------------------------------------------
    int Scale(int pixels) const;
    void SetClientSize(int width, int height);
    HFONT Font(TFontRole role = TFontRole::Normal) const;
    bool ShowsOnTaskbar() const { return showOnTaskbar_; }

    // --- controls -----------------------------------------------------------
    // A button `id` that ends the modal loop with `modalResult` (mrNone: it
    // does not). The default button answers Enter, the cancel button Esc.
    void SetButtonResult(int id, int modalResult) { buttonResults_[id] = modalResult; }
    void SetDefaultButton(int id);
    void SetCancelButton(int id) { cancelId_ = id; }
    void SetActiveControl(HWND control) { activeControl_ = control; }
    void SetHint(HWND control, const std::wstring& text);
    void SetTextColor(HWND control, COLORREF color) { colors_[control] = color; }
    // The hand cursor over `control` (links).
    void SetHandCursor(HWND control) { handCursor_[control] = true; }
    HWND Control(int id) const { return GetDlgItem(Handle(), id); }

    TTaskbarButton& TaskbarButton() { return taskbar_; }
    std::function<void(TTBForm&)> OnTaskbarButtonCreated;

    // --- for the application object ---------------------------------------
    // Shortcuts, then keyboard navigation; true when the message was used.
    bool PreTranslateMessage(MSG& message);
    virtual void OnIdle() {}

protected:
    // The first showing of the window (after the taskbar set-up).
    virtual void OnShow() {}
    // A click on button `id`; true when handled here (no modal result then).
    virtual bool OnClick(int /*id*/) { return false; }
    // Any other notification of a control.
    virtual void OnNotify(int /*id*/, int /*code*/) {}
    // Key preview; true when the key was used.
    virtual bool OnShortcut(const MSG& /*message*/) { return false; }
    // The modal loop is about to end with `result`; false keeps it open.
    virtual bool OnCloseQuery(int /*result*/) { return true; }

    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The taskbar button goes first (it resets the progress on the window).
    void OnDestroying() override { taskbar_.Close(); }
    void OnCommand(int id, int code, HWND control) override;
    bool OnClose() override;
    HBRUSH OnControlColor(HDC dc, HWND control) override;
    int DefaultButtonId() const override { return defaultId_; }

private:
    void SetFormDefaultFont();
    void DoShow();
    LRESULT MsgActivate(WPARAM wParam, LPARAM lParam);
    LRESULT MsgTaskbarButtonCreated();
    LRESULT MsgSetCursor(WPARAM wParam, LPARAM lParam);
    static BOOL CALLBACK DisableOne(HWND window, LPARAM self);
    void DisableOtherWindows();
    void EnableOtherWindows();

    int behaviour_;
    bool showOnTaskbar_ = false;
    HWND lastHandle_ = nullptr;
    TTaskbarButton taskbar_;
    int dpi_ = 96;
    HFONT fonts_[6] = {};
    int modalResult_ = mrNone;
    bool showingModal_ = false;
    std::map<int, int> buttonResults_;
    int defaultId_ = 0;
    int cancelId_ = 0;
    HWND activeControl_ = nullptr;
    HWND focus_ = nullptr;  // the control that had the focus when the window was deactivated
    HWND tooltip_ = nullptr;
    std::map<HWND, COLORREF> colors_;
    std::map<HWND, bool> disabled_;
    std::map<HWND, bool> handCursor_;
};

}  // namespace kv::win

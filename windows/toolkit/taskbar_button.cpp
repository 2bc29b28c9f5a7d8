/*
 * Drives one form's taskbar progress and tooltip through a COM interface kept in list_, which is
 * null until CreateWin7Interface succeeds. COM must be initialised on the calling thread before
 * that call. The window handle is asked of the form at each use and never stored, so the calls
 * follow the form's current window. Close has to come while that window exists, or the progress
 * cannot be reset.
 */
#include "windows/toolkit/taskbar_button.h"

namespace kv::win {

namespace {

const CLSID kClsidTaskbarList = {0x56FDF344, 0xFD6D, 0x11D0, {0x95, 0x8A, 0x00, 0x60, 0x97, 0xC9, 0xA0, 0x90}};
const IID kIidTaskbarList3 = {0xEA1AFB91, 0x9E28, 0x4B86, {0x90, 0xE9, 0x9E, 0x9F, 0x8A, 0x5E, 0xEF, 0xAF}};

}  // namespace

UINT TTaskbarButton::WindowMessageCreated() {
    static const UINT message = RegisterWindowMessageA("TaskbarButtonCreated");
    return message;
}

bool UnfilterWindowMessage(UINT message) {
    using TFilter = BOOL(WINAPI*)(UINT, DWORD);
    HMODULE user = GetModuleHandleW(L"user32.dll");
    auto filter = user ? reinterpret_cast<TFilter>(reinterpret_cast<void*>(GetProcAddress(user, "ChangeWindowMessageFilter"))) : nullptr;
    return !filter || filter(message, 1 /* MSGFLT_ADD */) != FALSE;
}

TTaskbarButton::TTaskbarButton(const TWindow* form) : form_(form) {}

TTaskbarButton::~TTaskbarButton() { Close(); }

void TTaskbarButton::Close() {
    // With no window left, the reset is skipped and the interface is still released.
    if (list_ && Window()) list_->SetProgressState(Window(), TBPF_NOPROGRESS);
    Release();
}

HWND TTaskbarButton::Window() const { return form_ ? form_->Handle() : nullptr; }

void TTaskbarButton::Release() {
    if (list_) list_->Release();
    // Clearing the pointer lets Close and then the destructor run without a second release.
    list_ = nullptr;
}

HRESULT TTaskbarButton::CreateWin7Interface() {
    // The shell announces the button again when Explorer restarts, so an interface from an earlier
    // call is dropped first.
    Release();
    void* created = nullptr;
    HRESULT result = CoCreateInstance(kClsidTaskbarList, nullptr, CLSCTX_INPROC_SERVER, kIidTaskbarList3, &created);
    if (FAILED(result)) return result;
    list_ = static_cast<ITaskbarList3*>(created);
    result = list_->HrInit();
    // An interface that failed to initialise is not kept, so HasInterface answers false and the
    // setters return E_FAIL.
    if (FAILED(result)) Release();
    return result;
}

HRESULT TTaskbarButton::SetProgressValue(ULONGLONG completed, ULONGLONG total) {
    if (!list_ || !Window()) return E_FAIL;
    return list_->SetProgressValue(Window(), completed, total);
}

HRESULT TTaskbarButton::SetProgressState(TBPFLAG state) {
    if (!list_ || !Window()) return E_FAIL;
    return list_->SetProgressState(Window(), state);
}

HRESULT TTaskbarButton::SetThumbnailTooltip(const std::wstring& text) {
    if (!list_ || !Window()) return E_FAIL;
    return list_->SetThumbnailTooltip(Window(), text.c_str());
}

void TTaskbarButton::Show() {
    HWND window = Window();
    if (!window) return;
    LONG_PTR style = GetWindowLongPtrW(window, GWL_EXSTYLE);
    // WS_EX_APPWINDOW asks for a taskbar button, while WS_EX_TOOLWINDOW would keep the window off
    // the taskbar.
    style = (style | WS_EX_APPWINDOW) & ~static_cast<LONG_PTR>(WS_EX_TOOLWINDOW);
    SetWindowLongPtrW(window, GWL_EXSTYLE, style);
}

}  // namespace kv::win

/*
 * Keeps the program's message loop, its hidden owner window and the lists of open and modal forms.
 * Run repeats HandleMessage until terminated_ is set; ProcessMessages drains the queue in the
 * middle of long work, and both send messages through Dispatch, which offers them to the form they
 * belong to first. The form lists hold plain pointers without owning them, so a form must be
 * removed before it is destroyed. They also decide which window owns a message box or comes to the
 * front.
 */
#include "windows/toolkit/application.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

#include "windows/toolkit/form.h"

namespace kv::win {

TApplication& TApplication::Get() {
    static TApplication application;
    return application;
}

void TApplication::Initialize(HINSTANCE instance, int iconId) {
    instance_ = instance;
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES |
                                                        ICC_ANIMATE_CLASS | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    // The class has to be registered before the window below is created from it.
    RegisterWindowClass(instance);
    icon_ = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(iconId), IMAGE_ICON,
                                          GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    smallIcon_ = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(iconId), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    // A tool window never shows a taskbar button of its own; it owns the forms.
    handle_ = CreateWindowExW(WS_EX_TOOLWINDOW, WindowClassName(), title_.c_str(), WS_POPUP | WS_SYSMENU, 0, 0, 0,
                              0, nullptr, nullptr, instance, nullptr);
}

void TApplication::SetTitle(const std::wstring& title) {
    title_ = title;
    // Before Initialize there is no window yet; the stored title is then used when it is created.
    if (handle_) SetWindowTextW(handle_, title_.c_str());
}

void TApplication::Run() {
    while (!terminated_) HandleMessage();
}

// Handles one message, or with an empty queue runs the idle handlers once and sleeps until
// something arrives.
void TApplication::HandleMessage() {
    MSG message;
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        Dispatch(message);
        return;
    }
    Idle();
    // An idle handler may have ended the program, so the flag is read again before the thread goes
    // to sleep.
    if (!terminated_) WaitMessage();
}

void TApplication::ProcessMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        if (!Dispatch(message)) break;
}

bool TApplication::Dispatch(MSG& message) {
    // PM_REMOVE has taken WM_QUIT off the queue, so terminated_ is what carries the request on to
    // Run after a nested ProcessMessages has swallowed it.
    if (message.message == WM_QUIT) {
        terminated_ = true;
        return false;
    }
    // A message posted to the thread has no window, and then no form is asked.
    HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    TTBForm* form = root ? dynamic_cast<TTBForm*>(TWindow::FromHandle(root)) : nullptr;
    try {
        if (form && form->PreTranslateMessage(message)) return true;
    } catch (...) {
        // The failed message counts as handled; the error is shown and the loop goes on.
        HandleException();
        return true;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
    return true;
}

void TApplication::Idle() {
    // A copy: an idle handler may close its form.
    const std::vector<TTBForm*> forms = forms_;
    // The pointer is looked up in the live list before it is used, as an earlier handler in this
    // same pass may have removed that form.
    for (TTBForm* form : forms)
        if (std::find(forms_.begin(), forms_.end(), form) != forms_.end()) form->OnIdle();
}

void TApplication::Terminate() {
    terminated_ = true;
    // WM_QUIT also ends loops that do not read terminated_, such as the one inside a system
    // message box.
    PostQuitMessage(0);
}

TTBForm* TApplication::ActiveForm() const {
    HWND active = GetActiveWindow();
    for (TTBForm* form : forms_)
        if (form->Handle() == active) return form;
    return nullptr;
}

HWND TApplication::DialogOwner(bool orMainForm) const {
    if (TTBForm* active = ActiveForm(); active && active->Visible()) return active->Handle();
    if (orMainForm && MainForm) return MainForm->Handle();
    return handle_;
}

bool TApplication::AnyFormVisible() const {
    return std::any_of(forms_.begin(), forms_.end(), [](TTBForm* form) { return form->Visible(); });
}

TTBForm* TApplication::ModalForm() const { return modal_.empty() ? nullptr : modal_.back(); }

void TApplication::Restore() {
    for (TTBForm* form : forms_)
        if (form->Visible() && IsIconic(form->Handle())) ShowWindow(form->Handle(), SW_RESTORE);
}

void TApplication::BringToFront() {
    Restore();
    // The innermost modal form comes first, then the active form, then the visible form added
    // last.
    TTBForm* top = ModalForm() ? ModalForm() : ActiveForm();
    if (!top) {
        for (auto it = forms_.rbegin(); it != forms_.rend(); ++it)
            if ((*it)->Visible()) {
                top = *it;
                break;
            }
    }
    if (top) SetForegroundWindow(top->Handle());
}

int TApplication::MessageBox(const std::wstring& text, UINT flags) {
    TTBForm* owner = ModalForm() ? ModalForm() : ActiveForm();
    // Without a modal or active form the box has no owner and stands on its own.
    HWND window = owner ? owner->Handle() : nullptr;
    return MessageBoxW(window, text.c_str(), title_.c_str(), flags);
}

void TApplication::ShowException(const std::exception& error) {
    // Our exceptions' what() is their Message().
    const std::string message = error.what();
    std::wstring text;
    if (messageText_) {
        text = messageText_(message);
    } else {
        // The first call measures and the second converts. An empty message measures 0 and leaves
        // the text empty.
        const int length = MultiByteToWideChar(CP_ACP, 0, message.data(), static_cast<int>(message.size()), nullptr, 0);
        text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
        if (length > 0) MultiByteToWideChar(CP_ACP, 0, message.data(), static_cast<int>(message.size()), text.data(), length);
    }
    MessageBox(text, MB_OK | MB_ICONERROR | MB_TOPMOST);
}

// Call this from inside a catch block: the bare throw picks up the exception being handled, and
// with none it ends the program. The same happens if showing the message throws, because of
// noexcept.
void TApplication::HandleException() noexcept {
    try {
        throw;
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        ShowException(std::runtime_error(std::string()));
    }
}

void TApplication::AddForm(TTBForm* form) { forms_.push_back(form); }

// Clears every place that holds the pointer, the modal list and MainForm included, so that none is
// left pointing at a destroyed form.
void TApplication::RemoveForm(TTBForm* form) {
    forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
    modal_.erase(std::remove(modal_.begin(), modal_.end(), form), modal_.end());
    if (MainForm == form) MainForm = nullptr;
}

void TApplication::PushModal(TTBForm* form) { modal_.push_back(form); }

// Removes by value rather than from the end, so modal forms may close out of order.
void TApplication::PopModal(TTBForm* form) { modal_.erase(std::remove(modal_.begin(), modal_.end(), form), modal_.end()); }

}  // namespace kv::win

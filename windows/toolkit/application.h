#pragma once
// The application object: title and icon, the hidden application window (the
// owner of every form, never on the taskbar), the message loop with keyboard
// navigation and shortcuts for our forms, idle processing, the terminate
// flag, the main form and the active form.
#include <windows.h>

#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace kv::win {

class TTBForm;

class TApplication {
public:
    static TApplication& Get();

    // Common controls, the window class and the hidden application window
    // with the program's icon (resource `iconId`).
    void Initialize(HINSTANCE instance, int iconId);
    HINSTANCE Instance() const { return instance_; }
    HWND Handle() const { return handle_; }

    void SetTitle(const std::wstring& title);
    const std::wstring& Title() const { return title_; }
    HICON Icon() const { return icon_; }
    HICON SmallIcon() const { return smallIcon_; }

    // Runs the message loop until Terminate (or WM_QUIT).
    void Run();
    // Handles one message, or, with none waiting, runs the idle work and waits.
    void HandleMessage();
    // Handles every message waiting now; returns at once when there is none.
    void ProcessMessages();
    void Terminate();
    bool Terminated() const { return terminated_; }

    TTBForm* MainForm = nullptr;
    // The form of the active window of this thread, if it is one of ours.
    TTBForm* ActiveForm() const;
    bool AnyFormVisible() const;
    // The top form that is showing modally, if any.
    TTBForm* ModalForm() const;
    // The window a new dialog belongs to: the active form while it is visible,
    // else the main form (when `orMainForm`), else the application window.
    HWND DialogOwner(bool orMainForm = true) const;
    // Restores a minimised program and brings its top window forward.
    void BringToFront();
    void Restore();

    // A message box with the title as caption, over the active form.
    int MessageBox(const std::wstring& text, UINT flags);
    // The framework's handler: the exception's message in an error box.
    void ShowException(const std::exception& error);
    // Inside a catch block: shows the exception being handled (one that is
    // no std::exception shows an empty message). Event handlers end here, so
    // a failing click or drop leaves the program running.
    void HandleException() noexcept;
    // How ShowException turns a message into window text; unset: as ANSI.
    void SetMessageText(std::function<std::wstring(const std::string&)> convert) { messageText_ = std::move(convert); }

    // Forms announce themselves while they live.
    void AddForm(TTBForm* form);
    void RemoveForm(TTBForm* form);
    void PushModal(TTBForm* form);
    void PopModal(TTBForm* form);

private:
    bool Dispatch(MSG& message);
    void Idle();

    HINSTANCE instance_ = nullptr;
    HWND handle_ = nullptr;
    HICON icon_ = nullptr;
    HICON smallIcon_ = nullptr;
    std::wstring title_;
    bool terminated_ = false;
    std::vector<TTBForm*> forms_;
    std::vector<TTBForm*> modal_;
    std::function<std::wstring(const std::string&)> messageText_;
};

}  // namespace kv::win

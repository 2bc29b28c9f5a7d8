#pragma once
// One form's button on the taskbar: its own button (extended styles) and,
// once the shell has announced the button ("TaskbarButtonCreated"), progress
// state, value and thumbnail tooltip through the taskbar interface. Every
// progress call returns E_FAIL until then, or on systems without it.
#include <windows.h>
#include <shobjidl.h>

#include <string>

#include "windows/toolkit/window.h"

namespace kv::win {

class TTaskbarButton {
public:
    // Works on the form's current window handle.
    explicit TTaskbarButton(const TWindow* form);
    ~TTaskbarButton();
    TTaskbarButton(const TTaskbarButton&) = delete;
    TTaskbarButton& operator=(const TTaskbarButton&) = delete;

    // The number of "TaskbarButtonCreated", registered once; 0 if that failed.
    static UINT WindowMessageCreated();

    // Resets the progress on the form's window and releases the interface;
    // the destructor does the same. The form calls it before its window goes.
    void Close();

    HRESULT CreateWin7Interface();
    bool HasInterface() const { return list_ != nullptr; }
    HRESULT SetProgressValue(ULONGLONG completed, ULONGLONG total);
    HRESULT SetProgressState(TBPFLAG state);
    HRESULT SetThumbnailTooltip(const std::wstring& text);
    // Gives the form's window its own taskbar button.
    void Show();

private:
    HWND Window() const;
    void Release();

    const TWindow* form_;
    ITaskbarList3* list_ = nullptr;
};

// Lets the shell's registered message through the message filter of an
// elevated process (looked up at run time). True when the filter took the
// message, and on older systems, which have no such filter.
bool UnfilterWindowMessage(UINT message);

}  // namespace kv::win

#pragma once
// The passphrase dialog. On OK it stores the typed text into the caller's key
// and overwrites its edit field; an empty passphrase cannot be confirmed. It
// shows the Caps Lock and Num Lock states, offers "Hide Typing" and a Help
// button, and brings itself to the front when it appears.
#include <windows.h>

#include "windows/toolkit/form.h"

namespace kv {
class CKey;
}

namespace kv::win {

struct TInfoToCenterForm {
    bool CenterOnScreen = true;   // on the active form's screen; the rest is ignored
    HWND Window = nullptr;        // else: centre on this window when set
    RECT Rect{0, 0, 0, 0};        // else: centre on this rectangle (screen pixels)
};

struct TFormKData {
    int Mode = 1;                 // 1: one entry of an existing passphrase
    int HelpContext = 8;
    CKey* Key = nullptr;          // receives the passphrase on OK
    char PasswordChar = '*';      // 0: plain text
    bool ShowHideTyping = true;
    bool HideTyping = true;       // the box's state is written back on OK
    bool StayOnTop = true;
};

class TFormEnterK : public TTBForm {
public:
    TFormEnterK(HWND owner, TFormKData* data);
    ~TFormEnterK() override;

    void OnIdle() override;

protected:
    void OnShow() override;
    bool OnClick(int id) override;
    void OnNotify(int id, int code) override;
    bool OnShortcut(const MSG& message) override;
    bool OnCloseQuery(int result) override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void MaskEdit1Change();
    void KeepWithinKeyLimit();
    void CheckBoxHideTypingClick();
    void ButtonHelpClick();
    void ActionKeyLocksStateUpdate();
    void StoreKey();
    void WipeEdit();
    LRESULT MsgBringToFront();

    TFormKData* data_;
    HWND edit_, ok_, hideTyping_, imageNum_, imageCaps_;
    int numTag_ = 0, capsTag_ = 0;
    HBITMAP ledOn_, ledOff_, key_;
};

// How many of the first `length` characters of `text` fit in `maxBytes`
// bytes of `codePage` (a surrogate pair is never split). The passphrase is
// kept in the ANSI code page, where a character may take two bytes.
int CharactersWithinBytes(const wchar_t* text, int length, UINT codePage, int maxBytes);

// Shows the dialog modally over what `info` says; true when it closed with OK
// (the passphrase is then in data.Key).
bool ShowKForm(const TInfoToCenterForm& info, TFormKData& data);

}  // namespace kv::win

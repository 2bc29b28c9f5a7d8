/*
 * Decides whether a control's text fits by measuring it with flags that match the way the control
 * draws. TextFit reads the window class and style, picks the flags and the space the text really
 * has, and leaves the measuring to Measure and the comparison to Within. Empty text, a handle that
 * is no window and kinds it does not handle give kTextFitNotApplicable rather than a verdict.
 */
#include "shell/win32/ui/text_fit.h"

#include <string>

namespace kv::win {

namespace {

std::wstring TextOf(HWND control) {
    // The extra character is for the terminating null, which the count from GetWindowTextW leaves
    // out, so the resize drops it.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The rectangle `text` needs in `control`'s font: `width` wide at most when
// `flags` break words.
RECT Measure(HWND control, const std::wstring& text, int width, UINT flags) {
    RECT needed{0, 0, width, 0};
    HDC dc = GetDC(control);
    // A fresh DC carries the system font, so without this the size would not be the control's own.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    // DT_CALCRECT draws nothing; it sets the height and widens the rectangle for a word longer
    // than `width`, which Within then reports as not fitting.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, flags | DT_CALCRECT | DT_EXPANDTABS);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return needed;
}

TTextFit Within(const RECT& needed, int width, int height) {
    return needed.right - needed.left <= width && needed.bottom - needed.top <= height ? kTextFits : kTextDoesNotFit;
}

}  // namespace

UINT TextFitMessage() {
    // Registering the same string gives the same number in other processes, which lets another
    // program send this message.
    static const UINT message = RegisterWindowMessageW(L"KVDecrypt.TextFit");
    return message;
}

TTextFit TextFit(HWND control) {
    if (!IsWindow(control)) return kTextFitNotApplicable;
    const std::wstring text = TextOf(control);
    if (text.empty()) return kTextFitNotApplicable;
    wchar_t kind[32] = {};
    GetClassNameW(control, kind, 32);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE));
    RECT client;
    GetClientRect(control, &client);
    const int width = client.right, height = client.bottom;
    if (lstrcmpiW(kind, L"Static") == 0) {
        const DWORD type = style & SS_TYPEMASK;
        if ((style & SS_ELLIPSISMASK) != 0) return kTextFitNotApplicable;  // cut on purpose
        if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_LEFTNOWORDWRAP && type != SS_SIMPLE)
            return kTextFitNotApplicable;
        const bool wraps = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT;
        const UINT flags = (wraps ? DT_WORDBREAK : DT_SINGLELINE) | ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0);
        return Within(Measure(control, text, width, flags), width, height);
    }
    if (lstrcmpiW(kind, L"Button") == 0) {
        const DWORD type = style & BS_TYPEMASK;
        // With an SM_CXEDGE of 2, a push button 75 wide leaves 75 - 2 * (2 + 2) = 67 pixels for
        // its caption.
        const RECT needed = Measure(control, text, width, DT_SINGLELINE);
        if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON)  // the frame and focus rectangle take room
            return Within(needed, width - 2 * (GetSystemMetrics(SM_CXEDGE) + 2), height - 2 * GetSystemMetrics(SM_CYEDGE));
        if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX)  // the box and its gap
            return Within(needed, width - GetSystemMetrics(SM_CXMENUCHECK) - 4, height);
        if (type == BS_GROUPBOX) return Within(needed, width - 16, height);
        return kTextFitNotApplicable;
    }
    if (lstrcmpiW(kind, L"Edit") == 0 && (style & ES_MULTILINE) && (style & ES_READONLY) && !(style & WS_VSCROLL)) {
        RECT format{};
        SendMessageW(control, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        // An edit control wraps its text at the formatting rectangle, which can be narrower than
        // the client area.
        const int formatWidth = format.right - format.left;
        return Within(Measure(control, text, formatWidth, DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX), formatWidth,
                      format.bottom - format.top);
    }
    return kTextFitNotApplicable;
}

}  // namespace kv::win

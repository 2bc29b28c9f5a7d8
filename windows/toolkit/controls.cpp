/*
 * Builds a form's child controls and converts between 96-DPI layout units and screen pixels. The
 * Add functions share one creator that scales the edges, makes the window and gives it the form's
 * font; several then send the messages their kind of control needs. Measuring and reading back
 * convert the other way. No state is kept here: button roles, results and hints are held by the
 * form.
 */
#include "windows/toolkit/controls.h"

#include <commctrl.h>

#include "windows/toolkit/application.h"

namespace kv::win {

namespace {

// At 120 DPI a control at x 2 with width 2 gets the edges 3 and 5, hence 2 pixels. Scaling the
// width by itself would give 3 and reach into a neighbour placed at 4, which starts at pixel 5.
HWND Make(TTBForm& form, const wchar_t* kind, const std::wstring& text, DWORD style, DWORD exStyle, int id, int x,
          int y, int width, int height, TFontRole font = TFontRole::Normal) {
    // The edges are scaled, not the sizes: neighbours never overlap by rounding.
    HWND control = CreateWindowExW(exStyle, kind, text.c_str(), WS_CHILD | WS_VISIBLE | style, form.Scale(x),
                                   form.Scale(y), form.Scale(x + width) - form.Scale(x),
                                   form.Scale(y + height) - form.Scale(y), form.Handle(),
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), TApplication::Get().Instance(),
                                   nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(form.Font(font)), FALSE);
    return control;
}

SIZE TextExtent(TTBForm& form, TFontRole font, const std::wstring& text) {
    SIZE size{0, 0};
    HDC dc = GetDC(form.Handle());
    HGDIOBJ old = SelectObject(dc, form.Font(font));
    // Access-key marks take no room.
    std::wstring shown;
    // The first of two marks is skipped by the inner increment and the second is kept, so A&&B is
    // measured as A&B, while &Open is measured as Open.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != L'&' || (i + 1 < text.size() && text[i + 1] == L'&' && ++i)) shown += text[i];
    GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(form.Handle(), dc);
    return size;
}

// Scale(96) is the form's DPI, so 150 pixels at 144 DPI become 100.
int Unscale(TTBForm& form, int pixels) { return MulDiv(pixels, 96, form.Scale(96)); }

}  // namespace

SIZE TextSize(TTBForm& form, TFontRole font, const std::wstring& text) {
    // Unscaling can round down: 100 pixels at 288 DPI give 33, which scales back to only 99. The
    // extra unit of width keeps the end of the text from being cut.
    const SIZE size = TextExtent(form, font, text);
    return SIZE{Unscale(form, size.cx) + 1, Unscale(form, size.cy)};
}

int WrappedTextHeight(TTBForm& form, TFontRole font, const std::wstring& text, int width) {
    RECT needed{0, 0, form.Scale(width), 0};
    HDC dc = GetDC(form.Handle());
    HGDIOBJ old = SelectObject(dc, form.Font(font));
    // DT_CALCRECT draws nothing and extends the rectangle's bottom to fit the wrapped lines. With
    // DT_NOPREFIX ampersands count as ordinary characters, unlike in TextSize.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(form.Handle(), dc);
    // Rounded up, so that the scaled height holds the text again.
    return MulDiv(needed.bottom - needed.top, 96, form.Scale(96)) + 1;
}

HWND AddLabel(TTBForm& form, int id, const std::wstring& text, int x, int y, int width, int height, TFontRole font,
              DWORD style) {
    // Each zero is filled in separately. A given width with a zero height yields the height of one
    // line, since this measuring does not wrap.
    if (width == 0 || height == 0) {
        const SIZE size = TextExtent(form, font, text);
        if (width == 0) width = Unscale(form, size.cx) + 1;
        if (height == 0) height = Unscale(form, size.cy);
    }
    return Make(form, WC_STATICW, text, SS_LEFT | style, 0, id, x, y, width, height, font);
}

HWND AddPathLabel(TTBForm& form, int id, int x, int y, int width, int height) {
    // SS_NOPREFIX keeps an ampersand in a path visible. Without SS_NOTIFY the static would let the
    // mouse through to the form, and its hint would not appear.
    return Make(form, WC_STATICW, L"", SS_LEFT | SS_PATHELLIPSIS | SS_NOPREFIX | SS_NOTIFY, 0, id, x, y, width, height);
}

void SetPathLabel(TTBForm& form, HWND label, const std::wstring& path) {
    SetControlText(label, path);
    form.SetHint(label, path);
}

HWND AddButton(TTBForm& form, int id, const std::wstring& caption, int x, int y, int width, int height,
               int modalResult, TButtonRole role) {
    HWND button = Make(form, WC_BUTTONW, caption, WS_TABSTOP | BS_PUSHBUTTON, 0, id, x, y, width, height);
    form.SetButtonResult(id, modalResult);
    // The button must exist by now: SetDefaultButton finds it by id to change its style.
    if (role == TButtonRole::Default) form.SetDefaultButton(id);
    if (role == TButtonRole::Cancel) form.SetCancelButton(id);
    return button;
}

HWND AddCheckBox(TTBForm& form, int id, const std::wstring& caption, int x, int y, int width, int height) {
    return Make(form, WC_BUTTONW, caption, WS_TABSTOP | BS_AUTOCHECKBOX, 0, id, x, y, width, height);
}

HWND AddEdit(TTBForm& form, int id, int x, int y, int width, int height, int maxLength, wchar_t mask) {
    HWND edit = Make(form, WC_EDITW, L"", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, id, x, y, width, height);
    // The limit holds for what the user enters, not for text set by the program; 0 selects the
    // control's largest limit.
    SendMessageW(edit, EM_SETLIMITTEXT, static_cast<WPARAM>(maxLength), 0);
    SetEditMask(edit, mask);
    return edit;
}

void SetEditMask(HWND edit, wchar_t mask) {
    SendMessageW(edit, EM_SETPASSWORDCHAR, static_cast<WPARAM>(mask), 0);
    // The edit does not redraw itself for a new mask character, so the old look would stay without
    // this.
    InvalidateRect(edit, nullptr, TRUE);
}

HWND AddMemo(TTBForm& form, int id, int x, int y, int width, int height, int maxLength, TFontRole font) {
    HWND memo = Make(form, WC_EDITW, L"", ES_MULTILINE | ES_READONLY, 0, id, x, y, width, height, font);
    SendMessageW(memo, EM_SETLIMITTEXT, static_cast<WPARAM>(maxLength), 0);
    return memo;
}

HWND AddProgressBar(TTBForm& form, int id, int x, int y, int width, int height) {
    HWND bar = Make(form, PROGRESS_CLASSW, L"", PBS_SMOOTH, 0, id, x, y, width, height);
    SendMessageW(bar, PBM_SETRANGE32, 0, 100);
    SendMessageW(bar, PBM_SETSTEP, 1, 0);
    return bar;
}

HWND AddIcon(TTBForm& form, int x, int y, int width, int height, HICON icon) {
    HWND picture = Make(form, WC_STATICW, L"", SS_ICON | SS_CENTERIMAGE | SS_REALSIZECONTROL, 0, -1, x, y, width, height);
    SendMessageW(picture, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    // Setting a picture can make a static take the picture's size; moving it again restores the
    // requested box.
    MoveControl(form, picture, x, y, width, height);
    return picture;
}

HWND AddBitmap(TTBForm& form, int x, int y, int width, int height, HBITMAP bitmap) {
    HWND picture = Make(form, WC_STATICW, L"", SS_BITMAP | SS_CENTERIMAGE, 0, -1, x, y, width, height);
    SetBitmap(picture, bitmap);
    MoveControl(form, picture, x, y, width, height);
    return picture;
}

void SetBitmap(HWND picture, HBITMAP bitmap) {
    SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
}

HWND AddBevel(TTBForm& form, int x, int y, int width, int height) {
    return Make(form, WC_STATICW, L"", SS_ETCHEDHORZ, 0, -1, x, y, width, height);
}

HWND AddPanelFrame(TTBForm& form, int x, int y, int width, int height) {
    return Make(form, WC_STATICW, L"", SS_SUNKEN, WS_EX_STATICEDGE, -1, x, y, width, height);
}

HWND AddGroupBox(TTBForm& form, int id, const std::wstring& caption, int x, int y, int width, int height) {
    // The box is a sibling of the controls inside it: they too are children of the form and use
    // its coordinates.
    return Make(form, WC_BUTTONW, caption, BS_GROUPBOX, 0, id, x, y, width, height);
}

void SetControlText(HWND control, const std::wstring& text) { SetWindowTextW(control, text.c_str()); }

std::wstring ControlText(HWND control) {
    // One more for the terminator. The reported length may exceed the real one, so the string is
    // cut to the count copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

void MoveControl(TTBForm& form, HWND control, int x, int y, int width, int height) {
    MoveWindow(control, form.Scale(x), form.Scale(y), form.Scale(x + width) - form.Scale(x),
               form.Scale(y + height) - form.Scale(y), TRUE);
}

RECT ControlBounds(TTBForm& form, HWND control) {
    RECT bounds;
    GetWindowRect(control, &bounds);
    // The two points are the rectangle's corners, taken from screen to client coordinates.
    MapWindowPoints(nullptr, form.Handle(), reinterpret_cast<POINT*>(&bounds), 2);
    return RECT{Unscale(form, bounds.left), Unscale(form, bounds.top), Unscale(form, bounds.right),
                Unscale(form, bounds.bottom)};
}

}  // namespace kv::win

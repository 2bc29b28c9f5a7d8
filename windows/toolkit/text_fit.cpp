/*
 * Judges whether a control's text fits the control and stays clear of the frames around it.
 * TextFit chooses the rules by window class and style, and Measure computes the rectangle the text
 * needs in the control's own font. Statics and edits that pass the size test go on to
 * InsideFrames, which moves the text's rectangle into the parent's coordinates and holds it
 * against the parent's inset and the group boxes around the control. The inset is a window
 * property that SetFrameInset puts on the container, so the check needs no access to the
 * container's object.
 */
#include "windows/toolkit/text_fit.h"

#include <string>

namespace kv::win {

namespace {

std::wstring TextOf(HWND control) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    // GetWindowTextLengthW may report more than there is, so the string is cut to the count really
    // copied, without the terminator.
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The rectangle `text` needs in `control`'s font: `width` wide at most when
// `flags` break words.
RECT Measure(HWND control, const std::wstring& text, int width, UINT flags) {
    // DT_CALCRECT sets the bottom from the text. With word breaks the width is a limit, yet a
    // single word longer than it still widens the rectangle; on a single line the right edge
    // becomes the text's own width.
    RECT needed{0, 0, width, 0};
    HDC dc = GetDC(control);
    // A control using the system font answers null; the selection then fails and the DC keeps its
    // default font, which is that one.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, flags | DT_CALCRECT | DT_EXPANDTABS);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return needed;
}

TTextFit Within(const RECT& needed, int width, int height) {
    // An exact match fits: text of 100 by 16 passes in a room of 100 by 16 and fails in one of 100
    // by 15.
    return needed.right - needed.left <= width && needed.bottom - needed.top <= height ? kTextFits : kTextDoesNotFit;
}

const wchar_t kFrameInsetProperty[] = L"KVDecrypt.FrameInset";

bool Inside(const RECT& inner, const RECT& r) {
    return r.left >= inner.left && r.top >= inner.top && r.right <= inner.right && r.bottom <= inner.bottom;
}

RECT RectIn(HWND parent, HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    // The two points are the rectangle's corners, converted from screen to parent coordinates.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool IsGroupBox(HWND window) {
    wchar_t kind[32] = {};
    GetClassNameW(window, kind, 32);
    // The button type is a number in the low bits and not a set of flags, so it is masked and
    // compared whole.
    return lstrcmpiW(kind, L"Button") == 0 && (GetWindowLongPtrW(window, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

// The room inside a group box's lines: its sides and bottom, and below the
// line that runs through the middle of its caption.
RECT GroupRoom(HWND parent, HWND group) {
    RECT room = RectIn(parent, group);
    // Only the height is used, which for a single line is the font's line height; the width of 0
    // sets no limit here.
    const RECT caption = Measure(group, L"Ag", 0, DT_SINGLELINE);
    const int edge = GetSystemMetrics(SM_CXEDGE);
    room.left += edge;
    room.right -= edge;
    room.bottom -= edge;
    // With a caption 16 pixels high and an edge of 2, the room starts 8 + 2 = 10 pixels below the
    // box's top.
    room.top += (caption.bottom - caption.top) / 2 + edge;
    return room;
}

// Whether the text drawn at `drawn` (in the control's client pixels) stays
// inside the frame around the control: the drawn frame of its container, and
// any group box of the same window that holds it.
bool InsideFrames(HWND control, RECT drawn) {
    HWND parent = GetParent(control);
    if (!parent) return true;
    MapWindowPoints(control, parent, reinterpret_cast<POINT*>(&drawn), 2);
    // A parent without the property gives null, which reads as 0 and skips this test.
    if (const auto inset = reinterpret_cast<INT_PTR>(GetPropW(parent, kFrameInsetProperty)); inset > 0) {
        RECT room{};
        GetClientRect(parent, &room);
        // An inset of 6 in a client area of 300 by 100 leaves the room from (6, 6) to (294, 94).
        InflateRect(&room, -static_cast<int>(inset), -static_cast<int>(inset));
        if (!Inside(room, drawn)) return false;
    }
    const RECT bounds = RectIn(parent, control);
    // The centre decides which group boxes hold the control. Asking for full containment would
    // pass over a control that sticks out of its box, whose text may cross the line.
    const POINT centre{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
    for (HWND sibling = GetWindow(parent, GW_CHILD); sibling; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
        if (sibling == control || !IsWindowVisible(sibling) || !IsGroupBox(sibling)) continue;
        const RECT group = RectIn(parent, sibling);
        // The loop goes on after a box that passes, so with nested boxes the text must stay inside
        // each one.
        if (PtInRect(&group, centre) && !Inside(GroupRoom(parent, sibling), drawn)) return false;
    }
    return true;
}

// Where the text stands in a static control `width` wide.
RECT Placed(const RECT& needed, int width, DWORD type) {
    // Text 60 wide in a control 100 wide starts at 20 when centred and at 40 when aligned right.
    // Callers test the width first, so the start does not become negative.
    const int textWidth = needed.right - needed.left;
    int left = 0;
    if (type == SS_CENTER) left = (width - textWidth) / 2;
    if (type == SS_RIGHT) left = width - textWidth;
    return RECT{left, 0, left + textWidth, needed.bottom - needed.top};
}

}  // namespace

void SetFrameInset(HWND container, int pixels) {
    // The number itself is stored in place of a handle, so there is no memory to free. Zero or
    // less removes the property.
    if (pixels > 0) SetPropW(container, kFrameInsetProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(pixels)));
    else RemovePropW(container, kFrameInsetProperty);
}

UINT TextFitMessage() {
    // Windows gives the same number to every process that registers this string, and 0 if
    // registration fails.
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
        // The ellipsis styles lie outside the type bits, so they need a test of their own.
        if ((style & SS_ELLIPSISMASK) != 0) return kTextFitNotApplicable;  // cut on purpose
        if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_LEFTNOWORDWRAP && type != SS_SIMPLE)
            return kTextFitNotApplicable;
        const bool wraps = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT;
        // Measuring has to treat "&" as the control does: without SS_NOPREFIX, "&Open" is as wide
        // as "Open", and with it the ampersand takes room too.
        const UINT flags = (wraps ? DT_WORDBREAK : DT_SINGLELINE) | ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0);
        const RECT needed = Measure(control, text, width, flags);
        // Size comes first, as Placed and the frame test assume text no wider than the control.
        if (Within(needed, width, height) != kTextFits) return kTextDoesNotFit;
        return InsideFrames(control, Placed(needed, width, type)) ? kTextFits : kTextDoesNotFit;
    }
    if (lstrcmpiW(kind, L"Button") == 0) {
        const DWORD type = style & BS_TYPEMASK;
        const RECT needed = Measure(control, text, width, DT_SINGLELINE);
        // With edges of 2 pixels, a button of 75 by 23 leaves 75 - 2 * (2 + 2) = 67 by 23 - 2 * 2
        // = 19 for its text.
        if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON)  // the frame and focus rectangle take room
            return Within(needed, width - 2 * (GetSystemMetrics(SM_CXEDGE) + 2), height - 2 * GetSystemMetrics(SM_CYEDGE));
        if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX)  // the box and its gap
            return Within(needed, width - GetSystemMetrics(SM_CXMENUCHECK) - 4, height);
        if (type == BS_GROUPBOX) return Within(needed, width - 16, height);
        return kTextFitNotApplicable;
    }
    // Edits that accept typing or have a vertical scroll bar are not judged and fall through to
    // not applicable.
    if (lstrcmpiW(kind, L"Edit") == 0 && (style & ES_MULTILINE) && (style & ES_READONLY) && !(style & WS_VSCROLL)) {
        RECT format{};
        // An edit wraps its text in this formatting rectangle, which can be smaller than the
        // client area, so both the wrapping and the room are taken from it.
        SendMessageW(control, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        const int formatWidth = format.right - format.left;
        const RECT needed = Measure(control, text, formatWidth, DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
        if (Within(needed, formatWidth, format.bottom - format.top) != kTextFits) return kTextDoesNotFit;
        // The formatting rectangle is in client pixels already; its top left corner is where the
        // text starts.
        const RECT drawn{format.left, format.top, format.left + needed.right - needed.left,
                         format.top + needed.bottom - needed.top};
        return InsideFrames(control, drawn) ? kTextFits : kTextDoesNotFit;
    }
    return kTextFitNotApplicable;
}

}  // namespace kv::win

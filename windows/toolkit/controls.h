#pragma once
// The controls our forms are built from, placed in the form's 96-DPI client
// pixels (scaled with the form) and given the form's font. Each returns the
// control's window. A width or height of 0 sizes a label to its text.
#include <windows.h>

#include <string>

#include "windows/toolkit/form.h"

namespace kv::win {

enum class TButtonRole { Normal, Default, Cancel };

HWND AddLabel(TTBForm& form, int id, const std::wstring& text, int x, int y, int width = 0, int height = 0,
              TFontRole font = TFontRole::Normal, DWORD style = 0);
// A label that shortens a long path with an ellipsis in its middle; the full
// path is its hint.
HWND AddPathLabel(TTBForm& form, int id, int x, int y, int width, int height);
void SetPathLabel(TTBForm& form, HWND label, const std::wstring& path);
// A push button; `modalResult` (may be mrNone) ends a modal form.
HWND AddButton(TTBForm& form, int id, const std::wstring& caption, int x, int y, int width, int height,
               int modalResult, TButtonRole role = TButtonRole::Normal);
HWND AddCheckBox(TTBForm& form, int id, const std::wstring& caption, int x, int y, int width, int height);
// A one-line edit; `mask` 0 shows the text, any other character hides it.
HWND AddEdit(TTBForm& form, int id, int x, int y, int width, int height, int maxLength, wchar_t mask);
void SetEditMask(HWND edit, wchar_t mask);
// A borderless, read-only, word-wrapped text that the user cannot tab to.
HWND AddMemo(TTBForm& form, int id, int x, int y, int width, int height, int maxLength, TFontRole font);
HWND AddProgressBar(TTBForm& form, int id, int x, int y, int width, int height);
// A picture: an icon (system or ours) or a bitmap, centred in its box.
HWND AddIcon(TTBForm& form, int x, int y, int width, int height, HICON icon);
HWND AddBitmap(TTBForm& form, int x, int y, int width, int height, HBITMAP bitmap);
void SetBitmap(HWND picture, HBITMAP bitmap);
// An etched line or frame, a raised/lowered panel frame and a titled group frame.
HWND AddBevel(TTBForm& form, int x, int y, int width, int height);
HWND AddPanelFrame(TTBForm& form, int x, int y, int width, int height);
HWND AddGroupBox(TTBForm& form, int id, const std::wstring& caption, int x, int y, int width, int height);

// The size of `text` in the form's `font`, in 96-DPI pixels.
SIZE TextSize(TTBForm& form, TFontRole font, const std::wstring& text);
// The height `text` takes when its words wrap at `width` (96-DPI pixels).
int WrappedTextHeight(TTBForm& form, TFontRole font, const std::wstring& text, int width);

void SetControlText(HWND control, const std::wstring& text);
std::wstring ControlText(HWND control);
void MoveControl(TTBForm& form, HWND control, int x, int y, int width, int height);
RECT ControlBounds(TTBForm& form, HWND control);  // in 96-DPI client pixels

}  // namespace kv::win

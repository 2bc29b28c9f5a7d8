#pragma once
// The licence-agreement viewer: the program's licence text in the user's
// language (the raw resource "EULA_ENGLISH" or "EULA_SPANISH", ANSI text) in
// a read-only memo that fills the sizeable window. A missing resource raises
// CRuntimeError while the viewer is built.
#include <windows.h>

#include <string>

#include "windows/toolkit/form.h"

namespace kv::win {

class TFormEULA : public TTBForm {
public:
    // Centred on `owner`.
    explicit TFormEULA(HWND owner);

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    HBRUSH OnControlColor(HDC dc, HWND control) override;

private:
    void FitInsideWorkArea(HWND owner);

    HWND memo_ = nullptr;
};

// The bytes of the program's raw data resource `name`.
std::string LoadRawResource(const wchar_t* name);

}  // namespace kv::win

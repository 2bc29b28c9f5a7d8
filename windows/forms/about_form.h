#pragma once
// The About box: product picture and name, version, the maker's home page
// (a link), the legal notice, and buttons for the update page and the
// licence text. A page that cannot be opened raises CWin32Error to the
// window layer, which shows it; the box stays open.
#include <windows.h>

#include "windows/toolkit/form.h"

namespace kv::win {

class TAboutForm : public TTBForm {
public:
    // Centred on `owner`.
    explicit TAboutForm(HWND owner);
    ~TAboutForm() override;

protected:
    bool OnClick(int id) override;
    void OnNotify(int id, int code) override;

private:
    void LURLClick();
    void ButtonUpdatesClick();
    void ButtonEULAClick();

    HWND url_ = nullptr;
    HBITMAP picture_ = nullptr;
};

}  // namespace kv::win

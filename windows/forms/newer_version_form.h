#pragma once
// The question for a file written by a newer format version than this
// program's: No (7, default), Yes (6), Yes to All (10), Abort (3, also Esc);
// the close box gives Cancel (2). "Check for updates" opens the update page
// and leaves the question open.
#include <string>

#include "windows/toolkit/form.h"

namespace kv::win {

class TFormEncryptedNewerVersion : public TTBForm {
public:
    explicit TFormEncryptedNewerVersion(HWND owner);
    void SetItem(const std::wstring& path, int major, int minor);

protected:
    bool OnClick(int id) override;

private:
    HWND item_, itemVersion_, installedVersion_;
};

// Shows the question modally, centred over `window` when it is a window,
// else on the screen of the active form; returns the modal result.
int ShowEncryptedItemIsNewerVersion(const std::wstring& path, int major, int minor, HWND window);

}  // namespace kv::win

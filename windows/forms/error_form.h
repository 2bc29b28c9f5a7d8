#pragma once
// TFormaError: an error about one file or folder, answered with Retry (4),
// Skip File (5) or Abort (3, also Esc; the close box gives Cancel, 2). The
// hidden Repair shortcut Ctrl+Alt+R closes it with 9, and only where the
// caller enabled it (the wrong-passphrase question).
#include <string>

#include "windows/toolkit/form.h"

namespace kv::win {

class TFormaError : public TTBForm {
public:
    explicit TFormaError(HWND owner);
    // The path (its hint the full path) and the message; a code other than 0
    // adds a line with the system's error code.
    void SetMessage(const std::wstring& path, const std::wstring& message, int code);
    void SetRetryCaption(const std::wstring& caption);
    void EnableRepair(bool enabled) { repairEnabled_ = enabled; }

protected:
    bool OnShortcut(const MSG& message) override;

private:
    HWND path_, memo_;
    bool repairEnabled_ = false;
};

}  // namespace kv::win

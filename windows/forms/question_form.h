#pragma once
// TFormaMssg: a question about one file, answered with No (7, the default),
// Yes (6), Yes to All (10) or Abort (2, also Esc and the close box).
// Actions 0, 1, 2 are encrypt, decrypt, shred; anything else raises
// "[E:25411] Invalid action = N".
#include <string>

#include "windows/toolkit/form.h"

namespace kv::win {

class TFormaMssg : public TTBForm {
public:
    explicit TFormaMssg(HWND owner);
    void SetQuestion(int action, const std::wstring& path, const std::wstring& statement);
    void SetOverwriteQuestion(int action, const std::wstring& path);

private:
    HWND memo_, action_, item_, question_;
};

}  // namespace kv::win

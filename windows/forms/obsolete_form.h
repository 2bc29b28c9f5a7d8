#pragma once
// The notice for a file of an obsolete format version (older than 5.0): what
// happened, the versions involved and where to get a recent one. OK closes it;
// the caller then ends the run.
#include <string>

#include "windows/toolkit/form.h"

namespace kv::win {

class TFormItemObsolete : public TTBForm {
public:
    TFormItemObsolete(HWND owner, const std::wstring& path, int major, int minor);

protected:
    void OnNotify(int id, int code) override;

private:
    void LURLClick();
    HWND url_;
};

}  // namespace kv::win

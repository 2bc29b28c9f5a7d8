#pragma once
// TFormaProgress, the modeless window a session shows while it works: an
// animation, the action with the algorithms, the path in work, a progress bar
// with its percent, and Cancel. Its state is mirrored on the taskbar button
// (preparing shows as indeterminate, then normal, error, paused). Cancel and the close box
// ask for confirmation and only set AbortRequested; the session polls it.
//
// Actions 0, 1, 2 are encrypt, decrypt, shred; anything else raises
// "[E:25412] Invalid action = N". A state outside the four raises the
// logic error "[E:81391]".
#include <memory>
#include <string>
#include <vector>

#include "engine/user_interaction.h"
#include "windows/toolkit/animation.h"
#include "windows/toolkit/form.h"

namespace kv::win {

class TFormaProgress : public TTBForm, public CProgressView {
public:
    explicit TFormaProgress(HWND owner);

    void SetAction(int action) override;
    void ShowPreparing() override;
    void SetItemCount(int count) override;
    void ShowAlgorithms(const std::vector<std::string>& names) override;
    void ShowPath(const std::string& path) override;
    void SetPercent(int percent) override;
    TProgressState State() const override { return taskbarState_; }
    void SetState(TProgressState state) override;
    bool AbortRequested() const override { return abortRequested_; }

    int Position() const;
    const TAnimation& Animation() const { return *animate_; }
    void ButtonCancelClick();

protected:
    bool OnClick(int id) override;
    bool OnClose() override;

private:
    void ApplyTaskbarState();

    std::wstring doneText_;
    std::wstring actionTexts_[3];
    bool abortRequested_ = false;
    int action_ = -1;
    TProgressState taskbarState_ = TProgressState::Preparing;

    std::unique_ptr<TAnimation> animate_;
    HWND preparing_, path_, actionLabel_, bar_, percent_, cancel_, panelIcon_;
};

}  // namespace kv::win

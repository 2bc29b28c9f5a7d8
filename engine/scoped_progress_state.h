#pragma once
// Shows a taskbar state on the progress window for as long as it lives (error
// while an error dialog is open, paused while a question is), then puts the
// earlier state back. Does nothing without a progress window.
namespace kv {

class CProgressView;

class TScopedProgressState {
public:
    TScopedProgressState(CProgressView* progress, int state);
    ~TScopedProgressState();
    TScopedProgressState(const TScopedProgressState&) = delete;
    TScopedProgressState& operator=(const TScopedProgressState&) = delete;

private:
    CProgressView* progress_;
    int saved_ = 0;
};

}  // namespace kv

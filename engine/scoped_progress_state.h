#pragma once
// Shows a state on the progress display for as long as it lives (error while
// an error dialog is open, paused while a question is), then puts the earlier
// state back. Does nothing without a progress display.
#include "engine/user_interaction.h"

namespace kv {

class TScopedProgressState {
public:
    TScopedProgressState(CProgressView* progress, TProgressState state);
    ~TScopedProgressState();
    TScopedProgressState(const TScopedProgressState&) = delete;
    TScopedProgressState& operator=(const TScopedProgressState&) = delete;

private:
    CProgressView* progress_;
    TProgressState saved_ = TProgressState::Preparing;
};

}  // namespace kv

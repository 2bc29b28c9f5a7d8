/*
 * The constructor saves the display's state before replacing it and the destructor restores it, so
 * nested scopes unwind in order.
 */
#include "engine/scoped_progress_state.h"

namespace kv {

TScopedProgressState::TScopedProgressState(CProgressView* progress, TProgressState state) : progress_(progress) {
    if (progress_ == nullptr) return;
    saved_ = progress_->State();
    progress_->SetState(state);
}

TScopedProgressState::~TScopedProgressState() {
    if (progress_ != nullptr) progress_->SetState(saved_);
}

}  // namespace kv

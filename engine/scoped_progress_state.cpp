#include "engine/scoped_progress_state.h"

#include "engine/user_interaction.h"

namespace kv {

TScopedProgressState::TScopedProgressState(CProgressView* progress, int state) : progress_(progress) {
    if (progress_ == nullptr) return;
    saved_ = progress_->TaskbarState();
    progress_->SetTaskbarState(state);
}

TScopedProgressState::~TScopedProgressState() {
    if (progress_ != nullptr) progress_->SetTaskbarState(saved_);
}

}  // namespace kv

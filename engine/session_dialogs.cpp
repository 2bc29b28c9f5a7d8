// The session's questions and messages: each one goes through the user seam
// with the progress in its error state (errors) or paused (questions)
// meanwhile; an Abort answer becomes EUserAbort.
#include "base/errors.h"
#include "engine/process_command.h"
#include "engine/scoped_progress_state.h"

namespace kv {

TOsErrorAnswer TProcessCommand::AskOsError(const std::string& path, int code) {
    TScopedProgressState error(Progress.get(), TProgressState::Error);
    const TOsErrorAnswer answer = services_.User.AskOsError(path, code);
    if (answer != TOsErrorAnswer::Retry && answer != TOsErrorAnswer::Skip) throw EUserAbort();
    return answer;
}

TWrongKeyAnswer TProcessCommand::AskWrongKey(const std::string& path) {
    TScopedProgressState error(Progress.get(), TProgressState::Error);
    const TWrongKeyAnswer answer = services_.User.AskWrongKey(path);
    switch (answer) {
        case TWrongKeyAnswer::ReenterKey:
        case TWrongKeyAnswer::Skip:
        case TWrongKeyAnswer::Repair: return answer;
        default: throw EUserAbort();
    }
}

TQuestionAnswer TProcessCommand::AskOverwrite(const std::string& path) {
    TScopedProgressState paused(Progress.get(), TProgressState::Paused);
    return services_.User.AskOverwrite(Command->Operation, path);
}

void TProcessCommand::ShowMessageBox(const TNotice& notice, TMessageIcon icon) {
    if (firstItemMessage_.empty()) firstItemMessage_ = NoticeText(notice);
    services_.User.ShowMessageBox(notice, icon);
}

}  // namespace kv

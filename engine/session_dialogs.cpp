// The session's questions and messages: each one goes through the user seam
// with the progress window's taskbar showing error (errors) or paused
// (questions) meanwhile; an Abort answer becomes EUserAbort.
#include "base/errors.h"
#include "engine/process_command.h"
#include "engine/scoped_progress_state.h"

namespace kv {

TOsErrorAnswer TProcessCommand::AskOsError(const std::string& path, int code) {
    TScopedProgressState error(Progress.get(), kTaskbarError);
    const TOsErrorAnswer answer = services_.User.AskOsError(DialogOwner(), path, code);
    if (answer != TOsErrorAnswer::Retry && answer != TOsErrorAnswer::Skip) throw EUserAbort();
    return answer;
}

TWrongKeyAnswer TProcessCommand::AskWrongKey(const std::string& path) {
    TScopedProgressState error(Progress.get(), kTaskbarError);
    const TWrongKeyAnswer answer = services_.User.AskWrongKey(DialogOwner(), path);
    switch (answer) {
        case TWrongKeyAnswer::ReenterKey:
        case TWrongKeyAnswer::Skip:
        case TWrongKeyAnswer::Repair: return answer;
        default: throw EUserAbort();
    }
}

TQuestionAnswer TProcessCommand::AskOverwrite(const std::string& path) {
    TScopedProgressState paused(Progress.get(), kTaskbarPaused);
    return services_.User.AskOverwrite(DialogOwner(), Command->Operation, path);
}

void TProcessCommand::ShowMessageBox(const std::string& text, TMessageIcon icon) {
    if (firstItemMessage_.empty()) firstItemMessage_ = text;
    services_.User.ShowMessageBox(text, icon);
}

}  // namespace kv

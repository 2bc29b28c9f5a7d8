// The session's questions and messages: each one goes through the user seam
// with the progress window's taskbar showing error (errors) or paused
// (questions) meanwhile; an Abort answer becomes EUserAbort.
#include "base/errors.h"
#include "engine/process_command.h"
#include "engine/scoped_progress_state.h"

namespace kv {

bool TProcessCommand::AskOsError(const std::string& path, int code) {
    TScopedProgressState error(Progress.get(), kTaskbarError);
    switch (services_.User.AskOsError(DialogOwner(), path, code)) {
        case TOsErrorAnswer::Retry: return false;
        case TOsErrorAnswer::Skip: return true;
        default: throw EUserAbort();
    }
}

int TProcessCommand::AskWrongKey(const std::string& path) {
    TScopedProgressState error(Progress.get(), kTaskbarError);
    switch (services_.User.AskWrongKey(DialogOwner(), path)) {
        case TWrongKeyAnswer::ReenterKey: return 0;
        case TWrongKeyAnswer::Skip: return 1;
        case TWrongKeyAnswer::Repair: return 2;
        default: throw EUserAbort();
    }
}

TQuestionAnswer TProcessCommand::AskOverwrite(const std::string& path) {
    TScopedProgressState paused(Progress.get(), kTaskbarPaused);
    return services_.User.AskOverwrite(DialogOwner(), Command->Operation, path);
}

void TProcessCommand::ShowMessageBox(const std::string& text, TMessageIcon icon) {
    services_.User.ShowMessageBox(text, icon);
}

}  // namespace kv

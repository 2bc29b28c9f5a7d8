#pragma once
// TExecuteCommand binds one parsed command and one run's options to a
// processing session with the desktop as its user (whose passphrase dialog
// answers the session's request; a cancel ends the run quietly as an abort)
// and runs it. The caller keeps the command and the options alive until it
// is destroyed.
#include <functional>
#include <memory>

#include "command/command.h"
#include "engine/options.h"
#include "engine/process_command.h"
#include "windows/program/windows_user.h"

namespace kv::win {

class TExecuteCommand {
public:
    TExecuteCommand(TCommand& command, TOptions& options);
    ~TExecuteCommand();
    TExecuteCommand(const TExecuteCommand&) = delete;
    TExecuteCommand& operator=(const TExecuteCommand&) = delete;

    void SetOnFileDecrypted(std::function<void(const CFileItem&)> handler);
    // The session's result: -1 nothing to do or aborted, else the number of
    // files not decrypted.
    int Execute();

    char PasswordChar() const { return user_.PasswordChar(); }

private:
    CWindowsUser user_;
    std::unique_ptr<TProcessCommand> process_;
};

}  // namespace kv::win

#pragma once
// TExecuteCommand binds one parsed command and one run's options to a
// processing session, answers the session's passphrase request with the
// passphrase dialog (a cancel ends the run quietly as an abort) and runs it.
// The caller keeps the command and the options alive until it is destroyed.
#include <functional>
#include <memory>

#include "engine/options.h"
#include "engine/process_command.h"
#include "shell/command.h"
#include "shell/win32/windows_user.h"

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
    // Fills `key` from the dialog; raises EUserAbort when it is cancelled.
    bool AskPassphrase(CKey& key);

    char PasswordChar() const { return passwordChar_; }

private:
    TCommand& command_;
    CWindowsUser user_;
    std::unique_ptr<TProcessCommand> process_;
    char passwordChar_;
};

}  // namespace kv::win

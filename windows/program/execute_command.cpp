#include "windows/program/execute_command.h"

#include "platform/clock.h"
#include "platform/file_system.h"

namespace kv::win {

TExecuteCommand::TExecuteCommand(TCommand& command, TOptions& options)
    : user_(command.ParentWindow(), command.ParentRect(), options.HideTyping ? '*' : '\0'),
      process_(std::make_unique<TProcessCommand>(command.Session(), options,
                                                 TSessionServices{user_, SystemFileSystem(), SystemClock()})) {}

TExecuteCommand::~TExecuteCommand() = default;

// The main window counts the decrypted files; the other outcomes it leaves
// to the messages already shown.
void TExecuteCommand::SetOnFileDecrypted(std::function<void(const CFileItem&)> handler) {
    process_->OnFileOutcome = [handler = std::move(handler)](const CFileItem& item, const TFileOutcome& outcome) {
        if (handler && outcome.Result == TFileResult::Decrypted) handler(item);
    };
}

int TExecuteCommand::Execute() { return process_->Execute(); }

}  // namespace kv::win

/*
 * Runs one engine session over a single source file and reduces what happened to a TAttemptResult.
 * The passphrase goes into the options and is wiped before the session is built. The session then
 * reports its output path through a callback and its questions through CPageUser, whose flags are
 * read once Execute has returned.
 */
#include "web/decrypt_attempt.h"

#include "base/errors.h"
#include "base/wipe_memory.h"
#include "engine/process_command.h"
#include "platform/clock.h"
#include "web/stored_name.h"

namespace kv::web {

TAttemptOutcome DecryptAttempt(CBrowserFileSystem& files, CPageEvents& events, const std::string& source,
                               const std::string& destination, std::string& passphrase, int answers) {
    TAttemptOutcome outcome;
    TOptions options;
    options.ShowProgress = true;
    try {
        if (!passphrase.empty()) options.Key.SetKey(passphrase.c_str());
    } catch (...) {
        WipeString(passphrase);
        throw;
    }
    WipeString(passphrase);
    // Returning here leaves the outcome at its default, Failed with an empty Output.
    if (!files.FolderExists(destination) && files.CreateFolders(destination) != 0) return outcome;

    TSessionCommand command;
    command.Items.push_back(TCommandItem{source, false, {}});
    command.DestinationFolder = destination.back() == '/' ? destination : destination + "/";
    command.SourceDisposal = kSourceKeep;

    CPageUser user(events, answers);
    TProcessCommand session(command, options, TSessionServices{user, files, SystemClock()});
    session.StoredNameToPath = Windows1252ToUtf8;
    session.OnFileOutcome = [&outcome](const CFileItem&, const TFileOutcome& file) {
        if (file.Result == TFileResult::Decrypted) outcome.Output = file.Output;
    };
    const int notDecrypted = session.Execute();
    // Success needs both a zero count and a reported path. Otherwise the first flag set decides,
    // so a wrong key wins over a newer version.
    if (notDecrypted == 0 && !outcome.Output.empty()) {
        outcome.Result = TAttemptResult::Decrypted;
    } else if (user.AskedWrongKey()) {
        outcome.Result = TAttemptResult::WrongKey;
    } else if (user.AskedNewer()) {
        outcome.Result = TAttemptResult::NewerVersion;
    } else if (user.SawObsolete()) {
        outcome.Result = TAttemptResult::Obsolete;
    }
    return outcome;
}

}  // namespace kv::web

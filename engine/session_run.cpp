// The run of a session: enumeration, the key check, then every file.
#include "base/errors.h"
#include "engine/process_command.h"

namespace kv {

namespace {

constexpr std::size_t kReservedItems = 2048;
const char kAbortMessage[] = "Aborted";

}  // namespace

int TProcessCommand::Execute() {
    Folders.Clear();
    Files.Clear();
    unreadPaths_.clear();
    inputIdentities_.clear();
    foldersPassedOver_ = 0;
    Folders.Reserve(kReservedItems);
    Files.Reserve(kReservedItems);
    user_.StartRun();
    int result = -1;
    try {
        if (!Command->Items.empty()) {
            user_.EnsureProgress(Options->ShowProgress);
            user_.ShowPreparing();
        }
        EnumerateItems();
        if (!Files.Empty()) {
            user_.FixWorkTotal();
            if (CProgressView* progress = user_.Progress()) progress->SetItemCount(static_cast<int>(Files.Count()));
            result = ProcessFiles();
        }
    } catch (const Exception& error) {
        user_.DestroyProgress();
        // A user abort is recognised by its message, whatever raised it.
        if (error.Message() == kAbortMessage) return -1;
        throw;
    } catch (...) {
        user_.DestroyProgress();
        throw;
    }
    user_.DestroyProgress();
    return result;
}

int TProcessCommand::ProcessFiles() {
    if (Command->Operation != kOperationDecrypt)
        throw Exception("[E:15487] Invalid action on file:" + (Files.Empty() ? std::string() : Files[0].Path));
    if (Options->Key.Length() == 0) user_.RequestKey(Options->Key);
    int failures = 0;
    folderToFlush_.clear();
    failedFolderFlushes_ = 0;
    try {
        for (std::size_t i = 0; i < Files.Count(); ++i) {
            // The front end may stop the run between two files (a batch that cannot succeed).
            if (i > 0) user_.CheckAbort();
            const TFileOutcome outcome = ProcessItem(Files[i]);
            if (outcome.Result != TFileResult::Decrypted && outcome.Result != TFileResult::Done) ++failures;
            ReportOutcome(Files[i], outcome);
        }
        FlushPendingFolder();
    } catch (...) {
        FlushPendingFolderQuietly();
        throw;
    }
    return failures + failedFolderFlushes_ + foldersPassedOver_;
}

}  // namespace kv

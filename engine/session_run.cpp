// The run of a session: enumeration, the key check, then every file.
#include "base/errors.h"
#include "engine/process_command.h"
#include "platform/clock.h"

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
    WorkLeft = 0;
    WorkTotal = 1;
    ProgressTracking.LastPercent = 0;
    ProgressTracking.StartTick = services_.Clock.TickCount();
    DestroyProgress();
    int result = -1;
    try {
        if (!Command->Items.empty()) {
            EnsureProgress();
            ShowPreparing();
        }
        EnumerateItems();
        if (!Files.Empty()) {
            WorkTotal = WorkLeft == 0 ? 1 : WorkLeft;
            if (Progress) Progress->SetItemCount(static_cast<int>(Files.Count()));
            result = ProcessFiles();
        }
    } catch (const Exception& error) {
        DestroyProgress();
        // A user abort is recognised by its message, whatever raised it.
        if (error.Message() == kAbortMessage) return -1;
        throw;
    } catch (...) {
        DestroyProgress();
        throw;
    }
    DestroyProgress();
    return result;
}

int TProcessCommand::ProcessFiles() {
    if (Command->Operation != kOperationDecrypt)
        throw Exception("[E:15487] Invalid action on file:" + (Files.Empty() ? std::string() : Files[0].Path));
    if (Options->Key.Length() == 0) RequestKey();
    int failures = 0;
    folderToFlush_.clear();
    failedFolderFlushes_ = 0;
    try {
        for (std::size_t i = 0; i < Files.Count(); ++i) {
            const TFileOutcome outcome = ProcessItem(Files[i]);
            if (outcome.Result != TFileResult::Decrypted) ++failures;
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

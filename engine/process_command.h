#pragma once
// The processing session: one instance runs one command over its items. A
// front end constructs it from a command, options and services, sets the
// callbacks below, then calls Execute (or only EnumerateItems to list), and
// reads the encrypted files, the unread paths, the work counts and each
// file's outcome. The steps of the run (enumeration, the per-item flow) are
// its own; reading a container is done by the header reader and the body
// decoder, which are handed the file's path and header as values.
//
// Conventions of the steps: true = done; false = skipped or failed, the user
// already told or asked; EUserAbort (message "Aborted") when the user aborts
// or the application is closing; other exceptions are internal errors and
// end the run.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "crypto/use/algorithms.h"
#include "engine/file_item.h"
#include "engine/file_outcome.h"
#include "engine/options.h"
#include "engine/session_command.h"
#include "engine/session_user.h"
#include "engine/user_interaction.h"
#include "engine/body_decoding.h"
#include "engine/reading_services.h"
#include "platform/file_system.h"

namespace kv {

class CClock;
class CFileSystem;
class CHeaderReader;
class TRandom_LFSR;
struct TFileHeader;

// What a session works with besides its command and options.
struct TSessionServices {
    CUserInteraction& User;
    CFileSystem& Files;
    CClock& Clock;
};

class TProcessCommand {
public:
    TProcessCommand(const TSessionCommand& command, TOptions& options, const TSessionServices& services);
    ~TProcessCommand();
    TProcessCommand(const TProcessCommand&) = delete;
    TProcessCommand& operator=(const TProcessCommand&) = delete;

    // --- the run -------------------------------------------------------------
    // Runs the session: -1 when nothing was processed (no encrypted file, or
    // the user aborted), else the number of encrypted files not decrypted.
    // Each encrypted file's outcome goes to OnFileOutcome as it is done with.
    int Execute();
    // The command's items become the encrypted files to process (a front
    // end that only lists them calls this instead of Execute).
    void EnumerateItems();

    // --- what a front end sets and reads ------------------------------------
    // Turns a name stored in a container (in the files' code page) into a
    // name for this system; unset: used as it is.
    std::function<std::string(const std::string&)> StoredNameToPath;
    // Each encrypted file of the run, once it is done with: decrypted, or why not.
    std::function<void(const CFileItem&, const TFileOutcome&)> OnFileOutcome;
    // Chooses the encrypted files this run takes of those it finds (a share
    // of the work); unset: all of them.
    std::function<bool(const CFileItem&)> TakesFile;

    // The encrypted files the run found (after EnumerateItems).
    const CFileItemList& EncryptedFiles() const { return Files; }
    // What the enumeration could not read and passed over after telling the
    // user (Skip): folders not listed or not listed to the end, entries whose
    // details could not be read, named files. Any encrypted file there was
    // not found, so a front end counts each as a failure.
    const std::vector<std::string>& UnreadPaths() const { return unreadPaths_; }
    // Bytes of the whole run, and those not processed yet.
    std::uint64_t WorkTotalBytes() const { return user_.WorkTotal(); }
    std::uint64_t WorkLeftBytes() const { return user_.WorkLeft(); }

private:
    // What reading a container asks of the session (file calls, questions, progress).
    class CReadingAdapter;

    // --- state of the run -----------------------------------------------------
    const TSessionCommand* Command;
    TOptions* Options;
    std::unique_ptr<TRandom_LFSR> TempNameRandom;
    bool OverwriteAll = false;
    CFileItemList Folders;
    CFileItemList Files;

    // --- file calls with the Retry/Skip/Abort loop (false = Skip) -------------
    // Runs `operation` (a call returning a SystemCode) until it succeeds
    // (true), asking Retry/Skip/Abort about `path` after each failure: Skip
    // gives false, Abort raises EUserAbort.
    template <class TOperation>
    bool Retrying(const std::string& path, TOperation&& operation) {
        for (;;) {
            const SystemCode code = operation();
            if (code == 0) return true;
            if (user_.AskOsError(path, code) == TOsErrorAnswer::Skip) return false;
        }
    }
    bool GetAttributesRetry(const std::string& path, std::uint32_t& attributes);
    bool GetAttributesExRetry(const std::string& path, TFileAttributeData& data);
    // Removes or renames an output (named by its whole path) in its folder `folder`.
    bool DeleteRetry(COutputFolder& folder, const std::string& path);
    bool MoveRetry(COutputFolder& folder, const std::string& from, const std::string& to);
    bool ClearReadOnly(std::uint32_t attributes, const std::string& path);
    // Creates `path` and its missing parents below the existing folder
    // `base`, following no link below `base`; each new folder no more open
    // than the one it mirrors among `sourceFolder` and its parents.
    bool EnsureFolder(const std::string& base, const std::string& path, const std::string& sourceFolder);

    // --- enumeration ------------------------------------------------------------
    // `base`: the item's Base (its structure from there is kept below the destination).
    void WalkFolder(const std::string& root, const std::string& base);
    // A folder waiting in a walk: its path, and its identity as its parent's
    // listing gave it (not known for the folder the user named).
    struct TListedFolder {
        std::string Path;
        TFileIdentity Identity;
    };
    // Lists one folder; subfolders go to the end of `queue`. False when the
    // user skipped a folder that could not be listed, or when another folder
    // or a link took the folder's place after it was listed (the user told).
    bool ScanFolder(const TListedFolder& folder, std::deque<TListedFolder>& queue, const std::string& root,
                    const std::string& copyName);
    // Keeps an encrypted file (".kve") in Files; drops anything else.
    void AddIfEncrypted(std::unique_ptr<CFileItem> item);
    std::string WalkDestination(const std::string& root, const std::string& path, bool isFolder,
                                const std::string& copyName);
    // Where the output of `path` goes when the structure below `base` is kept.
    std::string WalkDestinationFrom(const std::string& base, const std::string& path, bool isFolder);
    // An entry of a folder listing whose details could not be read.
    void ReportUnreadableEntry(const std::string& path, const std::string& name);

    // --- the per-item flow ------------------------------------------------------
    // Every file of Files through ProcessItem; the number that failed.
    int ProcessFiles();
    // The file in work, handed down the steps: what was listed, its
    // attributes when its turn came, and what its header said.
    struct TFileInWork {
        const CFileItem& Item;
        std::uint32_t Attributes = 0xFFFFFFFFu;
        bool RepairMode = false;  // keep what decodes of a damaged file
    };
    // Decrypts one listed file (asking again after a wrong key) and, if the
    // command says so, deletes its container.
    TFileOutcome ProcessItem(const CFileItem& item);
    // The outcome's message, and Failed for a file passed over with one.
    TFileOutcome& Concluded(TFileOutcome& outcome);
    void ReportOutcome(const CFileItem& item, const TFileOutcome& outcome);
    // One attempt on one opened encrypted file: Decoded when the output was
    // written, verified and has its final name (`output`).
    TBodyResult DecryptFile(CFile& source, const TFileInWork& work, std::string& output);
    // The phases of DecryptFile. Output is the temporary name written to;
    // Target the final name (known before decoding when no name is stored);
    // Folder the output folder; Trusted the folder the user named, below
    // which no link is followed; Replace: Target exists and may be replaced.
    // Every step after ChooseOutput acts through Held, the output folder
    // opened once: the paths only name files to the user.
    struct TOutputNames {
        std::string Output;
        std::string Target;
        std::string Folder;
        std::string Trusted;
        std::shared_ptr<COutputFolder> Held;
        bool Replace = false;
        TFileIdentity Source;  // the container's identity
        TFileIdentity Written;  // the output's, taken from the open file
        int TemporaryAttempts = 0;  // temporary names drawn so far
    };
    // Opens the output folder (names.Held); for an output in place, only
    // while it still holds the container in work.
    bool OpenOutputFolder(const TFileInWork& work, TOutputNames& names);
    bool ChooseOutput(CFile& source, const TFileInWork& work, const TFileHeader& header, TOutputNames& names);
    // With SkipDone: true when `target` is a file of the header's content
    // length that this run may leave as it is (then the file in work is done).
    bool OutputIsDone(const TOutputNames& names, const TFileHeader& header);
    // What errors about the output name: its final name, or its folder while
    // the name is not known (the temporary name means nothing to the user).
    static const std::string& ShownOutput(const TOutputNames& names);
    bool ConfirmOverwrite(const std::string& path);
    TBodyResult DecodeInto(CFile& source, const TFileInWork& work, const TFileHeader& header, TOutputNames& names,
                           std::string& storedName);
    bool GiveFinalName(const TFileInWork& work, const TFileHeader& header, TOutputNames& names,
                       const std::string& storedName);
    // Deletes the encrypted file when the command says so (after its output
    // is in place), and only while its name still holds the file decrypted.
    bool DisposeOfSource(const TFileInWork& work);
    // True when `source` is the file `item` was listed as; otherwise the user
    // is told and the file is not decrypted.
    bool IsListedFile(CFile& source, const CFileItem& item);
    // True (the user told) for a file named by the user that is a link when
    // the encrypted files are deleted: the link is not what was decrypted,
    // and the file behind it is deleted only when named itself.
    bool IsNamedLinkToDelete(const CFileItem& item);
    // The next candidate of the output folder that looks free, counting
    // names.TemporaryAttempts on; empty when the attempts ran out.
    std::string FindTemporaryName(TOutputNames& names);
    // Creates the output under names.Output, or under the next free name
    // when that one is taken.
    SystemCode CreateTemporary(TOutputNames& names, std::unique_ptr<CFile>& output);
    bool DiscardOutput(COutputFolder& folder, const std::string& outputName);
    void DiscardOutputQuietly(COutputFolder& folder, const std::string& outputName);
    // Why an output may not take a name: nothing, the name holds the
    // container in work, another container of this run, or an output this run wrote.
    enum class TProtection { None, Source, Input, Written };
    TProtection ProtectionOf(const TOutputNames& names);
    // Checks names.Target before the output takes it (sets names.Replace).
    bool AcceptTarget(const std::string& path, TOutputNames& names);
    bool FinishOutput(const std::string& path, CFile& output);
    bool PlaceOutput(const std::string& path, const TOutputNames& names);
    // While the encrypted files are kept, a folder's new names go to the disk
    // together: when the run places an output in another folder, and when it
    // ends. A failed flush that the user skips counts as one more failure.
    void FlushFolderLater(const TOutputNames& names);
    void FlushPendingFolder();
    void FlushPendingFolderQuietly();

    TSessionServices services_;
    // The questions, messages and progress display of the run, and its work counters.
    CSessionUser user_;
    // The outputs this run gave their final names: never replaced by a later file.
    std::set<std::string> writtenNames_;
    std::vector<TFileIdentity> writtenIdentities_;
    // The encrypted files the enumeration found and not yet deleted: never
    // replaced by an output, whatever is answered.
    std::set<std::pair<std::uint64_t, std::uint64_t>> inputIdentities_;
    std::string folderToFlush_;  // holds new names not yet flushed; empty: none
    std::shared_ptr<COutputFolder> heldToFlush_;  // that folder, as opened for its outputs
    std::string walkBase_;       // the walk in progress keeps its structure from here; empty: from its root
    // What the file in work left besides its outcome: its complete output
    // existed (SkipDone), or a "Repair_" file was kept; its content length.
    bool itemDone_ = false;
    std::string itemRepairFile_;
    std::uint64_t itemContentLength_ = 0;
    int failedFolderFlushes_ = 0;
    std::vector<std::string> unreadPaths_;
    int foldersPassedOver_ = 0;
    std::unique_ptr<CReadingServices> reading_;  // a CReadingAdapter
    std::unique_ptr<CHeaderReader> headerReader_;
};

}  // namespace kv

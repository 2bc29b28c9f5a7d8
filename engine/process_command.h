#pragma once
// The processing session: one instance runs one command over its items. It
// holds the state shared by enumeration, header reading, the per-item flow
// and the payload decoder, and offers them the session's services: the key
// request, abort checks, throttled progress, the user's questions and file
// calls that retry through the Retry/Skip/Abort question.
//
// Conventions of every operation here: true = done; false = skipped or
// failed, the user already told or asked; EUserAbort (message "Aborted") when
// the user aborts or the application is closing; other exceptions are
// internal errors and end the run.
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
#include "engine/container_header.h"
#include "engine/file_item.h"
#include "engine/options.h"
#include "engine/progress_tracking.h"
#include "engine/session_command.h"
#include "engine/user_interaction.h"
#include "platform/file_system.h"

namespace kv {

class CClock;
class TCipher;
class TRandom_LFSR;

// The per-file part of the session's state.
struct TDecryptHelper {
    bool KeyFailed = false;     // the passphrase is wrong or the data damaged (set by the body decoder)
    std::int64_t SourceSize = 0;
    STRINGS Algorithms;         // names from the current header, in header order
    bool NameStored = false;    // the current body's trailer holds the original name
    bool RepairMode = false;    // keep what decodes of a damaged file
};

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

    // --- session services -------------------------------------------------
    // Asks the user for the passphrase (progress paused meanwhile).
    // EUserAbort when the user gives none or the key is still empty afterwards.
    void RequestKey();
    // EUserAbort when the progress display's Cancel was confirmed or the
    // user's side asks the session to stop (the application is closing).
    void CheckAbort();
    // Reports the percent done to the progress display when it changed or
    // 200 ms after the last report, then CheckAbort. Nothing without a display.
    void UpdateProgress();
    // Creates and shows the progress display when ShowProgress is on and there is none.
    void EnsureProgress();
    // Puts the progress display in its preparing state, once per display.
    void ShowPreparing();
    void DestroyProgress();
    void AddWork(std::uint64_t size) { WorkLeft += size; }
    void TakeWork(std::uint64_t size) { WorkLeft -= size; }

    // --- the user's answers --------------------------------------------------
    // Retry or Skip; EUserAbort on Abort.
    TOsErrorAnswer AskOsError(const std::string& path, int code);
    // ReenterKey, Skip or Repair; EUserAbort on Abort.
    TWrongKeyAnswer AskWrongKey(const std::string& path);
    TQuestionAnswer AskOverwrite(const std::string& path);
    void ShowMessageBox(const TNotice& notice, TMessageIcon icon);

    // --- file calls with the Retry/Skip/Abort loop (false = Skip) -------------
    // Runs `operation` (a call returning a SystemCode) until it succeeds
    // (true), asking Retry/Skip/Abort about `path` after each failure: Skip
    // gives false, Abort raises EUserAbort.
    template <class TOperation>
    bool Retrying(const std::string& path, TOperation&& operation) {
        for (;;) {
            const SystemCode code = operation();
            if (code == 0) return true;
            if (AskOsError(path, code) == TOsErrorAnswer::Skip) return false;
        }
    }
    // The path shown is CurrentPath for reads and writes, the queried path otherwise.
    bool ReadBlock(CFile& file, void* buffer, std::uint32_t& done, std::uint32_t count);
    bool WriteBlock(CFile& file, const void* buffer, std::uint32_t count);
    bool GetAttributesRetry(const std::string& path, std::uint32_t& attributes);
    bool GetAttributesExRetry(const std::string& path, TFileAttributeData& data);
    // Skip gives size -1.
    bool GetSizeRetry(CFile& file, std::int64_t& size);
    bool SeekRetry(CFile& file, std::uint64_t offset);

    // --- one container ------------------------------------------------------
    // Reads and checks the header of `source` (positioned at its start);
    // on success the file stands at the first body byte.
    bool ReadHeader(CFile& source, bool& compressed, std::uint64_t& contentLength);
    static void LoadAlgorithms(const std::string& initials, STRINGS& list);
    // Builds the chain for `algorithms` from the options' key and HeaderIV.
    // "[E:55211] Internal Error." when the key is empty.
    void CreateChain(const STRINGS& algorithms);
    // Protects (wipes) and destroys the chain, if any.
    void ReleaseChain();
    // Decodes the body of `source` into `target` through the current chain.
    // False for every handled failure: KeyFailed is set for a wrong passphrase
    // or damaged data, and for every trailer failure of a compressed body; a
    // stored body's trailer failures show "[E:1666x] Invalid file " + path.
    // The target keeps the CONTENT written so far; the source is only read.
    bool DecodeBody(CFile& source, CFile& target, bool compressed, std::uint64_t contentLength, std::string& storedName);

    // --- the run, enumeration and the per-item flow ---------------------------
    // Runs the session: -1 when nothing was processed (no encrypted file, or
    // the user aborted), else the number of encrypted files not decrypted.
    int Execute();
    // Every file of Files through ProcessItem; the number that failed.
    int ProcessFiles();
    // The command's items become Folders and Files; WorkLeft = their size.
    void EnumerateItems();
    void WalkFolder(const std::string& root);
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
    // True when the file was decrypted and, if the command says so, its
    // encrypted file deleted.
    bool ProcessItem(const CFileItem& item);
    // One attempt on one opened encrypted file; true when the output was
    // written, verified and has its final name.
    bool DecryptFile(CFile& source, const CFileItem& item);
    bool DeleteRetry(const std::string& path);
    bool MoveRetry(const std::string& from, const std::string& to);
    bool ClearReadOnly(std::uint32_t attributes, const std::string& path);
    // Creates `path` and its missing parents below the existing folder
    // `base`, following no link below `base`; each new folder no more open
    // than the one it mirrors among `sourceFolder` and its parents.
    bool EnsureFolder(const std::string& base, const std::string& path, const std::string& sourceFolder);
    void RestoreAttributes(std::uint32_t attributes, const std::string& path);
    void CopyFileTimes(CFile& source, CFile& output);
    // The output (created owner-only) takes the container's permission bits.
    void CopyPermissions(CFile& source, CFile& output);

    // --- what a front end sets and reads ------------------------------------
    // Turns a name stored in a container (in the files' code page) into a
    // name for this system; unset: used as it is.
    std::function<std::string(const std::string&)> StoredNameToPath;
    std::function<void(const CFileItem&)> OnFileDecrypted;

    // The encrypted files the run found (after EnumerateItems).
    const CFileItemList& EncryptedFiles() const { return Files; }
    // What the enumeration could not read and passed over after telling the
    // user (Skip): folders not listed or not listed to the end, entries whose
    // details could not be read, named files. Any encrypted file there was
    // not found, so a front end counts each as a failure.
    const std::vector<std::string>& UnreadPaths() const { return unreadPaths_; }
    // Bytes of the whole run, and those not processed yet.
    std::uint64_t WorkTotalBytes() const { return WorkTotal; }
    std::uint64_t WorkLeftBytes() const { return WorkLeft; }
    // The final name of the last output that ProcessItem completed.
    const std::string& LastOutput() const { return LastOutputPath; }

private:
    // Tests, fuzzers and benchmarks reach the state through their probe
    // (tests/support/process_command_probe.h).
    friend struct TProcessCommandProbe;

    // --- state shared by the engine's parts ----------------------------------
    const TSessionCommand* Command;
    TOptions* Options;
    std::unique_ptr<TRandom_LFSR> TempNameRandom;
    std::unique_ptr<CProgressView> Progress;
    TDecryptHelper DecryptHelper;
    bool OverwriteAll = false;
    bool NewerAll = false;
    std::string CurrentPath;
    std::uint32_t CurrentAttributes = 0xFFFFFFFFu;
    std::uint64_t WorkLeft = 0;
    std::uint64_t WorkTotal = 1;  // never 0 while processing
    std::unique_ptr<TCipher> Cipher;
    CFileItemList Folders;
    CFileItemList Files;
    TProgressTracking ProgressTracking;
    std::string FileMarker = kFileMarker;
    std::array<std::uint8_t, 16> HeaderIV{};
    std::string LastOutputPath;

    // The header is wrong: an error message box, and the file is skipped.
    bool RejectHeader(const TNotice& message);

    // The phases of DecryptFile. Output is the temporary name written to;
    // Target the final name (known before decoding when no name is stored);
    // Folder the output folder; Trusted the folder the user named, below
    // which no link is followed; Replace: Target exists and may be replaced.
    struct TOutputNames {
        std::string Output;
        std::string Target;
        std::string Folder;
        std::string Trusted;
        bool Replace = false;
        TFileIdentity Source;  // the container's identity
        int TemporaryAttempts = 0;  // temporary names drawn so far
    };
    bool ChooseOutput(CFile& source, const CFileItem& item, TOutputNames& names);
    bool ConfirmOverwrite(const std::string& path);
    bool DecodeInto(CFile& source, TOutputNames& names, bool compressed, std::uint64_t contentLength,
                    std::string& storedName);
    bool GiveFinalName(TOutputNames& names, const std::string& storedName);
    // Deletes the encrypted file when the command says so (after its output
    // is in place), and only while its name still holds the file decrypted.
    bool DisposeOfSource(const CFileItem& item);
    // True when `source` is the file `item` was listed as; otherwise the user
    // is told and the file is not decrypted.
    bool IsListedFile(CFile& source, const CFileItem& item);

    // Helpers of the per-item flow.
    std::string WalkDestination(const std::string& root, const std::string& path, bool isFolder,
                                const std::string& copyName);
    // The next candidate of `folder` that looks free, counting `attempt` on;
    // empty when the attempts ran out.
    std::string FindTemporaryName(const std::string& folder, int& attempt);
    // Creates the output under names.Output, or under the next free name
    // when that one is taken.
    SystemCode CreateTemporary(TOutputNames& names, std::unique_ptr<CFile>& output);
    bool DiscardOutput(const std::string& outputName);
    void DiscardOutputQuietly(const std::string& outputName);
    // Why an output may not take a name: nothing, the name holds the
    // container in work, another container of this run, or an output this run wrote.
    enum class TProtection { None, Source, Input, Written };
    TProtection ProtectionOf(const std::string& target, const TFileIdentity& source);
    bool AcceptTarget(const std::string& target, const TFileIdentity& source, bool& exists);
    bool FinishOutput(CFile& output);
    bool PlaceOutput(const std::string& outputName, const std::string& targetName, bool replace);
    // While the encrypted files are kept, a folder's new names go to the disk
    // together: when the run places an output in another folder, and when it
    // ends. A failed flush that the user skips counts as one more failure.
    void FlushFolderLater(const std::string& folder);
    void FlushPendingFolder();
    void FlushPendingFolderQuietly();

    TSessionServices services_;
    bool preparingShown_ = false;
    // The outputs this run gave their final names: never replaced by a later file.
    std::set<std::string> writtenNames_;
    std::vector<TFileIdentity> writtenIdentities_;
    // The encrypted files the enumeration found and not yet deleted: never
    // replaced by an output, whatever is answered.
    std::set<std::pair<std::uint64_t, std::uint64_t>> inputIdentities_;
    std::string folderToFlush_;  // holds new names not yet flushed; empty: none
    int failedFolderFlushes_ = 0;
    std::vector<std::string> unreadPaths_;
    // An entry of a folder listing whose details could not be read.
    void ReportUnreadableEntry(const std::string& path, const std::string& name);
    int foldersPassedOver_ = 0;  // swapped after their parent was listed
};

}  // namespace kv

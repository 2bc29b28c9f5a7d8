// The per-item flow: open the encrypted file, decrypt it into a new file
// under a temporary name, flush and close it, give it its final name (in one
// step, also over an existing file), flush its folder, and delete the
// encrypted file when the command says so. Safety rules kept on every path:
//   - an output is never left under a temporary name (only a "Repair_" file
//     that the user asked for stays), and no name ever shows a partial file,
//     not even after a power cut or SIGKILL;
//   - the encrypted file is deleted, and an existing file replaced, only
//     after the output is verified, on the disk and has its final name;
//   - a name stored in the container is used only when it is a plain file
//     name, so it cannot place the output outside its folder, and outputs are
//     created without following a link below the folder the user named;
//   - a run never replaces its own container or an output it wrote itself
//     (both decided by file identity, not by the text of the names).
#include <cctype>

#include "crypto/random.h"
#include "engine/output_names.h"
#include "engine/process_command.h"
#include "platform/file_system.h"
#include "shell/errors.h"
#include "shell/path_service.h"
#include "shell/path_strings.h"
#include "shell/ui_text.h"

namespace kv {

namespace {

// The key of an output name in the run's list: case folded where names ignore case.
std::string NameKey(const std::string& path) {
    std::string key = path;
    if (kPathsIgnoreCase)
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// The folder the user named, reached as named; outputs go below it without
// following a link: the destination folder, or for in-place outputs the
// folder the item was found in (itself, when the user named the file).
std::string TrustedFolder(const TSessionCommand& command, const CFileItem& item, CFileSystem& files) {
    if (!command.DestinationFolder.empty()) return CanonicalizePath(files, command.DestinationFolder);
    const std::string& root = item.RootPath.empty() ? item.Path : item.RootPath;
    return root.empty() || EndsPathElement(root.back()) ? root : ExtractDirectoryPart(root);
}

}  // namespace

bool TProcessCommand::ProcessItem(const CFileItem& item) {
    CurrentPath = item.Path;
    LastOutputPath.clear();
    if (!GetAttributesRetry(CurrentPath, CurrentAttributes)) return false;
    if (Progress) Progress->ShowPath(CurrentPath);
    DecryptHelper.KeyFailed = false;
    DecryptHelper.RepairMode = false;
    bool result = false;
    const std::uint64_t workBefore = WorkLeft;
    do {
        if (DecryptHelper.KeyFailed) {
            const int answer = AskWrongKey(CurrentPath);
            if (answer == 1) break;
            if (answer == 0) RequestKey();
            if (answer == 2) DecryptHelper.RepairMode = true;
            WorkLeft = workBefore;
            UpdateProgress();
        }
        DecryptHelper.KeyFailed = false;
        std::unique_ptr<CFile> source;
        const TShareMode share = Command->SourceDisposal == kSourceKeep ? TShareMode::ShareRead : TShareMode::Exclusive;
        for (;;) {
            const SystemCode code = services_.Files.OpenForReading(CurrentPath, share, source);
            if (code == 0) break;
            if (AskOsError(CurrentPath, code)) return false;
        }
        result = DecryptFile(*source, item);
    } while (DecryptHelper.KeyFailed);

    if (!result) {
        WorkLeft = workBefore;
        UpdateProgress();
        return false;
    }
    if (Command->SourceDisposal == kSourceDelete) {
        try {
            result = ClearReadOnly(CurrentAttributes, CurrentPath) && DeleteRetry(CurrentPath);
        } catch (...) {
            ShowMessageBox(FormatUiText(IDS_SOURCE_NOT_DELETED, CurrentPath), TMessageIcon::Warning);
            throw;
        }
        if (!result) ShowMessageBox(FormatUiText(IDS_SOURCE_NOT_DELETED, CurrentPath), TMessageIcon::Warning);
    }
    return result;
}

std::string TProcessCommand::FindTemporaryName(const std::string& folder) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        std::string candidate = TemporaryNameCandidate(folder, *TempNameRandom, attempt);
        if (!services_.Files.FileExists(candidate)) return candidate;
    }
    return std::string();
}

bool TProcessCommand::DiscardOutput(const std::string& outputName) {
    if (DeleteRetry(outputName)) return true;
    ShowMessageBox(FormatUiText(IDS_TEMPORARY_LEFT, outputName), TMessageIcon::Warning);
    return false;
}

// On the way out of an abort or an internal error nobody is asked again; a
// file that cannot be removed is named so that it is not silently left.
void TProcessCommand::DiscardOutputQuietly(const std::string& outputName) {
    if (services_.Files.Delete(outputName) != 0 && services_.Files.FileExists(outputName))
        ShowMessageBox(FormatUiText(IDS_TEMPORARY_LEFT, outputName), TMessageIcon::Warning);
}

// True when `target` is a file this run may not replace: the container in
// work, or an output this run wrote (by name, and by identity, so that a
// link or a second spelling of the same file counts too).
bool TProcessCommand::IsProtectedTarget(const std::string& target, const TFileIdentity& source, bool& isSource) {
    isSource = false;
    TFileIdentity existing;
    if (services_.Files.GetIdentity(target, existing) == 0) {
        if (existing == source) {
            isSource = true;
            return true;
        }
        for (const TFileIdentity& written : writtenIdentities_)
            if (written == existing) return true;
    }
    return writtenNames_.count(NameKey(target)) != 0;
}

// Checks `target` before the output takes its name: not protected, and an
// existing file only with the user's consent. False: the file is refused or
// skipped (the user was told); EUserAbort on Abort.
bool TProcessCommand::AcceptTarget(const std::string& target, const TFileIdentity& source, bool& exists) {
    bool isSource = false;
    if (IsProtectedTarget(target, source, isSource)) {
        ShowMessageBox(isSource ? FormatUiText(IDS_OUTPUT_IS_SOURCE, CurrentPath)
                                : FormatText(UiText(IDS_OUTPUT_WRITTEN_THIS_RUN), {CurrentPath, target}),
                       TMessageIcon::Error);
        return false;
    }
    exists = services_.Files.FileExists(target);
    if (!exists || OverwriteAll) return true;
    switch (AskOverwrite(target)) {
        case TQuestionAnswer::Yes: return true;
        case TQuestionAnswer::YesToAll: OverwriteAll = true; return true;
        case TQuestionAnswer::No: return false;
        default: throw EUserAbort();
    }
}

// The output's bytes and size on the disk, and the close checked: only then
// may it take a name that a user or a later deletion relies on.
bool TProcessCommand::FinishOutput(CFile& output, const std::string& outputName) {
    for (;;) {
        const SystemCode code = output.Flush();
        if (code == 0) break;
        if (AskOsError(outputName, code)) return false;
    }
    const SystemCode code = output.Close();
    if (code == 0) return true;
    // A failed close may have lost data: the file is not trusted, whatever is answered.
    AskOsError(outputName, code);
    return false;
}

// Gives the finished output its final name, replacing an existing file in one
// step, then puts the folder's new entry on the disk.
bool TProcessCommand::PlaceOutput(const std::string& outputName, const std::string& targetName, bool replace) {
    if (replace) {
        std::uint32_t attributes = kAttributesUnknown;
        // Windows refuses to replace a read-only file; a link there is replaced, never changed.
        if (services_.Files.GetAttributes(targetName, attributes) == 0 && (attributes & kAttributeReadOnly) &&
            !ClearReadOnly(attributes, targetName))
            return false;
    }
    for (;;) {
        const SystemCode code =
            replace ? services_.Files.Replace(outputName, targetName) : services_.Files.Move(outputName, targetName);
        if (code == 0) break;
        if (AskOsError(outputName, code)) return false;
    }
    const std::string folder = ExtractDirectoryPart(targetName);
    for (;;) {
        const SystemCode code = services_.Files.FlushFolder(folder);
        if (code == 0) return true;
        // The output is complete and named; only its durability is in doubt, so the
        // encrypted file is kept (the item fails) rather than removed.
        if (AskOsError(folder, code)) return false;
    }
}

bool TProcessCommand::DecryptFile(CFile& source, const CFileItem& item) {
    bool compressed = true;
    std::uint64_t contentLength = 0;
    if (!ReadHeader(source, compressed, contentLength)) return false;
    if (Progress) Progress->ShowAlgorithms(DecryptHelper.Algorithms);

    TFileIdentity sourceIdentity;
    for (;;) {
        const SystemCode code = source.Identity(sourceIdentity);
        if (code == 0) break;
        if (AskOsError(CurrentPath, code)) return false;
    }
    const bool toDestination = !Command->DestinationFolder.empty();
    const std::string trusted = TrustedFolder(*Command, item, services_.Files);
    const std::string folder = toDestination ? IncludeTrailingSeparator(item.DestFolder) : ExtractDirectoryPart(CurrentPath);
    if (toDestination && !EnsureFolder(trusted, folder)) return false;

    std::string targetName;
    bool replace = false;
    if (!DecryptHelper.NameStored) {
        targetName = OutputNameFromEncrypted(folder + ExtractNamePart(CurrentPath));
        if (!AcceptTarget(targetName, sourceIdentity, replace)) return false;
    }
    const std::string outputName = FindTemporaryName(folder);
    if (outputName.empty()) {
        ShowMessageBox(FormatUiText(IDS_NO_TEMPORARY_NAME, CurrentPath), TMessageIcon::Error);
        return false;
    }

    std::unique_ptr<CFile> output;
    for (;;) {
        const SystemCode code = services_.Files.CreateNewBelow(trusted, outputName, output);
        if (code == 0) break;
        if (AskOsError(outputName, code)) return false;
    }
    // From here on the output exists and must end under its final name or be removed.
    std::string storedName;
    bool decoded = false;
    bool finished = false;
    try {
        CreateChain(DecryptHelper.Algorithms);
        decoded = DecodeBody(source, *output, compressed, contentLength, storedName);
        if (decoded) {
            CopyFileTimes(source, *output);
            CopyPermissions(source, *output);
        }
        ReleaseChain();
        // A repair file is kept too, so it is flushed like an output.
        if (decoded || DecryptHelper.RepairMode) finished = FinishOutput(*output, outputName);
    } catch (...) {
        output.reset();
        ReleaseChain();
        DiscardOutputQuietly(outputName);
        throw;
    }
    output.reset();

    if (!decoded || !finished) {
        if (DecryptHelper.RepairMode && !decoded) {
            DecryptHelper.KeyFailed = false;
            DecryptHelper.RepairMode = false;
            const std::string repairName = RepairName(targetName.empty() ? outputName : targetName);
            if (!finished || !MoveRetry(outputName, repairName)) DiscardOutput(outputName);
            return false;
        }
        DiscardOutput(outputName);
        return false;
    }

    try {
        if (DecryptHelper.NameStored) {
            const std::string localName = StoredNameToPath ? StoredNameToPath(storedName) : storedName;
            if (!IsPlainStoredName(localName)) {
                ShowMessageBox(FormatUiText(IDS_UNSAFE_STORED_NAME, CurrentPath), TMessageIcon::Error);
                DiscardOutput(outputName);
                return false;
            }
            targetName = folder + localName;
            if (!AcceptTarget(targetName, sourceIdentity, replace)) {
                DiscardOutput(outputName);
                return false;
            }
        } else if (!replace && services_.Files.FileExists(targetName)) {
            // The name was taken while the file was decoded: never replaced unasked.
            if (!AcceptTarget(targetName, sourceIdentity, replace)) {
                DiscardOutput(outputName);
                return false;
            }
        }
        if (!PlaceOutput(outputName, targetName, replace)) {
            if (services_.Files.FileExists(outputName)) DiscardOutput(outputName);
            return false;
        }
    } catch (...) {
        DiscardOutputQuietly(outputName);
        throw;
    }
    writtenNames_.insert(NameKey(targetName));
    TFileIdentity written;
    if (services_.Files.GetIdentity(targetName, written) == 0) writtenIdentities_.push_back(written);
    RestoreAttributes(CurrentAttributes, targetName);
    LastOutputPath = targetName;
    return true;
}

}  // namespace kv

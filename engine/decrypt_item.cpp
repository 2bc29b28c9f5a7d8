// The per-item flow: open the encrypted file, decrypt it into a new file
// under a temporary name, flush and close it, give it its final name (in one
// step, also over an existing file), flush its folder, and delete the
// encrypted file when the command says so (when the encrypted files are kept,
// a folder is flushed once, after the last output placed in it). Safety rules
// kept on every path:
//   - an output is never left under a temporary name (only a "Repair_" file
//     that the user asked for stays), and no name ever shows a partial file,
//     not even after a power cut or SIGKILL;
//   - the encrypted file is deleted, and an existing file replaced, only
//     after the output is verified, on the disk and has its final name;
//   - a name stored in the container is used only when it is a plain file
//     name, so it cannot place the output outside its folder;
//   - the output folder is opened once, without following a link below the
//     folder the user named, and the output's whole life (creation, checks
//     of names, rename or replace, removal, attributes, the folder's flush)
//     goes through that open folder, never back through a path that another
//     user could change meanwhile;
//   - a run never replaces its own container or an output it wrote itself
//     (both decided by file identity, not by the text of the names).
#include <algorithm>
#include <cctype>

#include "base/errors.h"
#include "crypto/random.h"
#include "engine/file_header.h"
#include "engine/header_reader.h"
#include "engine/output_metadata.h"
#include "engine/output_names.h"
#include "engine/process_command.h"
#include "platform/file_system.h"
#include "platform/path_service.h"
#include "platform/path_strings.h"
#include "texts/ui_text.h"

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

TFileOutcome TProcessCommand::ProcessItem(const CFileItem& item) {
    user_.StartItem();
    itemDone_ = false;
    itemRepairFile_.clear();
    itemContentLength_ = 0;
    TFileOutcome outcome;
    TFileInWork work{item};
    const std::string& path = item.Path;
    if (!GetAttributesRetry(path, work.Attributes)) return Concluded(outcome);
    if (IsNamedLinkToDelete(item)) return Concluded(outcome);
    if (CProgressView* progress = user_.Progress()) progress->ShowPath(path);
    TBodyResult result = TBodyResult::Failed;
    const std::uint64_t workBefore = user_.WorkLeft();
    do {
        if (result == TBodyResult::KeyFailed) {
            const TWrongKeyAnswer answer = user_.AskWrongKey(path);
            if (answer == TWrongKeyAnswer::Skip) break;
            if (answer == TWrongKeyAnswer::ReenterKey) user_.RequestKey(Options->Key);
            if (answer == TWrongKeyAnswer::Repair) work.RepairMode = true;
            user_.RestoreWorkLeft(workBefore);
            user_.UpdateProgress();
        }
        std::unique_ptr<CFile> source;
        const TShareMode share = Command->SourceDisposal == kSourceKeep ? TShareMode::ShareRead : TShareMode::Exclusive;
        if (!Retrying(path, [&] { return services_.Files.OpenForReading(path, share, source); }))
            return Concluded(outcome);
        if (!IsListedFile(*source, item)) return Concluded(outcome);
        result = DecryptFile(*source, work, outcome.Output);
        // A repair attempt is the last one, whatever it kept.
    } while (result == TBodyResult::KeyFailed && !work.RepairMode);

    if (itemDone_) {
        user_.RestoreWorkLeft(workBefore - std::min(workBefore, item.Size));
        user_.UpdateProgress();
        outcome.Result = TFileResult::Done;
        user_.NoteReason(TFileReason::Done);
        return Concluded(outcome);
    }
    if (result != TBodyResult::Decoded) {
        user_.RestoreWorkLeft(workBefore);
        user_.UpdateProgress();
        if (result == TBodyResult::KeyFailed) outcome.Result = TFileResult::WrongKey;
        outcome.Output.clear();
        return Concluded(outcome);
    }
    try {
        outcome.Result = DisposeOfSource(work) ? TFileResult::Decrypted : TFileResult::NotDeleted;
    } catch (...) {
        // The output is in place all the same: the front end learns of it before the run ends.
        outcome.Result = TFileResult::NotDeleted;
        ReportOutcome(item, Concluded(outcome));
        throw;
    }
    return Concluded(outcome);
}

// A file neither decrypted nor refused with a message was passed over by the user.
TFileOutcome& TProcessCommand::Concluded(TFileOutcome& outcome) {
    outcome.Message = user_.FirstItemMessage();
    if (outcome.Result == TFileResult::Skipped && !outcome.Message.empty()) outcome.Result = TFileResult::Failed;
    outcome.Reason = user_.FirstReason();
    outcome.SystemCode = user_.FirstReasonCode();
    outcome.RepairFile = itemRepairFile_;
    outcome.Bytes = itemContentLength_;
    return outcome;
}

void TProcessCommand::ReportOutcome(const CFileItem& item, const TFileOutcome& outcome) {
    if (OnFileOutcome) OnFileOutcome(item, outcome);
}

// A walked file is opened by its path after the whole walk: what holds the
// name by then (a link put there, another file) is not decrypted in its place.
bool TProcessCommand::IsListedFile(CFile& source, const CFileItem& item) {
    if (!item.Identity.IsKnown()) return true;
    TFileIdentity opened;
    if (!Retrying(item.Path, [&] { return source.Identity(opened); })) return false;
    if (opened == item.Identity) return true;
    user_.ShowMessageBox(TableNotice(IDS_FILE_REPLACED, {item.Path}), TMessageIcon::Error);
    return false;
}

bool TProcessCommand::IsNamedLinkToDelete(const CFileItem& item) {
    const bool named = item.RootPath.empty() || item.RootPath == item.Path;
    if (Command->SourceDisposal != kSourceDelete || !named || !item.Identity.IsKnown()) return false;
    TFileIdentity entry;
    if (services_.Files.GetLinkIdentity(item.Path, entry) != 0 || entry == item.Identity) return false;
    user_.ShowMessageBox(TableNotice(IDS_NAMED_LINK_NOT_DELETED, {item.Path}), TMessageIcon::Error);
    return true;
}

bool TProcessCommand::DisposeOfSource(const TFileInWork& work) {
    const CFileItem& item = work.Item;
    const std::string& path = item.Path;
    if (Command->SourceDisposal != kSourceDelete) return true;
    bool deleted = false;
    bool replaced = false;  // another file has the name now: nothing was deleted
    try {
        bool matched = false;
        const bool writable = !kReadOnlyBlocksRemoval || ClearReadOnly(work.Attributes, path);
        const bool done = writable && Retrying(path, [&] {
            return services_.Files.DeleteIdentified(path, item.Identity, matched);
        });
        deleted = done && matched;
        replaced = done && !matched;
    } catch (...) {
        user_.ShowMessageBox(TableNotice(IDS_SOURCE_NOT_DELETED, {path}), TMessageIcon::Warning);
        throw;
    }
    if (deleted) {
        inputIdentities_.erase({item.Identity.Volume, item.Identity.Index});
        services_.User.FileSystemChanged(TFileChange::FileDeleted, path, std::string());
        return true;
    }
    user_.ShowMessageBox(TableNotice(replaced ? IDS_SOURCE_REPLACED : IDS_SOURCE_NOT_DELETED, {path}),
                   TMessageIcon::Warning);
    return false;
}

std::string TProcessCommand::FindTemporaryName(TOutputNames& names) {
    while (names.TemporaryAttempts < kTemporaryNameAttempts) {
        std::string candidate = TemporaryNameCandidate(names.Folder, *TempNameRandom, names.TemporaryAttempts++);
        std::uint32_t attributes = 0;
        if (names.Held->GetAttributes(ExtractNamePart(candidate), attributes) != 0) return candidate;
    }
    return std::string();
}

// A name that looked free may be held all the same (a dangling link, which
// the look did not see, or a file made meanwhile, perhaps by another user in
// a shared folder): the exclusive create then moves on to the next free
// name, within the same bound on attempts.
SystemCode TProcessCommand::CreateTemporary(TOutputNames& names, std::unique_ptr<CFile>& output) {
    for (;;) {
        const SystemCode code = names.Held->CreateNew(ExtractNamePart(names.Output), output);
        if (!IsAlreadyExists(code)) return code;
        std::string next = FindTemporaryName(names);
        if (next.empty()) return code;
        names.Output = std::move(next);
    }
}

bool TProcessCommand::DiscardOutput(COutputFolder& folder, const std::string& outputName) {
    if (DeleteRetry(folder, outputName)) return true;
    user_.ShowMessageBox(TableNotice(IDS_TEMPORARY_LEFT, {outputName}), TMessageIcon::Warning);
    return false;
}

// On the way out of an abort or an internal error nobody is asked again; a
// file that cannot be removed is named so that it is not silently left.
void TProcessCommand::DiscardOutputQuietly(COutputFolder& folder, const std::string& outputName) {
    const std::string name = ExtractNamePart(outputName);
    std::uint32_t attributes = 0;
    if (folder.Delete(name) != 0 && folder.GetAttributes(name, attributes) == 0)
        user_.ShowMessageBox(TableNotice(IDS_TEMPORARY_LEFT, {outputName}), TMessageIcon::Warning);
}

TBodyResult TProcessCommand::DecryptFile(CFile& source, const TFileInWork& work, std::string& output) {
    TFileHeader header;
    if (!headerReader_->Read(source, work.Item.Path, header)) {
        user_.NoteReason(TFileReason::NotAContainer);  // unless a read failed or a question was declined first
        return TBodyResult::Failed;
    }
    itemContentLength_ = header.ContentLength;
    if (CProgressView* progress = user_.Progress()) progress->ShowAlgorithms(header.Algorithms);

    TOutputNames names;
    if (!ChooseOutput(source, work, header, names)) {
        if (itemDone_) output = names.Target;
        return TBodyResult::Failed;
    }
    std::string storedName;
    const TBodyResult decoded = DecodeInto(source, work, header, names, storedName);
    if (decoded != TBodyResult::Decoded) return decoded;
    if (!GiveFinalName(work, header, names, storedName)) {
        if (itemDone_) output = names.Target;
        return TBodyResult::Failed;
    }
    writtenNames_.insert(NameKey(names.Target));
    if (names.Written.IsKnown()) writtenIdentities_.push_back(names.Written);
    RestoreAttributes(*names.Held, work.Attributes, ExtractNamePart(names.Target));
    services_.User.FileSystemChanged(TFileChange::FileCreated, names.Target, std::string());
    output = names.Target;
    return TBodyResult::Decoded;
}

// The output folder (created below the named folder when it is a
// destination), the final name when no name is stored (checked and, if it
// exists, confirmed before any work), and a free temporary name.
bool TProcessCommand::ChooseOutput(CFile& source, const TFileInWork& work, const TFileHeader& header,
                                   TOutputNames& names) {
    const CFileItem& item = work.Item;
    const std::string& path = item.Path;
    if (!Retrying(path, [&] { return source.Identity(names.Source); })) return false;
    const bool toDestination = !Command->DestinationFolder.empty();
    names.Trusted = TrustedFolder(*Command, item, services_.Files);
    names.Folder = toDestination ? IncludeTrailingSeparator(item.DestFolder) : ExtractDirectoryPart(path);
    if (toDestination && !EnsureFolder(names.Trusted, names.Folder, ExtractDirectoryPart(path))) return false;
    if (!OpenOutputFolder(work, names)) return false;
    if (!header.NameStored) {
        names.Target = OutputNameFromEncrypted(names.Folder + ExtractNamePart(path));
        if (OutputIsDone(names, header)) return false;
        if (!AcceptTarget(path, names)) return false;
    }
    names.Output = FindTemporaryName(names);
    if (names.Output.empty()) {
        user_.ShowMessageBox(TableNotice(IDS_NO_TEMPORARY_NAME, {path}), TMessageIcon::Error);
        return false;
    }
    return true;
}

bool TProcessCommand::OpenOutputFolder(const TFileInWork& work, TOutputNames& names) {
    const std::string& path = work.Item.Path;
    std::unique_ptr<COutputFolder> opened;
    if (!Retrying(names.Folder, [&] { return services_.Files.OpenFolderBelow(names.Trusted, names.Folder, opened); }))
        return false;
    names.Held = std::move(opened);
    if (!Command->DestinationFolder.empty()) return true;
    // In place, the folder opened is the container's own only while the
    // container's name there still holds it (a folder swapped meanwhile is not).
    TFileIdentity there;
    if (names.Held->GetIdentity(ExtractNamePart(path), there) == 0 && there == names.Source) return true;
    user_.ShowMessageBox(TableNotice(IDS_FILE_REPLACED, {path}), TMessageIcon::Error);
    return false;
}

// Only the size is compared: a run that was stopped never leaves a partial
// file under an output's name, so an output of the right size is the one an
// earlier run completed (or a file the user put there, which is not touched).
// The size is read by name: nothing is written or removed on its answer.
bool TProcessCommand::OutputIsDone(const TOutputNames& names, const TFileHeader& header) {
    if (!Command->SkipDone || ProtectionOf(names) != TProtection::None) return false;
    TFileAttributeData data;
    if (services_.Files.GetAttributesEx(names.Target, data) != 0 || (data.Attributes & kAttributeDirectory) != 0) return false;
    itemDone_ = data.Size == header.ContentLength;
    return itemDone_;
}

const std::string& TProcessCommand::ShownOutput(const TOutputNames& names) {
    return names.Target.empty() ? names.Folder : names.Target;
}

// Yes or Yes to All (remembered for the session) go on; No skips; Abort ends the run.
bool TProcessCommand::ConfirmOverwrite(const std::string& path) {
    if (OverwriteAll) return true;
    switch (user_.AskOverwrite(Command->Operation, path)) {
        case TQuestionAnswer::Yes: return true;
        case TQuestionAnswer::YesToAll: OverwriteAll = true; return true;
        case TQuestionAnswer::No: return false;
        default: throw EUserAbort();
    }
}

// Whether `target` is a file this run may not replace: the container in
// work, another container of the run, or an output this run wrote (by name,
// and by identity, so that a link or a second spelling of the same file
// counts too).
TProcessCommand::TProtection TProcessCommand::ProtectionOf(const TOutputNames& names) {
    const std::string& target = names.Target;
    TFileIdentity existing;
    if (names.Held->GetIdentity(ExtractNamePart(target), existing) == 0) {
        if (existing == names.Source) return TProtection::Source;
        if (inputIdentities_.count({existing.Volume, existing.Index}) != 0) return TProtection::Input;
        for (const TFileIdentity& written : writtenIdentities_)
            if (written == existing) return TProtection::Written;
    }
    return writtenNames_.count(NameKey(target)) != 0 ? TProtection::Written : TProtection::None;
}

// Checks `target` before the output takes its name: not protected, and an
// existing file only with the user's consent. False: the file is refused or
// skipped (the user was told); EUserAbort on Abort.
bool TProcessCommand::AcceptTarget(const std::string& path, TOutputNames& names) {
    const std::string& target = names.Target;
    switch (ProtectionOf(names)) {
        case TProtection::None: break;
        case TProtection::Source:
            user_.ShowMessageBox(TableNotice(IDS_OUTPUT_IS_SOURCE, {path}), TMessageIcon::Error);
            return false;
        case TProtection::Input:
            user_.ShowMessageBox(TableNotice(IDS_OUTPUT_IS_INPUT, {path, target}), TMessageIcon::Error);
            return false;
        case TProtection::Written:
            user_.ShowMessageBox(TableNotice(IDS_OUTPUT_WRITTEN_THIS_RUN, {path, target}), TMessageIcon::Error);
            return false;
    }
    // A name that cannot be looked at is asked about: taken for free, the
    // output could not be named there, or never as the user said.
    std::uint32_t attributes = 0;
    bool found = false;
    if (!Retrying(target, [&] {
            const SystemCode code = names.Held->GetAttributes(ExtractNamePart(target), attributes);
            found = code == 0;
            return found || IsNotFound(code) ? 0 : code;
        }))
        return false;
    names.Replace = found && (attributes & kAttributeDirectory) == 0;
    return !names.Replace || ConfirmOverwrite(target);
}

// Creates the output (owner-only, no link followed below the named folder)
// and decodes the body into it; a decoded output is flushed and closed with
// its close checked. A failed decode removes the output, or in repair mode
// keeps what decoded as a "Repair_" file.
TBodyResult TProcessCommand::DecodeInto(CFile& source, const TFileInWork& work, const TFileHeader& header,
                                        TOutputNames& names, std::string& storedName) {
    const std::string& path = work.Item.Path;
    const std::string& outputName = names.Output;
    std::unique_ptr<CFile> output;
    if (!Retrying(ShownOutput(names), [&] { return CreateTemporary(names, output); })) return TBodyResult::Failed;
    // From here on the output exists and must end under its final name or be removed.
    TBodyResult result = TBodyResult::Failed;
    bool finished = false;
    try {
        TBodyRequest request;
        request.RepairMode = work.RepairMode;
        request.CompressionLevel = Options->CompressionLevel;
        request.OutputPath = ShownOutput(names);
        result = DecodeBody(*reading_, Options->Key, source, *output, path, header, request, storedName);
        if (result == TBodyResult::Failed) user_.NoteReason(TFileReason::WrongKey);  // a damaged trailer
        if (result == TBodyResult::Decoded) {
            CopyFileTimes(source, *output);
            CopyPermissions(source, *output);
            // Known from the open file: the name may hold another by the time it is asked.
            if (output->Identity(names.Written) != 0) names.Written = TFileIdentity();
        }
        // A repair file is kept too, so it is flushed like an output.
        if (result == TBodyResult::Decoded || work.RepairMode) finished = FinishOutput(ShownOutput(names), *output);
    } catch (...) {
        output.reset();
        DiscardOutputQuietly(*names.Held, outputName);
        throw;
    }
    output.reset();
    if (result == TBodyResult::Decoded && finished) return result;
    if (work.RepairMode && result != TBodyResult::Decoded) {
        const std::string repairName = RepairName(outputName, names.Target, names.Replace);
        if (!finished || !MoveRetry(*names.Held, outputName, repairName)) DiscardOutput(*names.Held, outputName);
        else itemRepairFile_ = repairName;
        return TBodyResult::KeyFailed;  // what decoded is kept, but the file is not decrypted
    }
    DiscardOutput(*names.Held, outputName);
    return result == TBodyResult::Decoded ? TBodyResult::Failed : result;
}

// The output's bytes and size on the disk, and the close checked: only then
// may it take a name that a user or a later deletion relies on.
bool TProcessCommand::FinishOutput(const std::string& path, CFile& output) {
    if (!Retrying(path, [&] { return output.Flush(); })) return false;
    const SystemCode code = output.Close();
    if (code == 0) return true;
    // A failed close may have lost data: the file is not trusted, whatever is answered.
    user_.AskOsError(path, code);
    return false;
}

// Gives a verified, flushed output its final name: the stored original name
// (a plain file name, not the encrypted file itself, not an output of this
// run) or the name chosen before decoding; an existing file there is
// replaced in one step. Then the folder's entries go to the disk. Any
// failure before the rename removes the output.
bool TProcessCommand::GiveFinalName(const TFileInWork& work, const TFileHeader& header, TOutputNames& names,
                                    const std::string& storedName) {
    const std::string& path = work.Item.Path;
    try {
        if (header.NameStored) {
            const std::string localName = StoredNameToPath ? StoredNameToPath(storedName) : storedName;
            if (!IsPlainStoredName(localName)) {
                user_.ShowMessageBox(TableNotice(IDS_UNSAFE_STORED_NAME, {path}), TMessageIcon::Error);
                DiscardOutput(*names.Held, names.Output);
                return false;
            }
            names.Target = names.Folder + localName;
            if (OutputIsDone(names, header)) {
                DiscardOutput(*names.Held, names.Output);
                return false;
            }
            if (!AcceptTarget(path, names)) {
                DiscardOutput(*names.Held, names.Output);
                return false;
            }
        } else if (!names.Replace && !AcceptTarget(path, names)) {
            // The name was taken while the file was decoded: never replaced unasked.
            DiscardOutput(*names.Held, names.Output);
            return false;
        }
        if (!PlaceOutput(names.Target, names)) {
            std::uint32_t attributes = 0;
            if (names.Held->GetAttributes(ExtractNamePart(names.Output), attributes) == 0)
                DiscardOutput(*names.Held, names.Output);
            return false;
        }
    } catch (...) {
        DiscardOutputQuietly(*names.Held, names.Output);
        throw;
    }
    return true;
}

// Renames (or replaces in one step) and flushes the folder. Windows refuses
// to replace a read-only file, so its bit is cleared first there (elsewhere
// the replaced file's mode, shared by its other links, is left alone); a link
// at the name is replaced, never changed.
bool TProcessCommand::PlaceOutput(const std::string& path, const TOutputNames& names) {
    COutputFolder& folder = *names.Held;
    const std::string outputName = ExtractNamePart(names.Output);
    const std::string targetName = ExtractNamePart(names.Target);
    if (names.Replace && kReadOnlyBlocksRemoval) {
        std::uint32_t attributes = kAttributesUnknown;
        if (folder.GetAttributes(targetName, attributes) == 0 && (attributes & kAttributeReadOnly) &&
            !Retrying(names.Target, [&] { return folder.SetAttributes(targetName, attributes & ~kAttributeReadOnly); }))
            return false;
    }
    if (!Retrying(path, [&] {
            return names.Replace ? folder.Replace(outputName, targetName) : folder.Move(outputName, targetName);
        }))
        return false;
    if (Command->SourceDisposal == kSourceKeep) {
        // Nothing is deleted on the strength of this name, and each folder
        // flush waits for the disk: one per folder is enough.
        FlushFolderLater(names);
        return true;
    }
    // The output is complete and named; if its folder cannot be flushed the
    // item fails, so that the encrypted file is kept.
    return Retrying(names.Folder, [&] { return folder.Flush(); });
}

void TProcessCommand::FlushFolderLater(const TOutputNames& names) {
    if (names.Folder == folderToFlush_) return;
    FlushPendingFolder();
    folderToFlush_ = names.Folder;
    heldToFlush_ = names.Held;
}

void TProcessCommand::FlushPendingFolder() {
    if (folderToFlush_.empty()) return;
    const std::string folder = folderToFlush_;
    const std::shared_ptr<COutputFolder> held = std::move(heldToFlush_);
    folderToFlush_.clear();
    heldToFlush_.reset();
    if (!Retrying(folder, [&] { return held->Flush(); })) ++failedFolderFlushes_;
}

// On the way out of an abort or an internal error nobody is asked; the
// encrypted files were kept, so a folder that cannot be flushed loses nothing.
void TProcessCommand::FlushPendingFolderQuietly() {
    if (!folderToFlush_.empty()) heldToFlush_->Flush();
    folderToFlush_.clear();
    heldToFlush_.reset();
}

}  // namespace kv

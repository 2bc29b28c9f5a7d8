// The per-item flow: open the encrypted file, decrypt it into its output
// (often under a temporary name first), give the output its final name,
// times and attributes, and delete the encrypted file when the command says
// so. Safety rules kept on every path:
//   - an output is never left under a temporary name (only a "Repair_" file
//     that the user asked for stays);
//   - the encrypted file is deleted only after its output is verified and
//     has its final name;
//   - a name stored in the container is used only when it is a plain file
//     name, so it cannot place the output outside its folder.
#include <cctype>

#include "base/errors.h"
#include "base/ui_text.h"
#include "crypto/random.h"
#include "engine/output_names.h"
#include "engine/process_command.h"
#include "platform/file_system.h"
#include "platform/path_strings.h"

namespace kv {

namespace {

bool SamePath(const std::string& a, const std::string& b) {
    if (!kPathsIgnoreCase) return a == b;
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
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
            const TWrongKeyAnswer answer = AskWrongKey(CurrentPath);
            if (answer == TWrongKeyAnswer::Skip) break;
            if (answer == TWrongKeyAnswer::ReenterKey) RequestKey();
            if (answer == TWrongKeyAnswer::Repair) DecryptHelper.RepairMode = true;
            WorkLeft = workBefore;
            UpdateProgress();
        }
        DecryptHelper.KeyFailed = false;
        std::unique_ptr<CFile> source;
        const TShareMode share = Command->SourceDisposal == kSourceKeep ? TShareMode::ShareRead : TShareMode::Exclusive;
        if (!Retrying(CurrentPath, [&] { return services_.Files.OpenForReading(CurrentPath, share, source); }))
            return false;
        result = DecryptFile(*source, item);
    } while (DecryptHelper.KeyFailed);

    if (!result) {
        WorkLeft = workBefore;
        UpdateProgress();
        return false;
    }
    return DisposeOfSource();
}

bool TProcessCommand::DisposeOfSource() {
    if (Command->SourceDisposal != kSourceDelete) return true;
    bool deleted = false;
    try {
        deleted = ClearReadOnly(CurrentAttributes, CurrentPath) && DeleteRetry(CurrentPath);
    } catch (...) {
        ShowMessageBox(FormatUiText(IDS_SOURCE_NOT_DELETED, CurrentPath), TMessageIcon::Warning);
        throw;
    }
    if (!deleted) ShowMessageBox(FormatUiText(IDS_SOURCE_NOT_DELETED, CurrentPath), TMessageIcon::Warning);
    return deleted;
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

bool TProcessCommand::ReplaceExisting(const std::string& path) {
    std::uint32_t attributes = kAttributesUnknown;
    services_.Files.GetAttributes(path, attributes);
    ClearReadOnly(attributes, path);
    return DeleteRetry(path);
}

bool TProcessCommand::DecryptFile(CFile& source, const CFileItem& item) {
    bool compressed = true;
    std::uint64_t contentLength = 0;
    if (!ReadHeader(source, compressed, contentLength)) return false;
    if (Progress) Progress->ShowAlgorithms(DecryptHelper.Algorithms);

    TOutputNames names;
    if (!ChooseOutput(item, names)) return false;
    std::string storedName;
    if (!DecodeInto(source, names.Output, compressed, contentLength, storedName)) return false;
    if (!GiveFinalName(names, storedName)) return false;
    RestoreAttributes(CurrentAttributes, names.Output);
    services_.User.NotifyShell(TShellChange::FileCreated, names.Output, std::string());
    LastOutputPath = names.Output;
    return true;
}

// The output's name: the encrypted file's name without its extension, beside
// it or in the item's destination folder. When that name is free the output
// is written under it directly; otherwise (or when the container stores the
// original name) it is written under a temporary name first.
bool TProcessCommand::ChooseOutput(const CFileItem& item, TOutputNames& names) {
    const bool toDestination = !Command->DestinationFolder.empty();
    if (!DecryptHelper.NameStored) {
        std::string name = CurrentPath;
        if (toDestination) {
            const std::string folder = IncludeTrailingSeparator(item.DestFolder);
            if (!EnsureFolder(folder)) return false;
            name = folder + ExtractNamePart(CurrentPath);
        }
        name = OutputNameFromEncrypted(name);
        if (services_.Files.FileExists(name)) {
            if (!ConfirmOverwrite(name)) return false;
            names.Target = name;
        } else {
            names.Output = name;
        }
    }
    if (!names.Output.empty()) return true;
    std::string folder;
    if (toDestination) {
        folder = IncludeTrailingSeparator(item.DestFolder);
        if (!EnsureFolder(folder)) return false;
    } else {
        folder = ExtractDirectoryPart(CurrentPath);
    }
    names.Output = FindTemporaryName(folder);
    if (names.Output.empty()) {
        ShowMessageBox(FormatUiText(IDS_NO_TEMPORARY_NAME, CurrentPath), TMessageIcon::Error);
        return false;
    }
    return true;
}

// Yes or Yes to All (remembered for the session) go on; No skips; Abort ends the run.
bool TProcessCommand::ConfirmOverwrite(const std::string& path) {
    if (OverwriteAll) return true;
    switch (AskOverwrite(path)) {
        case TQuestionAnswer::Yes: return true;
        case TQuestionAnswer::YesToAll: OverwriteAll = true; return true;
        case TQuestionAnswer::No: return false;
        default: throw EUserAbort();
    }
}

// Creates the output and decodes the body into it. A failed decode removes
// the output, or in repair mode keeps what decoded as a "Repair_" file.
bool TProcessCommand::DecodeInto(CFile& source, const std::string& outputName, bool compressed,
                                 std::uint64_t contentLength, std::string& storedName) {
    std::unique_ptr<CFile> output;
    if (!Retrying(outputName, [&] { return services_.Files.CreateNew(outputName, output); })) return false;
    // From here on the output exists and must end under its final name or be removed.
    bool ok = false;
    try {
        CreateChain(DecryptHelper.Algorithms);
        ok = DecodeBody(source, *output, compressed, contentLength, storedName);
        if (ok) CopyFileTimes(source, *output);
    } catch (...) {
        output.reset();
        ReleaseChain();
        DiscardOutputQuietly(outputName);
        throw;
    }
    output.reset();
    ReleaseChain();
    if (ok) return true;
    if (DecryptHelper.RepairMode) {
        DecryptHelper.KeyFailed = false;
        DecryptHelper.RepairMode = false;
        if (!MoveRetry(outputName, RepairName(outputName))) DiscardOutput(outputName);
        return false;
    }
    DiscardOutput(outputName);
    return false;
}

// Moves a verified output from its temporary name to its final one: the
// stored original name (when it is a plain file name that is not the
// encrypted file itself) or the name chosen before decoding. Any failure
// removes the output.
bool TProcessCommand::GiveFinalName(TOutputNames& names, const std::string& storedName) {
    try {
        if (DecryptHelper.NameStored) {
            const std::string localName = StoredNameToPath ? StoredNameToPath(storedName) : storedName;
            if (!IsPlainStoredName(localName)) {
                ShowMessageBox(FormatUiText(IDS_UNSAFE_STORED_NAME, CurrentPath), TMessageIcon::Error);
                DiscardOutput(names.Output);
                return false;
            }
            names.Target = ExtractDirectoryPart(names.Output) + localName;
            if (SamePath(names.Target, CurrentPath)) {
                ShowMessageBox(FormatUiText(IDS_OUTPUT_IS_SOURCE, CurrentPath), TMessageIcon::Error);
                DiscardOutput(names.Output);
                return false;
            }
            if (services_.Files.FileExists(names.Target)) {
                if (!ConfirmOverwrite(names.Target) || !ReplaceExisting(names.Target)) {
                    DiscardOutput(names.Output);
                    return false;
                }
            }
        }
        if (names.Target.empty()) return true;
        if (!DecryptHelper.NameStored && services_.Files.FileExists(names.Target) && !ReplaceExisting(names.Target)) {
            DiscardOutput(names.Output);
            return false;
        }
        if (!MoveRetry(names.Output, names.Target)) {
            DiscardOutput(names.Output);
            return false;
        }
        names.Output = names.Target;
    } catch (...) {
        DiscardOutputQuietly(names.Output);
        throw;
    }
    return true;
}

}  // namespace kv

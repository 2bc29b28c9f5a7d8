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

#include "crypto/random.h"
#include "engine/output_names.h"
#include "engine/process_command.h"
#include "platform/file_system.h"
#include "shell/errors.h"
#include "shell/path_strings.h"
#include "shell/ui_text.h"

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

    const bool toDestination = !Command->DestinationFolder.empty();
    std::string outputName;
    std::string targetName;
    if (!DecryptHelper.NameStored) {
        std::string name = CurrentPath;
        if (toDestination) {
            const std::string folder = IncludeTrailingSeparator(item.DestFolder);
            if (!EnsureFolder(folder)) return false;
            name = folder + ExtractNamePart(CurrentPath);
        }
        name = OutputNameFromEncrypted(name);
        if (services_.Files.FileExists(name)) {
            if (!OverwriteAll) {
                switch (AskOverwrite(name)) {
                    case TQuestionAnswer::Yes: break;
                    case TQuestionAnswer::YesToAll: OverwriteAll = true; break;
                    case TQuestionAnswer::No: return false;
                    default: throw EUserAbort();
                }
            }
            targetName = name;
        } else {
            outputName = name;
        }
    }
    if (outputName.empty()) {
        std::string folder;
        if (toDestination) {
            folder = IncludeTrailingSeparator(item.DestFolder);
            if (!EnsureFolder(folder)) return false;
        } else {
            folder = ExtractDirectoryPart(CurrentPath);
        }
        outputName = FindTemporaryName(folder);
        if (outputName.empty()) {
            ShowMessageBox(FormatUiText(IDS_NO_TEMPORARY_NAME, CurrentPath), TMessageIcon::Error);
            return false;
        }
    }

    std::unique_ptr<CFile> output;
    for (;;) {
        const SystemCode code = services_.Files.CreateNew(outputName, output);
        if (code == 0) break;
        if (AskOsError(outputName, code)) return false;
    }
    // From here on the output exists and must end under its final name or be removed.
    std::string storedName;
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

    if (!ok) {
        if (DecryptHelper.RepairMode) {
            DecryptHelper.KeyFailed = false;
            DecryptHelper.RepairMode = false;
            if (!MoveRetry(outputName, RepairName(outputName))) DiscardOutput(outputName);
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
            targetName = ExtractDirectoryPart(outputName) + localName;
            if (SamePath(targetName, CurrentPath)) {
                ShowMessageBox(FormatUiText(IDS_OUTPUT_IS_SOURCE, CurrentPath), TMessageIcon::Error);
                DiscardOutput(outputName);
                return false;
            }
            if (services_.Files.FileExists(targetName)) {
                if (!OverwriteAll) {
                    switch (AskOverwrite(targetName)) {
                        case TQuestionAnswer::Yes: break;
                        case TQuestionAnswer::YesToAll: OverwriteAll = true; break;
                        case TQuestionAnswer::No: DiscardOutput(outputName); return false;
                        default: throw EUserAbort();
                    }
                }
                if (!ReplaceExisting(targetName)) {
                    DiscardOutput(outputName);
                    return false;
                }
            }
        }
        if (!targetName.empty()) {
            if (!DecryptHelper.NameStored && services_.Files.FileExists(targetName) && !ReplaceExisting(targetName)) {
                DiscardOutput(outputName);
                return false;
            }
            if (!MoveRetry(outputName, targetName)) {
                DiscardOutput(outputName);
                return false;
            }
            outputName = targetName;
        }
    } catch (...) {
        DiscardOutputQuietly(outputName);
        throw;
    }
    RestoreAttributes(CurrentAttributes, outputName);
    services_.User.NotifyShell(TShellChange::FileCreated, outputName, std::string());
    LastOutputPath = outputName;
    return true;
}

}  // namespace kv

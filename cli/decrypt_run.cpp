#include "cli/decrypt_run.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

#include "base/errors.h"
#include "base/wipe_memory.h"
#include "cli/abort_signal.h"
#include "cli/code_page.h"
#include "cli/console_io.h"
#include "cli/console_user.h"
#include "cli/dry_run_file_system.h"
#include "cli/exit_status.h"
#include "cli/header_info.h"
#include "cli/json_report.h"
#include "cli/named_paths.h"
#include "cli/passphrase_input.h"
#include "cli/printable_text.h"
#include "cli/program_name.h"
#include "command/command.h"
#include "command/desktop_shell.h"
#include "engine/process_command.h"
#include "platform/clock.h"
#include "texts/ui_text.h"

namespace kv::cli {

namespace {

int Usage(const std::string& text) {
    std::fprintf(stderr, "%s: %s\n%s\n", kProgramName, Printable(text).c_str(), FormatUiText(IDS_CLI_HELP_HINT, kProgramName).c_str());
    return kExitUsage;
}

// Ctrl-C (or another abort signal) outside the session's own checks.
int Aborted(CConsoleUser& user) {
    user.Error(UiText(IDS_CLI_ABORTED));
    return kExitAborted;
}

// Installs `typed` (as the user gave it) as the session's key; false with a
// message when it cannot be one.
bool InstallKey(const CSecretText& typed, int codePage, CKey& key, CConsoleUser& user) {
    std::optional<std::string> bytes = PassphraseBytes(typed.Text(), codePage);
    if (!bytes) {
        user.Error(FormatUiText(IDS_CLI_PASSPHRASE_CODEPAGE, std::to_string(codePage)));
        return false;
    }
    CSecretText converted(std::move(*bytes));
    if (converted.Empty() || converted.Text().size() > static_cast<std::size_t>(CKey::kMaxLength) ||
        converted.Text().find('\0') != std::string::npos) {
        user.Error(UiText(IDS_CLI_PASSPHRASE_LENGTH));
        return false;
    }
    key.SetKey(converted.Text().c_str());
    return true;
}

// The passphrase comes before anything is touched: from the switch, a file
// or (later, when the session asks) the terminal. Nothing when `run` got
// the key or the session will ask; else the exit status of a usage error.
std::optional<int> ObtainPassphrase(TCliOptions& options, bool interactive, TOptions& run, CConsoleUser& user) {
    if (options.Mode == TMode::Info) return std::nullopt;
    std::optional<CSecretText> typed;
    if (options.SwitchPassphrase) {
        typed.emplace(std::move(*options.SwitchPassphrase));
        WipeString(*options.SwitchPassphrase);
        options.SwitchPassphrase.reset();
    } else if (options.PassphraseFile) {
        bool readableByOthers = false;
        typed = ReadPassphraseFile(*options.PassphraseFile, readableByOthers);
        if (!typed && AbortSignalled()) return Aborted(user);
        if (!typed) return Usage(FormatUiText(IDS_CLI_PASSPHRASE_FILE, *options.PassphraseFile));
        if (readableByOthers) user.Error(FormatUiText(IDS_CLI_PASSPHRASE_FILE_OPEN, *options.PassphraseFile));
    } else if (options.PassphraseDescriptor) {
        typed = ReadPassphraseDescriptor(*options.PassphraseDescriptor);
        if (!typed && AbortSignalled()) return Aborted(user);
        if (!typed) return Usage(FormatUiText(IDS_CLI_PASSPHRASE_DESCRIPTOR, std::to_string(*options.PassphraseDescriptor)));
    } else if (!interactive) {
        return Usage(UiText(IDS_CLI_NO_PASSPHRASE));
    }
    if (typed && !InstallKey(*typed, options.CodePage, run.Key, user)) return kExitUsage;
    return std::nullopt;
}

// The session's command: the paths as a list (whatever they look like, a
// path is never read as an option), each as the file system resolved it,
// and the destination folder.
TSessionCommand BuildCommand(const TCliOptions& options, const std::vector<std::string>& resolved, CFileSystem& files) {
    TCommand command(files, NoDesktopShell());
    TCommandParams params;
    params.Operation = kOperationDecrypt;
    params.Items = resolved;
    params.DestinationFolder = options.TargetFolder;
    command.SetParams(params);
    TSessionCommand sessionCommand = command.Session();
    if (options.Keep || options.Mode == TMode::Test) sessionCommand.SourceDisposal = kSourceKeep;
    return sessionCommand;
}

// -t's folder is made, with its parents, when it is missing, as archivers
// do; --test writes nothing, so there it must exist.
std::optional<int> PrepareTargetFolder(const TCliOptions& options, CFileSystem& system) {
    if (options.TargetFolder.empty() || system.FolderExists(options.TargetFolder)) return std::nullopt;
    if (options.Mode == TMode::Test) return Usage(FormatUiText(IDS_CLI_BAD_TARGET, options.TargetFolder));
    if (system.CreateFolders(options.TargetFolder) != 0 || !system.FolderExists(options.TargetFolder))
        return Usage(FormatUiText(IDS_CLI_CANNOT_CREATE_TARGET, options.TargetFolder));
    return std::nullopt;
}

// --info: each container's header, no passphrase needed.
int ShowHeaders(TProcessCommand& session, CFileSystem& files, CConsoleUser& user) {
    session.EnumerateItems();
    if (session.EncryptedFiles().Empty()) {
        user.Error(UiText(IDS_CLI_NOTHING_FOUND));
        return kExitNothingFound;
    }
    bool allValid = true;
    for (std::size_t i = 0; i < session.EncryptedFiles().Count(); ++i) {
        if (AbortSignalled()) return Aborted(user);  // Ctrl-C, or the reader of the output went
        allValid = PrintHeaderInfo(files, session.EncryptedFiles()[i].Path) && allValid;
        std::fflush(stdout);  // a reader that went is noticed at the next file
    }
    return allValid ? kExitAllDecrypted : kExitSomeFailed;
}

// The session's result (-1: nothing processed; else the number of files not
// decrypted) as the exit status, with the closing lines. `found`: the
// encrypted files the run found.
int ExitStatus(int result, std::uint64_t decrypted, const TCliOptions& options, std::size_t found, CConsoleUser& user) {
    user.ClearProgressLine();
    if (!options.Quiet && !options.Json && decrypted > 0) {
        const TextId line = options.Mode == TMode::Test ? IDS_CLI_VERIFIED_COUNT : IDS_DECRYPTED_COUNT;
        std::printf("%s\n", FormatUiText(line, std::to_string(decrypted)).c_str());
    }
    if (result < 0) {
        if (found == 0 && !user.Aborted()) {
            user.Error(UiText(IDS_CLI_NOTHING_FOUND));
            return kExitNothingFound;
        }
        if (user.SawObsoleteFile() && !user.Aborted()) {
            const std::size_t left = found - std::min<std::size_t>(found, decrypted);
            user.Error(FormatUiText(IDS_CLI_OBSOLETE_LEFT, std::to_string(left)));
            return kExitSomeFailed;
        }
        // The rest is an abort: Ctrl-C, an Abort answer or no passphrase typed.
        user.Error(UiText(IDS_CLI_ABORTED));
        return kExitAborted;
    }
    if (result > 0) {
        if (!options.Quiet) user.Error(FormatUiText(IDS_CLI_FAILED_COUNT, std::to_string(result)));
        return kExitSomeFailed;
    }
    return kExitAllDecrypted;
}

// A named path that could not be resolved, or a folder or file the walk
// could not read, is a failure: the run has not done everything it was
// asked, nor can it say that nothing was there to find.
int WithUnreadPaths(int status, const TNamedPaths& named, const TProcessCommand& session) {
    if (named.Failures.empty() && session.UnreadPaths().empty()) return status;
    return status == kExitAllDecrypted || status == kExitNothingFound ? kExitSomeFailed : status;
}

}  // namespace

int RunDecrypt(TCliOptions& options) {
    const bool interactive = StandardInputIsTerminal() && StandardErrorIsTerminal() &&
                             !(options.PassphraseFile && *options.PassphraseFile == "-") &&
                             options.PassphraseDescriptor != 0;
    if (!CodePageAvailable(options.CodePage)) return Usage(FormatUiText(IDS_CLI_BAD_CODEPAGE, std::to_string(options.CodePage)));

    TConsoleSettings settings;
    settings.Interactive = interactive;
    settings.Quiet = options.Quiet;
    settings.Yes = options.Yes;
    settings.Repair = options.Repair;
    settings.OverwriteIsHarmless = options.Mode == TMode::Test;
    CConsoleUser user(settings);

    TOptions run;
    run.IncludeSubfolders = options.Recurse;
    run.ShowProgress = true;  // also non-interactive: the session's abort checks run with it
    if (const std::optional<int> refused = ObtainPassphrase(options, interactive, run, user)) return *refused;

    CFileSystem& system = SystemFileSystem();
    CDryRunFileSystem dryRun(system);
    CFileSystem& files = options.Mode == TMode::Test ? static_cast<CFileSystem&>(dryRun) : system;
    if (const std::optional<int> refused = PrepareTargetFolder(options, system)) return *refused;
    const TNamedPaths named = ResolveNamedPaths(options.Paths, system, user);
    const TSessionCommand sessionCommand = BuildCommand(options, named.Resolved, files);

    TProcessCommand session(sessionCommand, run, TSessionServices{user, files, SystemClock()});
    user.WorkSource = [&session](std::uint64_t& done, std::uint64_t& total) {
        total = session.WorkTotalBytes();
        done = session.WorkTotalBytes() > session.WorkLeftBytes() ? session.WorkTotalBytes() - session.WorkLeftBytes() : 0;
    };
    const int codePage = options.CodePage;
    session.StoredNameToPath = [codePage](const std::string& stored) { return StoredNameToFileName(stored, codePage); };
    if (options.Mode == TMode::Info) return WithUnreadPaths(ShowHeaders(session, files, user), named, session);

    user.ReadKey = [&user, codePage](CKey& key) {
        for (;;) {
            std::optional<CSecretText> typed = ReadPassphraseFromTerminal(UiText(IDS_CLI_PASSPHRASE_PROMPT));
            if (!typed) return false;  // the session ends as aborted
            if (InstallKey(*typed, codePage, key, user)) return true;
        }
    };
    std::uint64_t decrypted = 0;
    const bool verbose = options.Verbose && !options.Json;
    CRunReport report(options.Mode == TMode::Test);
    const auto outputSize = [&files](const std::string& path) {
        TFileAttributeData output;
        return files.GetAttributesEx(path, output) == 0 ? output.Size : 0;
    };
    // Outputs under a name that most listings hide, to be named at the end:
    // a container's stored name could plant one (".bash_aliases").
    std::vector<std::string> dotNames;
    const auto notePlaced = [&](const std::string& output) {
        if (options.Mode != TMode::Test && HasDotName(output) && (dotNames.empty() || dotNames.back() != output))
            dotNames.push_back(output);
    };
    for (const TNamedPathFailure& failure : named.Failures) report.Failed(failure.Path, failure.Message);
    std::map<std::string, std::string> walkMessages;
    if (options.Json) user.OnItemStarted = [&report](const std::string& item) { report.Started(item); };
    user.OnMessage = [&](const std::string& item, const std::string& text) {
        if (!options.Json) return;
        report.Message(item, text);
        walkMessages.emplace(item, text);  // the first one says why a path was not read
    };
    session.OnFileOutcome = [&](const CFileItem& item, const TFileOutcome& outcome) {
        if (outcome.Output.empty()) return;  // nothing in place: the messages said why
        notePlaced(outcome.Output);
        if (options.Json) report.Outcome(item.Path, outcome, outputSize(outcome.Output));
        if (outcome.Result != TFileResult::Decrypted) return;
        ++decrypted;
        if (verbose) {
            user.ClearProgressLine();
            std::printf("%s -> %s\n", Printable(item.Path).c_str(), Printable(outcome.Output).c_str());
            std::fflush(stdout);
        }
    };

    int status = kExitSomeFailed;
    try {
        const int result = session.Execute();
        status = WithUnreadPaths(ExitStatus(result, decrypted, options, session.EncryptedFiles().Count(), user), named, session);
    } catch (const Exception& error) {
        user.Error(error.Message());
    }
    for (const std::string& output : dotNames)
        std::fprintf(stderr, "%s: %s\n", kProgramName, Printable(FormatUiText(IDS_CLI_DOT_NAME, output)).c_str());
    if (options.Json) {
        std::vector<std::string> sources;
        for (const TNamedPathFailure& failure : named.Failures) sources.push_back(failure.Path);
        for (const std::string& path : session.UnreadPaths()) report.Failed(path, walkMessages[path]);
        sources.insert(sources.end(), session.UnreadPaths().begin(), session.UnreadPaths().end());
        for (std::size_t i = 0; i < session.EncryptedFiles().Count(); ++i) sources.push_back(session.EncryptedFiles()[i].Path);
        report.Write(stdout, sources, status);
    }
    return status;
}

}  // namespace kv::cli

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
#include "cli/file_list.h"
#include "cli/header_info.h"
#include "cli/json_report.h"
#include "cli/named_paths.h"
#include "cli/passphrase_input.h"
#include "cli/printable_text.h"
#include "cli/program_name.h"
#include "cli/shard.h"
#include "command/command.h"
#include "command/desktop_shell.h"
#include "engine/process_command.h"
#include "platform/clock.h"
#include "texts/ui_text.h"

namespace kv::cli {

namespace {

// Wrong passphrases in a row after which a run without a terminal stops: a
// batch given the wrong passphrase ends quickly, and one folder of files under
// another passphrase rarely holds this many.
constexpr int kDefaultMaxFailures = 50;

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
TSessionCommand BuildCommand(const TCliOptions& options, const std::vector<std::string>& resolved, const std::string& base,
                             CFileSystem& files) {
    TCommand command(files, NoDesktopShell());
    TCommandParams params;
    params.Operation = kOperationDecrypt;
    params.Items = resolved;
    params.DestinationFolder = options.TargetFolder;
    // Like cp -r: a second run over the same tree goes into the same folders.
    params.ExistingFolder = TExistingFolder::Merge;
    params.Base = base;
    command.SetParams(params);
    TSessionCommand sessionCommand = command.Session();
    if (options.Keep || options.Mode == TMode::Test) sessionCommand.SourceDisposal = kSourceKeep;
    sessionCommand.SkipDone = options.SkipDone;
    return sessionCommand;
}

// -t's folder is made, with its parents, when it is missing, as archivers
// do; --test writes nothing, so there it must exist. An existing one that
// another user controls is refused: they could move or swap what is put there.
std::optional<int> PrepareTargetFolder(const TCliOptions& options, CFileSystem& system) {
    if (options.TargetFolder.empty()) return std::nullopt;
    if (system.FolderExists(options.TargetFolder)) {
        bool controlled = false;
        if (options.Mode != TMode::Test && system.ControlledByAnotherUser(options.TargetFolder, controlled) == 0 &&
            controlled)
            return Usage(FormatUiText(IDS_CLI_TARGET_OTHERS_CONTROL, options.TargetFolder));
        return std::nullopt;
    }
    if (options.Mode == TMode::Test) return Usage(FormatUiText(IDS_CLI_BAD_TARGET, options.TargetFolder));
    if (const SystemCode code = system.CreateFolders(options.TargetFolder))
        return Usage(
            FormatText(UiText(IDS_CLI_CANNOT_CREATE_TARGET_WHY), {options.TargetFolder, ErrorNumberText(code)}));
    if (!system.FolderExists(options.TargetFolder))
        return Usage(FormatUiText(IDS_CLI_CANNOT_CREATE_TARGET, options.TargetFolder));
    return std::nullopt;
}

// --info: each container's header, no passphrase needed.
int ShowHeaders(TProcessCommand& session, CFileSystem& files, CConsoleUser& user, bool json, std::uint64_t& invalid) {
    session.EnumerateItems();
    if (session.EncryptedFiles().Empty()) {
        user.Error(UiText(IDS_CLI_NOTHING_FOUND));
        return kExitNothingFound;
    }
    bool allValid = true;
    for (std::size_t i = 0; i < session.EncryptedFiles().Count(); ++i) {
        if (AbortSignalled()) return Aborted(user);  // Ctrl-C, or the reader of the output went
        const std::string& path = session.EncryptedFiles()[i].Path;
        const bool valid = json ? PrintHeaderJson(files, path) : PrintHeaderInfo(files, path);
        if (!valid) ++invalid;
        allValid = valid && allValid;
        std::fflush(stdout);  // a reader that went is noticed at the next file
    }
    return allValid ? kExitAllDecrypted : kExitSomeFailed;
}

// The session's result (-1: nothing processed; else the number of files not
// decrypted) as the exit status, with the closing lines. `found`: the
// encrypted files the run found.
int ExitStatus(int result, std::uint64_t decrypted, std::uint64_t done, const TCliOptions& options, std::size_t found,
               CConsoleUser& user) {
    user.ClearProgressLine();
    const bool test = options.Mode == TMode::Test;
    if (!options.Quiet && !options.Json && decrypted > 0) {
        const std::string line = test ? FormatCountText(IDS_CLI_VERIFIED_COUNT, IDS_CLI_VERIFIED_COUNT_ONE, decrypted)
                                      : FormatCountText(IDS_DECRYPTED_COUNT, IDS_DECRYPTED_COUNT_ONE, decrypted);
        std::printf("%s\n", line.c_str());
    }
    if (!options.Quiet && !options.Json && done > 0)
        std::printf("%s\n", FormatUiText(IDS_CLI_DONE_COUNT, std::to_string(done)).c_str());
    // Stopped because the batch could not succeed: said when it stopped;
    // the files not decrypted are as they were.
    if (!user.StopReason().empty()) return kExitSomeFailed;
    if (result < 0) {
        if (found == 0 && !user.Aborted()) {
            user.Error(UiText(IDS_CLI_NOTHING_FOUND));
            return kExitNothingFound;
        }
        if (user.SawObsoleteFile() && !user.Aborted()) {
            const std::size_t left = found - std::min<std::size_t>(found, decrypted);
            user.Error(FormatCountText(IDS_CLI_OBSOLETE_LEFT, IDS_CLI_OBSOLETE_LEFT_ONE, left));
            return kExitSomeFailed;
        }
        // The rest is an abort: Ctrl-C, an Abort answer or no passphrase typed.
        user.Error(UiText(IDS_CLI_ABORTED));
        return kExitAborted;
    }
    if (result > 0) {
        const auto failed = static_cast<std::uint64_t>(result);
        if (!options.Quiet)
            user.Error(test ? FormatCountText(IDS_CLI_NOT_VERIFIED_COUNT, IDS_CLI_NOT_VERIFIED_COUNT_ONE, failed)
                            : FormatCountText(IDS_CLI_FAILED_COUNT, IDS_CLI_FAILED_COUNT_ONE, failed));
        return kExitSomeFailed;
    }
    return kExitAllDecrypted;
}

// A named path that could not be resolved, or a folder or file the walk
// could not read, is a failure: the run has not done everything it was
// asked, nor can it say that nothing was there to find.
// The reason word of a named path that could not be resolved.
std::string NamedFailureReason(const TNamedPathFailure& failure) {
    const int code = failure.Code;
    if (code == 0) return failure.Reason.empty() ? "unreadable" : failure.Reason;
    if (IsNotFound(code)) return "not_found";
    return IsNameTooLongError(code) ? "name_too_long" : "file_system";
}

int WithUnreadPaths(int status, const TNamedPaths& named, const TProcessCommand& session) {
    if (named.Failures.empty() && session.UnreadPaths().empty()) return status;
    return status == kExitAllDecrypted || status == kExitNothingFound ? kExitSomeFailed : status;
}

// --info over the named paths; with --json, one record per path and a summary.
int ShowAllHeaders(const TCliOptions& options, const TNamedPaths& named, TProcessCommand& session, CFileSystem& files,
                   CConsoleUser& user) {
    std::uint64_t failed = 0;
    if (!options.Json) return WithUnreadPaths(ShowHeaders(session, files, user, false, failed), named, session);
    for (const TNamedPathFailure& failure : named.Failures) {
        WriteHeaderFailure(failure.Path, failure.Message, NamedFailureReason(failure),
                           failure.Code == 0 || IsNotFound(failure.Code) ? std::string() : ErrorNumberName(failure.Code));
        ++failed;
    }
    const int status = WithUnreadPaths(ShowHeaders(session, files, user, true, failed), named, session);
    for (const std::string& path : session.UnreadPaths()) {
        WriteHeaderFailure(path, std::string(), "unreadable", std::string());
        ++failed;
    }
    WriteHeaderSummary(named.Failures.size() + session.UnreadPaths().size() + session.EncryptedFiles().Count(), failed,
                       status);
    return status;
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
    settings.Verifying = options.Mode == TMode::Test;
    settings.ProgressForced = options.Progress;
    settings.ProgressOnTerminal = StandardErrorIsTerminal();
    CConsoleUser user(settings);

    TOptions run;
    run.IncludeSubfolders = options.Recurse;
    run.ShowProgress = true;  // also non-interactive: the session's abort checks run with it
    if (const std::optional<int> refused = ObtainPassphrase(options, interactive, run, user)) return *refused;

    CFileSystem& system = SystemFileSystem();
    CDryRunFileSystem dryRun(system);
    CFileSystem& files = options.Mode == TMode::Test ? static_cast<CFileSystem&>(dryRun) : system;
    if (const std::optional<int> refused = PrepareTargetFolder(options, system)) return *refused;
    // --files-from: the list's entries below the one PATH (the base folder).
    std::vector<std::string> paths = options.Paths;
    std::vector<TNamedPathFailure> outsideBase;
    std::string base;
    if (options.FilesFrom) {
        base = options.Paths.empty() ? "." : options.Paths[0];
        if (!system.FolderExists(base)) return Usage(FormatUiText(IDS_CLI_BAD_TARGET, base));
        std::optional<std::vector<std::string>> entries = ReadFileList(*options.FilesFrom, options.NulSeparated);
        if (!entries) return Usage(FormatUiText(IDS_CLI_FILE_LIST, *options.FilesFrom));
        paths.clear();
        for (const std::string& entry : *entries) {
            if (std::optional<std::string> path = EntryBelowBase(base, entry)) {
                paths.push_back(std::move(*path));
                continue;
            }
            const std::string message = FormatUiText(IDS_CLI_NOT_BELOW_BASE, entry);
            user.Error(message);
            outsideBase.push_back(TNamedPathFailure{entry, message, 0, "not_below_base"});
        }
    }
    TNamedPaths named = ResolveNamedPaths(paths, system, user);
    named.Failures.insert(named.Failures.begin(), outsideBase.begin(), outsideBase.end());
    const TSessionCommand sessionCommand = BuildCommand(options, named.Resolved, base, files);

    TProcessCommand session(sessionCommand, run, TSessionServices{user, files, SystemClock()});
    user.WorkSource = [&session](std::uint64_t& done, std::uint64_t& total) {
        total = session.WorkTotalBytes();
        done = session.WorkTotalBytes() > session.WorkLeftBytes() ? session.WorkTotalBytes() - session.WorkLeftBytes() : 0;
    };
    if (options.Shard) {
        const TShard shard = *options.Shard;
        session.TakesFile = [shard](const CFileItem& item) { return InShard(shard, ShardKey(item.Path, item.RootPath)); };
    }
    const int codePage = options.CodePage;
    session.StoredNameToPath = [codePage](const std::string& stored) { return StoredNameToFileName(stored, codePage); };
    if (options.Mode == TMode::Info) return ShowAllHeaders(options, named, session, files, user);

    user.ReadKey = [&user, codePage](CKey& key) {
        for (;;) {
            std::optional<CSecretText> typed = ReadPassphraseFromTerminal(UiText(IDS_CLI_PASSPHRASE_PROMPT));
            if (!typed) return false;  // the session ends as aborted
            if (InstallKey(*typed, codePage, key, user)) return true;
        }
    };
    std::uint64_t decrypted = 0, done = 0;
    const bool verbose = options.Verbose && !options.Json;
    CRunReport report(stdout, options.Mode == TMode::Test);
    // Outputs under a name that most listings hide, to be named at the end:
    // a container's stored name could plant one (".bash_aliases").
    std::vector<std::string> dotNames;
    const auto notePlaced = [&](const std::string& output) {
        if (options.Mode != TMode::Test && HasDotName(output) && (dotNames.empty() || dotNames.back() != output))
            dotNames.push_back(output);
    };
    if (options.Json)
        for (const TNamedPathFailure& failure : named.Failures)
            report.Failed(failure.Path, failure.Message, NamedFailureReason(failure),
                          failure.Code == 0 || IsNotFound(failure.Code) ? std::string() : ErrorNumberName(failure.Code));
    // The walk's unread paths are written as soon as the walk is over (and
    // whatever a later walk step adds, at the end).
    std::map<std::string, std::string> walkMessages;
    std::size_t unreadWritten = 0;
    const auto writeUnread = [&] {
        if (!options.Json) return;
        for (; unreadWritten < session.UnreadPaths().size(); ++unreadWritten) {
            const std::string& path = session.UnreadPaths()[unreadWritten];
            report.Failed(path, walkMessages[path], "unreadable");
        }
    };
    if (options.Json)
        user.OnItemStarted = [&](const std::string& item) {
            writeUnread();
            report.Started(item);
        };
    user.OnMessage = [&](const std::string& item, const std::string& text) {
        if (!options.Json) return;
        report.Message(item, text);
        walkMessages.emplace(item, text);  // the first one says why a path was not read
    };
    // Wrong passphrases in a row; on a terminal every one is asked about, so
    // only a limit given there counts.
    const int maxFailures = options.MaxFailures ? *options.MaxFailures : interactive ? 0 : kDefaultMaxFailures;
    int wrongKeysInARow = 0;
    std::size_t finished = 0;
    session.OnFileOutcome = [&](const CFileItem& item, const TFileOutcome& outcome) {
        ++finished;
        if (options.Json) report.Finished(item.Path, outcome);
        wrongKeysInARow = outcome.Result == TFileResult::WrongKey ? wrongKeysInARow + 1 : 0;
        if (maxFailures > 0 && wrongKeysInARow >= maxFailures)
            user.StopRun(FormatUiText(IDS_CLI_STOP_WRONG_KEY, std::to_string(wrongKeysInARow)), "wrong_passphrase");
        if (outcome.Result == TFileResult::Done) {
            ++done;
            if (verbose) {
                user.ClearProgressLine();
                std::printf("%s\n", Printable(FormatText(UiText(IDS_CLI_DONE_FILE), {item.Path, outcome.Output})).c_str());
                std::fflush(stdout);
            }
            return;
        }
        if (outcome.Output.empty()) return;  // nothing in place: the messages said why
        notePlaced(outcome.Output);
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
        status = WithUnreadPaths(ExitStatus(result, decrypted, done, options, session.EncryptedFiles().Count(), user),
                                 named, session);
    } catch (const Exception& error) {
        user.Error(error.Message());
    }
    for (const std::string& output : dotNames)
        std::fprintf(stderr, "%s: %s\n", kProgramName, Printable(FormatUiText(IDS_CLI_DOT_NAME, output)).c_str());
    if (options.Json) {
        writeUnread();
        for (std::size_t i = finished; i < session.EncryptedFiles().Count(); ++i)
            report.NotReached(session.EncryptedFiles()[i].Path);
        report.WriteSummary(status, user.StopReason());
    }
    return status;
}

}  // namespace kv::cli

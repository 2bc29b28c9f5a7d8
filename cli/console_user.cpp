/*
 * Answers the engine's questions and writes its messages on standard error. Messages funnel
 * through Say, which erases the progress line first and passes the same text to OnMessage. The Ask
 * methods settle what the settings or a remembered "all" answer can settle, and only otherwise
 * prompt through Choose. An abort answer or a noticed signal sets aborted_, while StopRun fills
 * stopReason_; StopRequested reports either to whoever polls it.
 */
#include "cli/console_user.h"

#include <cctype>
#include <cerrno>
#include <cstdio>

#include "base/version.h"
#include "cli/abort_signal.h"
#include "cli/console_io.h"
#include "cli/console_progress.h"
#include "cli/printable_text.h"
#include "cli/program_name.h"
#include "texts/ui_text.h"

namespace kv::cli {

namespace {

// System error texts end their sentence with a line break; anything else
// that would move the cursor or steer the terminal comes from a name and is
// shown escaped.
std::string OneLine(std::string text) {
    // Each CR LF pair becomes a single space before the escaping, so a system text's line break
    // does not show up as escaped characters.
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.replace(at, 2, " ");
    return Printable(text);
}

}  // namespace

// Erases from the start of the line to its end. lineShown_ is set only on a terminal, so this
// escape sequence does not end up in a log.
void CConsoleUser::ClearProgressLine() {
    if (!lineShown_) return;
    std::fputs("\r\033[K", stderr);
    lineShown_ = false;
}

// On a terminal the line is redrawn in place; in a log, each is a line of its own.
void CConsoleUser::DrawProgress(const std::string& line) {
    if (settings_.ProgressOnTerminal) std::fputs("\r\033[K", stderr);
    std::fputs(line.c_str(), stderr);
    if (!settings_.ProgressOnTerminal) std::fputs("\n", stderr);
    std::fflush(stderr);
    lineShown_ = settings_.ProgressOnTerminal;
}

void CConsoleUser::Error(const std::string& text) { Say(currentItem_, text); }

// The item goes only to OnMessage, not to the printed line. The callback receives the text already
// made one line and escaped, without the program name.
void CConsoleUser::Say(const std::string& item, const std::string& text) {
    ClearProgressLine();
    const std::string line = OneLine(text);
    std::fprintf(stderr, "%s: %s\n", kProgramName, line.c_str());
    std::fflush(stderr);
    if (OnMessage) OnMessage(item, line);
}

// The signal is copied into aborted_ here, so Aborted() learns of a Ctrl-C only once this has been
// polled or a prompt has ended in an abort.
bool CConsoleUser::StopRequested() {
    if (AbortSignalled()) aborted_ = true;
    return aborted_ || !stopReason_.empty();
}

void CConsoleUser::StopRun(const std::string& line, const std::string& reason) {
    // The first reason wins: later calls neither print their line nor replace it. The reason must
    // not be empty, since an empty one means the run was not stopped.
    if (!stopReason_.empty()) return;
    Say(currentItem_, line);
    stopReason_ = reason;
}

bool CConsoleUser::RequestKey(CKey& key) {
    if (!ReadKey) return false;
    ClearProgressLine();
    return ReadKey(key);
}

std::unique_ptr<CProgressView> CConsoleUser::CreateProgress() { return std::make_unique<CConsoleProgress>(*this); }

// Asks until a line's first character after blanks and tabs equals a key, with case significant: "
// skip" picks 's' and "Skip" picks 'S'. The result is the position in the list, which callers
// switch on. A line cut short by the end of input is dropped and gives -1.
int CConsoleUser::Choose(const std::vector<TChoice>& choices) {
    std::string shown;
    for (const TChoice& choice : choices) {
        if (!shown.empty()) shown += " / ";
        shown += choice.Caption + " [" + std::string(1, choice.Key) + "]";
    }
    for (;;) {
        std::fputs(FormatUiText(IDS_CLI_CHOICE_PROMPT, shown).c_str(), stderr);
        std::fflush(stderr);
        std::string line;
        char byte = 0;
        for (;;) {
            const int got = ReadStandardInputByte(byte);
            if (got <= 0) {
                std::fputs("\n", stderr);
                return -1;  // end of input, or Ctrl-C interrupted the read
            }
            if (byte == '\n') break;
            line += byte;
        }
        // A signal may arrive while a complete line is still delivered; the abort then outranks
        // the typed answer.
        if (AbortSignalled()) return -1;
        const std::size_t start = line.find_first_not_of(" \t");
        // A blank line yields 0, which matches no choice, so the prompt is shown again.
        const char typed = start == std::string::npos ? 0 : line[start];
        for (std::size_t i = 0; i < choices.size(); ++i)
            if (typed != 0 && typed == choices[i].Key) return static_cast<int>(i);
    }
}

namespace {

// An answer from its caption; its key is the caption's access key.
TChoice Answer(TextId caption) { return {WithoutAccessMark(UiText(caption)), AccessKey(UiText(caption))}; }

// The same answer for every later file: the upper case of its key.
TChoice ForAll(TextId caption, TextId single) {
    // toupper is undefined for negative values other than EOF, hence the cast for keys outside
    // ASCII.
    return {UiText(caption), static_cast<char>(std::toupper(static_cast<unsigned char>(AccessKey(UiText(single)))))};
}

}  // namespace

std::string OsErrorLine(const std::string& path, int code) {
    return path + ": " + ErrorNumberText(code) + " (" + UiText(IDS_OS_ERROR_CODE) + std::to_string(code) + ")";
}

TOsErrorAnswer CConsoleUser::AskOsError(const std::string& path, int code) {
    // Before the first encrypted file (while folders are walked) the message
    // is about the path itself.
    Say(currentItem_.empty() ? path : currentItem_, OsErrorLine(path, code));
    if (!settings_.Interactive && IsUnwritableDestinationError(code)) {
        // Every later file would fail the same way; on a terminal the user
        // may free space and retry instead.
        StopRun(FormatUiText(IDS_CLI_STOP_DESTINATION, ErrorNumberText(code)), "destination_unwritable");
        return TOsErrorAnswer::Abort;
    }
    // The message has already been said above, so a skipped file is still reported when no
    // question is asked.
    if (!settings_.Interactive || skipAllOsErrors_) return TOsErrorAnswer::Skip;
    // The case numbers below are positions in this list, so the two must change together. The -1
    // of an ended input falls to default and aborts.
    switch (Choose({Answer(IDS_CLI_ANSWER_RETRY), Answer(IDS_CLI_ANSWER_SKIP),
                    ForAll(IDS_CLI_ANSWER_SKIP_ALL, IDS_CLI_ANSWER_SKIP), Answer(IDS_CLI_ANSWER_ABORT)})) {
        case 0: return TOsErrorAnswer::Retry;
        case 1: return TOsErrorAnswer::Skip;
        case 2: skipAllOsErrors_ = true; return TOsErrorAnswer::Skip;
        default: aborted_ = true; return TOsErrorAnswer::Abort;
    }
}

TWrongKeyAnswer CConsoleUser::AskWrongKey(const std::string& path) {
    Error(path + ": " + UiText(IDS_CLI_WRONG_PASSPHRASE));
    if (!settings_.Interactive) return settings_.Repair ? TWrongKeyAnswer::Repair : TWrongKeyAnswer::Skip;
    if (wrongKeyForAll_) return *wrongKeyForAll_;
    std::vector<TChoice> choices{Answer(IDS_CLI_ANSWER_REENTER), Answer(IDS_CLI_ANSWER_SKIP),
                                 ForAll(IDS_CLI_ANSWER_SKIP_ALL, IDS_CLI_ANSWER_SKIP), Answer(IDS_CLI_ANSWER_ABORT)};
    // Repair answers are appended last so that positions 0 to 3 keep their meaning; 4 and 5 can
    // come back only when they were offered.
    if (settings_.Repair) {
        choices.push_back(Answer(IDS_CLI_REPAIR));
        choices.push_back(ForAll(IDS_CLI_ANSWER_REPAIR_ALL, IDS_CLI_REPAIR));
    }
    switch (Choose(choices)) {
        case 0: return TWrongKeyAnswer::ReenterKey;
        case 1: return TWrongKeyAnswer::Skip;
        case 2: wrongKeyForAll_ = TWrongKeyAnswer::Skip; return TWrongKeyAnswer::Skip;
        case 4: return TWrongKeyAnswer::Repair;
        case 5: wrongKeyForAll_ = TWrongKeyAnswer::Repair; return TWrongKeyAnswer::Repair;
        default: aborted_ = true; return TWrongKeyAnswer::Abort;
    }
}

TQuestionAnswer CConsoleUser::AskOverwrite(int, const std::string& path) {
    // The settings are consulted before anything is printed, so neither of these two cases leaves
    // a message.
    if (settings_.OverwriteIsHarmless) return TQuestionAnswer::YesToAll;
    if (settings_.Yes) return TQuestionAnswer::YesToAll;
    if (!settings_.Interactive) {
        Error(path + ": " + UiText(IDS_FILE_EXISTS) + " " + FormatUiText(IDS_CLI_SKIPPED, "--yes"));
        return TQuestionAnswer::No;
    }
    if (overwriteForAll_) {
        // A remembered No still names each file it skips, while a remembered YesToAll passes
        // silently.
        if (*overwriteForAll_ == TQuestionAnswer::No) Error(path + ": " + UiText(IDS_FILE_EXISTS));
        return *overwriteForAll_;
    }
    ClearProgressLine();
    // Printed directly rather than through Say, so the question does not reach OnMessage.
    std::fprintf(stderr, "%s: %s %s\n", Printable(path).c_str(), UiText(IDS_FILE_EXISTS).c_str(),
                 UiText(IDS_OVERWRITE_QUESTION).c_str());
    return AskYesNo(overwriteForAll_);
}

// "No to all" is returned as a plain No; only `forAll` records that it holds for later files, and
// the caller must look there before asking again. "Yes to all" is both stored and returned as
// such.
TQuestionAnswer CConsoleUser::AskYesNo(std::optional<TQuestionAnswer>& forAll) {
    switch (Choose({Answer(IDS_CLI_ANSWER_YES), ForAll(IDS_CLI_ANSWER_YES_ALL, IDS_CLI_ANSWER_YES),
                    Answer(IDS_CLI_ANSWER_NO), ForAll(IDS_CLI_ANSWER_NO_ALL, IDS_CLI_ANSWER_NO),
                    Answer(IDS_CLI_ANSWER_ABORT)})) {
        case 0: return TQuestionAnswer::Yes;
        case 1: forAll = TQuestionAnswer::YesToAll; return TQuestionAnswer::YesToAll;
        case 2: return TQuestionAnswer::No;
        case 3: forAll = TQuestionAnswer::No; return TQuestionAnswer::No;
        default: aborted_ = true; return TQuestionAnswer::Abort;
    }
}

void CConsoleUser::ShowMessageBox(const TNotice& notice, TMessageIcon) { Error(NoticeText(notice)); }

TQuestionAnswer CConsoleUser::AskNewerVersion(const std::string& path, int major, int minor) {
    const std::string version = std::to_string(major) + "." + std::to_string(minor);
    // Built before the checks because the skip message, the remembered No and the prompt all use
    // it.
    const std::string statement = FormatText(UiText(IDS_CLI_NEWER_QUESTION), {path, version, kVersionShortText});
    if (settings_.Yes) return TQuestionAnswer::YesToAll;
    if (!settings_.Interactive) {
        Error(statement + " " + FormatUiText(IDS_CLI_SKIPPED, "--yes"));
        return TQuestionAnswer::No;
    }
    // Kept apart from the overwrite answer, so a "to all" given to one question does not decide
    // the other.
    if (newerForAll_) {
        if (*newerForAll_ == TQuestionAnswer::No) Error(statement);
        return *newerForAll_;
    }
    ClearProgressLine();
    std::fprintf(stderr, "%s %s\n", Printable(statement).c_str(), UiText(IDS_TRY_ANYWAY).c_str());
    return AskYesNo(newerForAll_);
}

void CConsoleUser::ShowObsoleteVersion(const std::string& path, int major, int minor) {
    // Stays set for the rest of the run, so SawObsoleteFile() can be asked after the last file.
    obsolete_ = true;
    const std::string product = "Kestrelvane";
    Error(path + " (" + std::to_string(major) + "." + std::to_string(minor) + "): " +
          FormatText(UiText(IDS_OBSOLETE_MESSAGE), {product, "Decrypter", product}));
}

}  // namespace kv::cli

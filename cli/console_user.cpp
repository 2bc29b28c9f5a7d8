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
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.replace(at, 2, " ");
    return Printable(text);
}

}  // namespace

void CConsoleUser::ClearProgressLine() {
    if (!lineShown_) return;
    std::fputs("\r\033[K", stderr);
    lineShown_ = false;
}

void CConsoleUser::DrawProgress(const std::string& line) {
    std::fputs("\r\033[K", stderr);
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    lineShown_ = true;
}

void CConsoleUser::Error(const std::string& text) { Say(currentItem_, text); }

void CConsoleUser::Say(const std::string& item, const std::string& text) {
    ClearProgressLine();
    const std::string line = OneLine(text);
    std::fprintf(stderr, "%s: %s\n", kProgramName, line.c_str());
    std::fflush(stderr);
    if (OnMessage) OnMessage(item, line);
}

bool CConsoleUser::StopRequested() {
    if (AbortSignalled()) aborted_ = true;
    return aborted_;
}

bool CConsoleUser::RequestKey(CKey& key) {
    if (!ReadKey) return false;
    ClearProgressLine();
    return ReadKey(key);
}

std::unique_ptr<CProgressView> CConsoleUser::CreateProgress() { return std::make_unique<CConsoleProgress>(*this); }

int CConsoleUser::Choose(const std::vector<std::string>& captions) {
    std::string choices;
    for (const std::string& caption : captions) {
        if (!choices.empty()) choices += " / ";
        const char key = AccessKey(caption);
        choices += WithoutAccessMark(caption) + " [" + std::string(1, key) + "]";
    }
    for (;;) {
        std::fputs(FormatUiText(IDS_CLI_CHOICE_PROMPT, choices).c_str(), stderr);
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
        if (AbortSignalled()) return -1;
        const char typed = line.empty() ? 0 : static_cast<char>(std::tolower(static_cast<unsigned char>(line[0])));
        for (std::size_t i = 0; i < captions.size(); ++i)
            if (typed != 0 && typed == AccessKey(captions[i])) return static_cast<int>(i);
    }
}

std::string OsErrorLine(const std::string& path, int code) {
    return path + ": " + ErrorNumberText(code) + " (" + UiText(IDS_OS_ERROR_CODE) + std::to_string(code) + ")";
}

TOsErrorAnswer CConsoleUser::AskOsError(const std::string& path, int code) {
    // Before the first encrypted file (while folders are walked) the message
    // is about the path itself.
    Say(currentItem_.empty() ? path : currentItem_, OsErrorLine(path, code));
    if (!settings_.Interactive) return TOsErrorAnswer::Skip;
    switch (Choose({UiText(IDS_RETRY), UiText(IDS_SKIP_FILE), UiText(IDS_ABORT)})) {
        case 0: return TOsErrorAnswer::Retry;
        case 1: return TOsErrorAnswer::Skip;
        default: aborted_ = true; return TOsErrorAnswer::Abort;
    }
}

TWrongKeyAnswer CConsoleUser::AskWrongKey(const std::string& path) {
    Error(path + ": " + UiText(IDS_WRONG_KEY));
    if (!settings_.Interactive) return settings_.Repair ? TWrongKeyAnswer::Repair : TWrongKeyAnswer::Skip;
    std::vector<std::string> captions{UiText(IDS_REENTER_KEY), UiText(IDS_SKIP_FILE), UiText(IDS_ABORT)};
    if (settings_.Repair) captions.push_back(UiText(IDS_CLI_REPAIR));
    switch (Choose(captions)) {
        case 0: return TWrongKeyAnswer::ReenterKey;
        case 1: return TWrongKeyAnswer::Skip;
        case 3: return TWrongKeyAnswer::Repair;
        default: aborted_ = true; return TWrongKeyAnswer::Abort;
    }
}

TQuestionAnswer CConsoleUser::AskOverwrite(int, const std::string& path) {
    if (settings_.OverwriteIsHarmless) return TQuestionAnswer::YesToAll;
    if (settings_.Yes) return TQuestionAnswer::YesToAll;
    if (!settings_.Interactive) {
        Error(path + ": " + UiText(IDS_FILE_EXISTS) + " " + FormatUiText(IDS_CLI_SKIPPED, "--yes"));
        return TQuestionAnswer::No;
    }
    ClearProgressLine();
    std::fprintf(stderr, "%s: %s %s\n", Printable(path).c_str(), UiText(IDS_FILE_EXISTS).c_str(),
                 UiText(IDS_OVERWRITE_QUESTION).c_str());
    switch (Choose({UiText(IDS_YES), UiText(IDS_NO), UiText(IDS_YES_TO_ALL), UiText(IDS_ABORT)})) {
        case 0: return TQuestionAnswer::Yes;
        case 1: return TQuestionAnswer::No;
        case 2: return TQuestionAnswer::YesToAll;
        default: aborted_ = true; return TQuestionAnswer::Abort;
    }
}

void CConsoleUser::ShowMessageBox(const TNotice& notice, TMessageIcon) { Error(NoticeText(notice)); }

TQuestionAnswer CConsoleUser::AskNewerVersion(const std::string& path, int major, int minor) {
    const std::string version = std::to_string(major) + "." + std::to_string(minor);
    const std::string statement = FormatText(UiText(IDS_CLI_NEWER_QUESTION), {path, version, kVersionShortText});
    if (settings_.Yes) return TQuestionAnswer::YesToAll;
    if (!settings_.Interactive) {
        Error(statement + " " + FormatUiText(IDS_CLI_SKIPPED, "--yes"));
        return TQuestionAnswer::No;
    }
    ClearProgressLine();
    std::fprintf(stderr, "%s %s\n", Printable(statement).c_str(), UiText(IDS_TRY_ANYWAY).c_str());
    switch (Choose({UiText(IDS_YES), UiText(IDS_NO), UiText(IDS_NEWER_YES_TO_ALL), UiText(IDS_NEWER_ABORT)})) {
        case 0: return TQuestionAnswer::Yes;
        case 1: return TQuestionAnswer::No;
        case 2: return TQuestionAnswer::YesToAll;
        default: aborted_ = true; return TQuestionAnswer::Abort;
    }
}

void CConsoleUser::ShowObsoleteVersion(const std::string& path, int major, int minor) {
    obsolete_ = true;
    const std::string product = "Kestrelvane";
    Error(path + " (" + std::to_string(major) + "." + std::to_string(minor) + "): " +
          FormatText(UiText(IDS_OBSOLETE_MESSAGE), {product, "Decrypter", product}));
}

}  // namespace kv::cli

#include "cli/passphrase_input.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "cli/abort_signal.h"
#include "texts/ui_text.h"

namespace kv::cli {

namespace {

void RemoveLineEnd(std::string& text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
}

// Reads up to `limit` bytes (one more tells that the input is too long), or
// up to the first '\n' when `oneLine` is set.
bool ReadInto(int descriptor, std::string& text, bool oneLine) {
    text.reserve(kMaxTypedPassphrase + 2);  // no reallocation leaves a copy behind
    char byte = 0;
    for (;;) {
        if (AbortSignalled()) return false;  // Ctrl-C before the read began
        const ssize_t got = ::read(descriptor, &byte, 1);
        if (got < 0) return false;  // EINTR included: Ctrl-C ends the question
        if (got == 0) return !oneLine || !text.empty();
        text += byte;
        byte = 0;
        if (oneLine && text.back() == '\n') return true;
        if (text.size() > kMaxTypedPassphrase) return true;
    }
}

// One line from `descriptor`. On a terminal echo goes off before the prompt
// shows, so that nothing typed after the prompt can be echoed (type-ahead is
// kept for scripted terminals), and comes back on whatever ends the read: the
// line, the end of input or Ctrl-C (the abort signals interrupt the read).
std::optional<CSecretText> ReadLineWithoutEcho(int descriptor, const std::string& prompt) {
    termios saved {};
    const bool isTerminal = ::tcgetattr(descriptor, &saved) == 0;
    if (isTerminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(descriptor, TCSANOW, &quiet);
    }
    std::fputs(prompt.c_str(), stderr);
    std::fflush(stderr);
    CSecretText typed;
    const bool ok = ReadInto(descriptor, typed.Mutable(), true);
    if (isTerminal) ::tcsetattr(descriptor, TCSANOW, &saved);
    if (!ok) {
        std::fputs("\n", stderr);
        return std::nullopt;
    }
    RemoveLineEnd(typed.Mutable());
    return typed;
}

// A file or descriptor that is a terminal is typed into: read like the
// prompt, one line without echo.
bool IsTerminal(int descriptor) { return ::isatty(descriptor) != 0; }

}  // namespace

std::optional<CSecretText> ReadPassphraseFromTerminal(const std::string& prompt) {
    return ReadLineWithoutEcho(STDIN_FILENO, prompt);
}

std::optional<CSecretText> ReadPassphraseFile(const std::string& path, bool& readableByOthers) {
    readableByOthers = false;
    const bool standardInput = path == "-";
    // A pipe is a fine source (a script's process substitution): it is
    // waited for like standard input.
    const int descriptor = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return std::nullopt;
    if (!standardInput) {
        struct stat info {};
        if (::fstat(descriptor, &info) == 0) readableByOthers = S_ISREG(info.st_mode) && (info.st_mode & (S_IRGRP | S_IROTH)) != 0;
    }
    if (IsTerminal(descriptor)) {
        std::optional<CSecretText> typed = ReadLineWithoutEcho(descriptor, UiText(IDS_CLI_PASSPHRASE_PROMPT));
        if (!standardInput) ::close(descriptor);
        return typed;
    }
    CSecretText text;
    const bool ok = ReadInto(descriptor, text.Mutable(), false);
    if (!standardInput) ::close(descriptor);
    if (!ok) return std::nullopt;
    RemoveLineEnd(text.Mutable());
    return text;
}

std::optional<CSecretText> ReadPassphraseDescriptor(int descriptor) {
    if (descriptor < 0 || ::fcntl(descriptor, F_GETFD) < 0) return std::nullopt;
    if (IsTerminal(descriptor)) return ReadLineWithoutEcho(descriptor, UiText(IDS_CLI_PASSPHRASE_PROMPT));
    CSecretText text;
    if (!ReadInto(descriptor, text.Mutable(), false)) return std::nullopt;
    RemoveLineEnd(text.Mutable());
    return text;
}

}  // namespace kv::cli

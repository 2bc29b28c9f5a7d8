#include "cli/passphrase_input.h"

#include <windows.h>

#include <io.h>

#include <cstdio>

#include "base/wipe_memory.h"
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
bool ReadInto(HANDLE handle, std::string& text, bool oneLine) {
    text.reserve(kMaxTypedPassphrase + 2);  // no reallocation leaves a copy behind
    char byte = 0;
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(handle, &byte, 1, &got, nullptr)) {
            if (::GetLastError() != ERROR_BROKEN_PIPE) return false;
            got = 0;
        }
        if (got == 0) return !AbortSignalled() && (!oneLine || !text.empty());
        text += byte;
        byte = 0;
        if (oneLine && text.back() == '\n') return true;
        if (text.size() > kMaxTypedPassphrase) return true;
    }
}

// One line typed on the console, as UTF-8 whatever the console's code page.
bool ReadConsoleLine(HANDLE console, std::string& text) {
    wchar_t typed[kMaxTypedPassphrase + 2] = {};
    DWORD got = 0;
    const BOOL ok = ::ReadConsoleW(console, typed, static_cast<DWORD>(kMaxTypedPassphrase + 1), &got, nullptr);
    bool result = false;
    if (ok && got > 0 && !AbortSignalled()) {
        DWORD length = got;
        while (length > 0 && (typed[length - 1] == L'\n' || typed[length - 1] == L'\r')) --length;
        text.reserve(kMaxTypedPassphrase * 3 + 2);
        const int size = length == 0 ? 0 : ::WideCharToMultiByte(CP_UTF8, 0, typed, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
        if (size > 0 && static_cast<std::size_t>(size) <= text.capacity()) {
            text.resize(static_cast<std::size_t>(size));
            ::WideCharToMultiByte(CP_UTF8, 0, typed, static_cast<int>(length), text.data(), size, nullptr, nullptr);
        }
        result = true;
    }
    WipeMemory(typed, sizeof typed, 0);
    return result;
}

// One line from `input`. On a console echo goes off before the prompt shows,
// so that nothing typed after the prompt can be echoed, and comes back
// whatever ends the read.
std::optional<CSecretText> ReadLineWithoutEcho(HANDLE input, const std::string& prompt) {
    DWORD saved = 0;
    const bool isConsole = ::GetConsoleMode(input, &saved) != 0;
    if (isConsole) ::SetConsoleMode(input, (saved & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT);
    std::fputs(prompt.c_str(), stderr);
    std::fflush(stderr);
    CSecretText typed;
    const bool ok = isConsole ? ReadConsoleLine(input, typed.Mutable()) : ReadInto(input, typed.Mutable(), true);
    if (isConsole) {
        ::SetConsoleMode(input, saved);
        std::fputs("\n", stderr);  // the line end typed was not echoed
    } else if (!ok) {
        std::fputs("\n", stderr);
    }
    if (!ok) return std::nullopt;
    RemoveLineEnd(typed.Mutable());
    return typed;
}

// A file or descriptor that is a console is typed into: read like the
// prompt, one line without echo.
bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return ::GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

std::optional<CSecretText> ReadPassphraseFromTerminal(const std::string& prompt) {
    return ReadLineWithoutEcho(::GetStdHandle(STD_INPUT_HANDLE), prompt);
}

// Windows files carry access lists rather than mode bits; whether others may
// read the file is not judged here.
std::optional<CSecretText> ReadPassphraseFile(const std::string& path, bool& readableByOthers) {
    readableByOthers = false;
    const bool standardInput = path == "-";
    const HANDLE handle = standardInput ? ::GetStdHandle(STD_INPUT_HANDLE)
                                        : ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return std::nullopt;
    if (IsConsole(handle)) {
        std::optional<CSecretText> typed = ReadLineWithoutEcho(handle, UiText(IDS_CLI_PASSPHRASE_PROMPT));
        if (!standardInput) ::CloseHandle(handle);
        return typed;
    }
    CSecretText text;
    const bool ok = ReadInto(handle, text.Mutable(), false);
    if (!standardInput) ::CloseHandle(handle);
    if (!ok) return std::nullopt;
    RemoveLineEnd(text.Mutable());
    return text;
}

std::optional<CSecretText> ReadPassphraseDescriptor(int descriptor) {
    // The C run time's descriptors: 0 to 2, and those a parent handed down.
    const intptr_t handle = descriptor < 0 ? -1 : ::_get_osfhandle(descriptor);
    if (handle == -1) return std::nullopt;
    if (IsConsole(reinterpret_cast<HANDLE>(handle)))
        return ReadLineWithoutEcho(reinterpret_cast<HANDLE>(handle), UiText(IDS_CLI_PASSPHRASE_PROMPT));
    CSecretText text;
    if (!ReadInto(reinterpret_cast<HANDLE>(handle), text.Mutable(), false)) return std::nullopt;
    RemoveLineEnd(text.Mutable());
    return text;
}

}  // namespace kv::cli

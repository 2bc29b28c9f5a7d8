/*
 * Windows side of the console: prepares it for UTF-8 output, reads standard input byte by byte,
 * and names and classifies system error codes. PrepareConsole saves the output code page in a
 * file-level variable, from which an exit handler restores it. The error functions keep no state
 * and take the code as an argument.
 */
#include "cli/console_io.h"

#include <windows.h>

#include <cstdlib>
#include <string>

#include "cli/abort_signal.h"

namespace kv::cli {

namespace {

bool IsConsole(DWORD which) {
    DWORD mode = 0;
    // GetConsoleMode succeeds only on console handles, so files and pipes answer false.
    return ::GetConsoleMode(::GetStdHandle(which), &mode) != 0;
}

// Kept at file level because an atexit handler takes no arguments.
UINT savedOutputCodePage = 0;

void RestoreOutputCodePage() { ::SetConsoleOutputCP(savedOutputCodePage); }

}  // namespace

void PrepareConsole() {
    const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (!::GetConsoleMode(error, &mode)) return;  // not a console: bytes pass as they are
    ::SetConsoleMode(error, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    // Must be saved before the switch. The code page belongs to the console, which the calling
    // shell shares, so it would stay changed after exit.
    savedOutputCodePage = ::GetConsoleOutputCP();
    // The handler is registered only when the code page was really changed.
    if (savedOutputCodePage != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8)) std::atexit(RestoreOutputCodePage);
}

bool StandardInputIsTerminal() { return IsConsole(STD_INPUT_HANDLE); }
bool StandardErrorIsTerminal() { return IsConsole(STD_ERROR_HANDLE); }

// Returns 1 with a byte stored, 0 at the end of input and -1 on an error or abort. A writer
// closing its end of a pipe shows up as ERROR_BROKEN_PIPE and counts as a normal end.
int ReadStandardInputByte(char& byte) {
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &got, nullptr))
            return ::GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
        // Ctrl-C ends a console read with nothing read.
        if (got == 0) return AbortSignalled() ? -1 : 0;
        // Every carriage return is skipped, even one without a line feed after it: "a\rb" reads as
        // "ab".
        if (byte != '\r') return 1;  // "\r\n" line ends read as "\n"
    }
}

std::string ErrorNumberText(int code) {
    char* buffer = nullptr;
    // No insert arguments are passed, so placeholders such as %1 must be left in the text
    // unexpanded.
    const DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in `buffer`, hence
    // the cast; LocalFree releases it. An unknown code leaves the result empty.
    const DWORD length = ::FormatMessageA(flags, nullptr, static_cast<DWORD>(code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                          reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
    std::string text;
    if (length != 0 && buffer != nullptr) text.assign(buffer, length);
    if (buffer != nullptr) ::LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text;
}

// ERROR_DISK_QUOTA_EXCEEDED, which not every SDK's headers define.
constexpr DWORD kDiskQuotaExceeded = 1295;

std::string ErrorNumberName(int code) {
    struct TName {
        DWORD Code;
        const char* Name;
    };
    // The errors a run meets on files and folders; others go by number.
    static const TName kNames[] = {
        {ERROR_FILE_NOT_FOUND, "ERROR_FILE_NOT_FOUND"},   {ERROR_PATH_NOT_FOUND, "ERROR_PATH_NOT_FOUND"},
        {ERROR_ACCESS_DENIED, "ERROR_ACCESS_DENIED"},     {ERROR_WRITE_PROTECT, "ERROR_WRITE_PROTECT"},
        {ERROR_SHARING_VIOLATION, "ERROR_SHARING_VIOLATION"}, {ERROR_LOCK_VIOLATION, "ERROR_LOCK_VIOLATION"},
        {ERROR_HANDLE_DISK_FULL, "ERROR_HANDLE_DISK_FULL"}, {ERROR_DISK_FULL, "ERROR_DISK_FULL"},
        {kDiskQuotaExceeded, "ERROR_DISK_QUOTA_EXCEEDED"}, {ERROR_FILENAME_EXCED_RANGE, "ERROR_FILENAME_EXCED_RANGE"},
        {ERROR_FILE_EXISTS, "ERROR_FILE_EXISTS"},         {ERROR_ALREADY_EXISTS, "ERROR_ALREADY_EXISTS"},
        {ERROR_INVALID_NAME, "ERROR_INVALID_NAME"},
    };
    for (const TName& name : kNames)
        if (name.Code == static_cast<DWORD>(code)) return name.Name;
    // For example, 5 gives "ERROR_ACCESS_DENIED", while 6, which is not in the table, gives "6".
    return std::to_string(code);
}

bool IsNameTooLongError(int code) { return code == ERROR_FILENAME_EXCED_RANGE; }

// True for conditions of the volume or quota rather than of one file; access denied and sharing
// violations are left out.
bool IsUnwritableDestinationError(int code) {
    return code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL || code == kDiskQuotaExceeded ||
           code == ERROR_WRITE_PROTECT;
}

}  // namespace kv::cli

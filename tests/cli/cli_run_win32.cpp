/*
 * Starts the program with CreateProcessW and collects its output through pipes. RunCli only widens
 * its arguments and hands them to RunCliWide, which joins them into one command line, each passed
 * through Quoted so that the child splits them back unchanged. The child's pipe ends are closed
 * here before reading, since ReadAll returns only when no writer is left. Output is read to its
 * end first, then error, and the exit code is taken last.
 */
#include "tests/cli/cli_run.h"

#include <windows.h>

#include <stdexcept>

namespace kv::test {

namespace {

// One argument quoted the way the C run time splits a command line.
template <typename Text>
Text Quoted(const Text& argument) {
    using Char = typename Text::value_type;
    const Char special[] = {' ', '\t', '"', 0};
    // An empty argument must still get its quotes, or it would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(special) == Text::npos) return argument;
    Text quoted(1, '"');
    std::size_t backslashes = 0;
    for (Char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are special only before a quote: one backslash and a quote become three
        // backslashes and a quote, while those before other characters stay as they are.
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    // Doubled, so that a folder name ending in a backslash does not escape the closing quote.
    quoted.append(backslashes * 2, '\\');
    return quoted + Char('"');
}

std::string ReadAll(HANDLE pipe) {
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
    ::CloseHandle(pipe);
    return text;
}

std::string WithoutCarriageReturns(std::string text) {
    // The search resumes at the '\n' just kept, so "\r\r\n" loses one '\r' and becomes "\r\n".
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at, 1);
    return text;
}

// A pipe whose child end is inheritable; big enough that the child never
// waits for the test to read.
void MakePipe(HANDLE& read, HANDLE& write, bool childReads) {
    // Both ends start inheritable, then the test's own end is taken back: a child holding the
    // write end of its own input would never see that input end.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    if (!::CreatePipe(&read, &write, &inherit, 1 << 20)) throw std::runtime_error("CreatePipe");
    ::SetHandleInformation(childReads ? write : read, HANDLE_FLAG_INHERIT, 0);
}

}  // namespace

TCliResult RunCliWide(const std::vector<std::wstring>& arguments, const std::string& input) {
    const std::string program = KV_CLI_PROGRAM;  // ASCII
    std::wstring commandLine = Quoted(std::wstring(program.begin(), program.end()));
    for (const std::wstring& argument : arguments) commandLine += L" " + Quoted(argument);
    HANDLE inRead, inWrite, outRead, outWrite, errRead, errWrite;
    MakePipe(inRead, inWrite, true);
    MakePipe(outRead, outWrite, false);
    MakePipe(errRead, errWrite, false);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inRead;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, hence the mutable buffer; with no
    // application name, the program is the first quoted word.
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        throw std::runtime_error("CreateProcess " + program);
    for (HANDLE childEnd : {inRead, outWrite, errWrite}) ::CloseHandle(childEnd);
    DWORD written = 0;
    if (!input.empty()) ::WriteFile(inWrite, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
    ::CloseHandle(inWrite);
    TCliResult result;
    // The C run time writes text with "\r\n" line ends on Windows; the tests
    // compare lines.
    result.Out = WithoutCarriageReturns(ReadAll(outRead));
    result.Err = WithoutCarriageReturns(ReadAll(errRead));
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    ::GetExitCodeProcess(process.hProcess, &status);
    result.Status = static_cast<int>(status);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return result;
}

TCliResult RunCli(const std::vector<std::string>& arguments, const std::string& input) {
    // As CreateProcessA would: the ANSI arguments read in the ANSI code page.
    std::vector<std::wstring> wide;
    for (const std::string& argument : arguments) {
        std::wstring converted(argument.size(), L'\0');
        const int length = ::MultiByteToWideChar(CP_ACP, 0, argument.data(), static_cast<int>(argument.size()),
                                                 converted.data(), static_cast<int>(converted.size()));
        // Cut to the units really produced, as a double-byte character fills one unit from two
        // bytes. An empty argument converts to length 0 and stays an empty argument.
        converted.resize(static_cast<std::size_t>(length > 0 ? length : 0));
        wide.push_back(converted);
    }
    return RunCliWide(wide, input);
}

}  // namespace kv::test

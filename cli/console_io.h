#pragma once
// The few console facts the front end needs from the system it runs on.
#include <string>

namespace kv::cli {

// Makes the console show the program's UTF-8 texts and the progress line's
// redraw sequences (Windows consoles); what it changes is put back at exit.
void PrepareConsole();

bool StandardInputIsTerminal();
bool StandardErrorIsTerminal();

// One byte from standard input: 1 read, 0 end of input, -1 failed or
// interrupted (Ctrl-C).
int ReadStandardInputByte(char& byte);

// The system's sentence for an error number of the file layer (errno on
// POSIX, the thread's last error on Windows).
std::string ErrorNumberText(int code);
// Its symbolic name for logs ("ENOSPC"; on Windows "ERROR_DISK_FULL"), or
// the number when the system has no name for it.
std::string ErrorNumberName(int code);
// The name (or a component of it) is too long for the file system.
bool IsNameTooLongError(int code);
// Nothing more can be written where this error came from: the disk is full,
// the quota is used up, or the file system is read-only.
bool IsUnwritableDestinationError(int code);

}  // namespace kv::cli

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

}  // namespace kv::cli

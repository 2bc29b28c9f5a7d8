#pragma once
// Where the passphrase comes from: the terminal (typed without echo), a file
// or standard input. Every buffer that held it is wiped.
#include <optional>
#include <string>

#include "cli/secret_text.h"

namespace kv::cli {

// The longest passphrase read, in bytes, before it is converted.
constexpr std::size_t kMaxTypedPassphrase = 1024;

// Asks on standard error and reads one line from the terminal on standard
// input without echo. Nothing when input ends, the read is interrupted
// (Ctrl-C) or fails.
std::optional<CSecretText> ReadPassphraseFromTerminal(const std::string& prompt);

// The contents of `path` ("-": standard input) with one trailing "\n" or
// "\r\n" removed. Nothing when it cannot be read. `readableByOthers` tells
// whether the file (not standard input) lets its group or others read it.
// A terminal is read like the prompt: one line, typed without echo.
std::optional<CSecretText> ReadPassphraseFile(const std::string& path, bool& readableByOthers);

// The same from an open file descriptor (--passphrase-fd), read to its end
// (one line without echo from a terminal) and left open. Nothing when it is
// not open or cannot be read.
std::optional<CSecretText> ReadPassphraseDescriptor(int descriptor);

}  // namespace kv::cli

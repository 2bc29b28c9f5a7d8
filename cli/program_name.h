#pragma once
// The name the program is started by, in its usage line and in front of its
// messages: "kvdecrypt" on Linux and macOS, "kvdecrypt-cli" on Windows, where
// file names ignore case and "kvdecrypt.exe" would be the desktop program's
// KVDecrypt.exe (the build passes KV_CLI_NAME).

namespace kv::cli {

inline constexpr char kProgramName[] = KV_CLI_NAME;

}  // namespace kv::cli

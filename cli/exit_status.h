#pragma once
// The exit statuses of kvdecrypt (also in --help and the README).
namespace kv::cli {

constexpr int kExitAllDecrypted = 0;   // every encrypted file decrypted (or verified)
constexpr int kExitSomeFailed = 1;     // at least one failed or was skipped
constexpr int kExitUsage = 2;          // a usage error; nothing was touched
constexpr int kExitNothingFound = 3;   // no encrypted file was found
constexpr int kExitAborted = 130;      // Ctrl-C, SIGTERM or an Abort answer

}  // namespace kv::cli

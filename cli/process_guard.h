#pragma once
// What the process does about its own secrets before it holds one: no core
// file (a crash would write the passphrase and keys to disk), not dumpable
// (nobody else attaches to it or reads its memory), and the switch's
// passphrase gone from the arguments that every local user can read.
namespace kv::cli {

// Core size limit 0 (soft and hard, so it cannot be raised again) and the
// process marked not dumpable. Returns false when either could not be set.
bool ForbidCoreDumps();

// Overwrites, in argv itself, the passphrase of the compatibility switch when
// argv[1] is one. The caller copies the argument first. On POSIX systems the
// passphrase already left /proc/PID/cmdline before main ran (and argv[1] is
// then a private copy); this wipes that copy.
#ifdef _WIN32
void HideSwitchPassphrase(int argc, wchar_t** argv);
#else
void HideSwitchPassphrase(int argc, char** argv);
#endif

}  // namespace kv::cli

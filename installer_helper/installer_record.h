#pragma once
// Access to the record the installer hands over through AdvancedEntry. The
// record belongs to the installer; the library reads only three fields, by
// byte offset:
//   0x20  32-bit int: non-zero tells the language hints to stay quiet;
//   0x2C  function (narrow text) -> 32-bit int, stdcall;
//   0x34  function (narrow text, 32-bit int), stdcall, result ignored.
// The 64-bit build reads the two functions as pointer-sized values at the same
// offsets.
#include <cstdint>

namespace kv::installer {

// Keeps `record` for the calls below; nullptr forgets it.
void KeepInstallerRecord(const void* record);

// True when a record was handed over and its field at 0x20 is 0.
bool InstallerAcceptsHints();

// Calls the record's function at 0x2C with `text` and returns its answer.
// Only valid while InstallerAcceptsHints() is true.
std::int32_t AskInstaller(const char* text);

// Calls the record's function at 0x34 with `text` and `value`.
// Only valid while InstallerAcceptsHints() is true.
void TellInstaller(const char* text, std::int32_t value);

}  // namespace kv::installer

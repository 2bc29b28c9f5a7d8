#pragma once
// The program's version: one home for the numbers that the programs show, the
// format version the engine reads up to, the compression engine's messages
// and the Windows version information (the resource script includes this
// file, so it keeps to what the resource compiler understands).
#define KV_VERSION_MAJOR 5
#define KV_VERSION_MINOR 3
#define KV_VERSION_RELEASE 0
#define KV_VERSION_BUILD 0
// The dotted forms, written out for the resource compiler.
#define KV_VERSION_SHORT_TEXT "5.3"
#define KV_VERSION_TEXT "5.3.0"
#define KV_VERSION_FULL_TEXT "5.3.0.0"

#ifndef RC_INVOKED
namespace kv {

constexpr int kVersionMajor = KV_VERSION_MAJOR;
constexpr int kVersionMinor = KV_VERSION_MINOR;
constexpr int kVersionRelease = KV_VERSION_RELEASE;
constexpr const char* kVersionShortText = KV_VERSION_SHORT_TEXT;  // "major.minor"
constexpr const char* kVersionText = KV_VERSION_TEXT;             // "major.minor.release"
constexpr const char* kVersionFullText = KV_VERSION_FULL_TEXT;    // "major.minor.release.build"

}  // namespace kv
#endif

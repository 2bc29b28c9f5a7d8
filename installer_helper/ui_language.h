#pragma once
// The user-interface languages the library's decisions depend on. Both read
// the languages afresh on every call.

namespace kv::installer {

enum class TextLanguage { English, Spanish };

// Spanish when the primary language (low 10 bits) of the user's default UI
// language is Spanish; English for every other language.
TextLanguage WarningLanguage();

// True when the primary language of the user's default UI language is English
// and the user's default UI language equals the system's exactly (same
// sublanguage too).
bool EnglishUserOnMatchingSystem();

}  // namespace kv::installer

#pragma once
// --self-test: every cipher's and hash's known-answer self test.
namespace kv::cli {

// Prints one line per algorithm; true when all passed.
bool RunSelfTests();

}  // namespace kv::cli

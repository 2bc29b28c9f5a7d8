#pragma once
// Options of one run of the test program, from its command line:
//   --os-language=en|es   the user-interface language the machine is set to
//                         (for the tests that use the real language; they are
//                         skipped without it).
#include <string>

namespace kv::test {

const std::string& OsLanguage();
void SetOsLanguage(const std::string& language);

}  // namespace kv::test

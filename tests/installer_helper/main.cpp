/*
 * Takes the program's one option of its own from the command line, stores it for the tests and
 * runs them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/installer_helper/run_options.h"

namespace kv::test {
namespace {

std::string g_osLanguage;

}  // namespace

const std::string& OsLanguage() {
    return g_osLanguage;
}

void SetOsLanguage(const std::string& language) {
    g_osLanguage = language;
}

}  // namespace kv::test

int main(int argc, char** argv) {
    // Removes GoogleTest's own flags from argv, so the loop below can reject whatever it does not
    // know.
    testing::InitGoogleTest(&argc, argv);
    const std::string languageOption = "--os-language=";
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // Matches only at position 0. "--os-language=es" leaves "es" after the 14 characters of
        // the option.
        if (argument.rfind(languageOption, 0) != 0) {
            std::fprintf(stderr, "unknown argument: %s\n", argv[i]);
            return 2;
        }
        kv::test::SetOsLanguage(argument.substr(languageOption.size()));
    }
    return RUN_ALL_TESTS();
}

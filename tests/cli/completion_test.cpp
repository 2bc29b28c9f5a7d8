// The bash completion shipped with the .deb, run by bash as a user's Tab
// press runs it: names with spaces after the options that take a folder or
// a file come back whole.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <cstdio>
#include <filesystem>

#include "tests/support/container_encoder.h"
#include "tests/support/temp_folder.h"

namespace kv::test {
namespace {

const std::string kScript = std::string(KV_TEST_DATA_DIR) + "/../../packaging/linux/kvdecrypt.bash-completion";

// The completions bash offers for the words given (the last one is being
// typed), each in brackets, run in `folder`.
std::string Complete(const std::string& folder, const std::string& words) {
    const std::string command = "cd '" + folder + "' && bash -c '. \"$0\"; COMP_WORDS=(" + words +
                                "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _kvdecrypt; printf \"[%s]\" \"${COMPREPLY[@]}\"' '" +
                                kScript + "'";
    std::string shown;
    if (FILE* out = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, out) != nullptr) shown += buffer;
        ::pclose(out);
    }
    return shown;
}

TEST(BashCompletion, NamesWithSpacesStayWhole) {
    CTempFolder temp;
    std::filesystem::create_directories(temp / "my out");
    std::filesystem::create_directories(temp / "other");
    WriteWholeFile(temp / "pass file.txt", "x");
    struct Case {
        const char* words;
        const char* offered;
    };
    const Case cases[] = {
        {"kvdecrypt -t my", "[my out]"},
        {"kvdecrypt --target-directory my", "[my out]"},
        {"kvdecrypt --target-directory = my", "[my out]"},
        {"kvdecrypt --passphrase-file pa", "[pass file.txt]"},
        {"kvdecrypt --passphrase-fi", "[--passphrase-file]"},
        {"kvdecrypt --prog", "[--progress]"},
    };
    for (const Case& c : cases) EXPECT_EQ(Complete(temp.Path(), c.words), c.offered) << c.words;
}

}  // namespace
}  // namespace kv::test
#endif

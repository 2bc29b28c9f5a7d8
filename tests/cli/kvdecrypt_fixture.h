/*
 * Builds containers on disk for a test to run the program on, and lists what is there afterwards.
 * The constructor makes the work folder and passphrase file, Put adds containers that this
 * passphrase opens by default, and Tree gives the resulting files for comparison. googletest
 * constructs the fixture anew for each test.
 */
#pragma once
// A work folder of containers for kvdecrypt's end-to-end tests, and the
// passphrase file that opens them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/cli/cli_run.h"
#include "tests/support/container_encoder.h"
#include "tests/support/temp_folder.h"

namespace kv::test {

// A relative path written with '/' as the program under test prints it.
inline std::string Native(std::string path) {
#ifdef _WIN32
    for (char& c : path)
        if (c == '/') c = '\\';
#endif
    return path;
}

struct Kvdecrypt : testing::Test {
    // Must stay declared before passFile, whose initializer uses it.
    CTempFolder temp;
    std::string passFile = temp / "pass";

    Kvdecrypt() {
        std::filesystem::create_directories(temp / "work");
        WriteWholeFile(passFile, std::string(kTestPassphrase) + "\n");
    }
    std::string Put(const std::string& name, const std::string& content, const std::string& stored = "",
                    const std::string& passphrase = kTestPassphrase) {
        TContainerPlan plan;
        plan.Content = content;
        plan.Passphrase = passphrase;
        // The comma puts both assignments under the if; without a stored name the plan keeps its
        // defaults.
        if (!stored.empty()) plan.Name = stored, plan.NameFlag = 'Z';
        const std::string path = temp / ("work/" + name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WriteWholeFile(path, EncodeContainer(plan));
        return path;
    }
    std::vector<std::string> Tree(const std::string& folder = "work") {
        std::vector<std::string> found;
        // Folders are left out, and the sort below is needed because iteration order is
        // unspecified.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(temp / folder))
            if (entry.is_regular_file()) found.push_back(std::filesystem::relative(entry.path(), temp / folder).generic_string());
        std::sort(found.begin(), found.end());
        return found;
    }
};

}  // namespace kv::test

// A folder tree of a few hundred containers of mixed algorithms, sizes and
// flags, decrypted by kvdecrypt into a destination and in place, byte-exact.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "tests/cli/cli_run.h"
#include "tests/support/chain_encoder.h"
#include "tests/support/container_encoder.h"
#include "tests/support/temp_folder.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;  // relative path -> content

Files ReadTree(const std::string& root) {
    Files files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).generic_string()] = ReadWholeFile(entry.path().string());
    return files;
}

std::string Content(std::size_t i) {
    const std::size_t size = (i * 7919) % 20000 + (i % 5 == 0 ? 0 : 1);  // some empty, some odd
    std::string s(size, '\0');
    for (std::size_t k = 0; k < size; ++k) s[k] = static_cast<char>((i % 3 == 0) ? 'a' + k % 7 : (k * 131 + i) & 0xFF);
    return s;
}

// Writes the tree of containers and returns what must come out of it.
Files MakeTree(const std::string& root) {
    const auto algorithms = AllAlgorithmStrings();
    Files expected;
    for (std::size_t i = 0; i < 300; ++i) {
        const std::string folder = i % 4 == 0 ? "" : "sub" + std::to_string(i % 3) + (i % 2 ? "/deeper/" : "/");
        TContainerPlan plan;
        plan.Content = Content(i);
        plan.Initials = algorithms[(i * 37) % algorithms.size()];
        plan.CompressionFlag = i % 2 ? 'Z' : 'N';
        plan.IV[0] = static_cast<std::uint8_t>(i);
        std::string output = "file" + std::to_string(i) + ".dat";
        std::string container = output + ".kve";
        if (i % 3 == 1) {  // the name travels inside the container
            plan.NameFlag = 'S';
            plan.Name = "stored " + std::to_string(i) + ".txt";
            output = plan.Name;
            container = "renamed" + std::to_string(i) + ".kve";
        }
        fs::create_directories(root + "/" + folder);
        WriteWholeFile(root + "/" + folder + container, EncodeContainer(plan));
        expected[folder + output] = plan.Content;
    }
    return expected;
}

TEST(KvdecryptTree, HundredsOfMixedContainersDecryptByteExactIntoAFolderAndInPlace) {
    CTempFolder temp;
    const std::string work = temp / "work";
    const Files expected = MakeTree(work);
#ifndef _WIN32
    fs::create_directory_symlink("..", work + "/sub1/loop");  // a link back up must not be walked again
#endif
    const Files encrypted = ReadTree(work);
    WriteWholeFile(temp / "pass", std::string(kTestPassphrase) + "\n");

    fs::create_directories(temp / "out");
    const TCliResult copy = RunCli({"--passphrase-file", temp / "pass", "-t", temp / "out", work});
    ASSERT_EQ(copy.Status, 0) << copy.Err;
    EXPECT_EQ(ReadTree(temp / "out/work"), expected);
    EXPECT_EQ(ReadTree(work), encrypted);  // with a destination, the encrypted files stay

    const TCliResult inPlace = RunCli({"--passphrase-file", temp / "pass", work});
    ASSERT_EQ(inPlace.Status, 0) << inPlace.Err;
    EXPECT_EQ(ReadTree(work), expected);  // every encrypted file replaced by its output
}

}  // namespace
}  // namespace kv::test

// Work lists and shares of one tree: --files-from keeps the structure below
// its base folder, and --shard splits a tree between runs that together take
// every container once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "cli/file_list.h"
#include "cli/shard.h"
#include "platform/path_strings.h"
#include "tests/cli/kvdecrypt_fixture.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;
using cli::EntryBelowBase;
using cli::InShard;
using cli::ParseShard;
using cli::ShardKey;
using cli::TShard;

// These tests cover how a run's work is chosen: which share of a tree it takes, and which entries
// of a list it accepts. The first three check the parsing and path functions directly from small
// tables, with the environment passed in as a lookup. The later ones start kvdecrypt on containers
// in the fixture's temporary folder and judge it by exit status, JSON lines and the files left in
// the destination. In share texts the index counts from 0, so 3/4 is the last of four.
TEST(Shard, SharesAreReadFromTheOptionOrTheScheduler) {
    struct Case {
        const char* text;
        std::map<std::string, std::string> environment;
        // Unset means the text must be refused.
        std::optional<std::pair<int, int>> share;
    };
    // The scheduler's task number is taken relative to its minimum: ID 7 with minimum 5 and count
    // 4 gives share 2 of 4. Without a minimum the ID is the index as it stands. An "env" whose
    // variable again says "env" is refused.
    const Case cases[] = {
        {"0/4", {}, std::make_pair(0, 4)},
        {"3/4", {}, std::make_pair(3, 4)},
        {"4/4", {}, std::nullopt},
        {"1/0", {}, std::nullopt},
        {"-1/4", {}, std::nullopt},
        {"1", {}, std::nullopt},
        {"a/4", {}, std::nullopt},
        {"env", {{"KVDECRYPT_SHARD", "2/3"}}, std::make_pair(2, 3)},
        {"env", {}, std::nullopt},
        {"env", {{"KVDECRYPT_SHARD", "env"}}, std::nullopt},
        {"slurm", {{"SLURM_ARRAY_TASK_ID", "7"}, {"SLURM_ARRAY_TASK_MIN", "5"}, {"SLURM_ARRAY_TASK_COUNT", "4"}},
         std::make_pair(2, 4)},
        {"slurm", {{"SLURM_ARRAY_TASK_ID", "1"}, {"SLURM_ARRAY_TASK_COUNT", "4"}}, std::make_pair(1, 4)},
        {"slurm", {{"SLURM_ARRAY_TASK_ID", "1"}}, std::nullopt},
        {"k8s/8", {{"JOB_COMPLETION_INDEX", "5"}}, std::make_pair(5, 8)},
        {"k8s/8", {{"JOB_COMPLETION_INDEX", "8"}}, std::nullopt},
        {"k8s/8", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        // Answers like getenv, with null for an unset name. The pointer refers into the case's own
        // map, which outlives the call to ParseShard.
        const auto environment = [&c](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        const std::optional<TShard> shard = ParseShard(c.text, environment);
        // This must stop the test on a mismatch: the checks below read c.share whenever shard is
        // set.
        ASSERT_EQ(shard.has_value(), c.share.has_value()) << c.text;
        if (shard) {
            EXPECT_EQ(shard->Index, static_cast<std::uint64_t>(c.share->first)) << c.text;
            EXPECT_EQ(shard->Count, static_cast<std::uint64_t>(c.share->second)) << c.text;
        }
    }
}

// Every key is in exactly one share, and the key does not depend on where
// the tree is mounted.
TEST(Shard, EveryContainerIsInExactlyOneShare) {
    const std::string sep(1, kPathSeparator);
    // The key starts with the base folder's own name and uses '/' on each platform. The base may
    // end in a separator or not, as these two calls show.
    EXPECT_EQ(ShardKey(sep + "mnt" + sep + "old" + sep + "a" + sep + "x.kve", sep + "mnt" + sep + "old" + sep), "old/a/x.kve");
    EXPECT_EQ(ShardKey(sep + "srv" + sep + "old" + sep + "a" + sep + "x.kve", sep + "srv" + sep + "old"), "old/a/x.kve");
    std::vector<int> sizes(4);
    for (int i = 0; i < 1000; ++i) {
        const std::string key = "old/f" + std::to_string(i) + ".kve";
        int shares = 0;
        for (std::uint64_t k = 0; k < 4; ++k)
            if (InShard(TShard{k, 4}, key)) ++shares, ++sizes[k];
        // A sum of 0 would be a container no run takes, and 2 one that two runs take.
        EXPECT_EQ(shares, 1) << key;
    }
    // An even split of 1000 keys is 250 a share; 150 leaves room for chance.
    for (const int size : sizes) EXPECT_GT(size, 150);  // none left empty or near it
}

TEST(FileList, EntriesStayBelowTheBase) {
    const std::string sep(1, kPathSeparator);
    struct Case {
        std::string entry;
        bool accepted;
    };
    // What counts is a whole ".." component, not the two dots: "..a.kve" and "a.." are ordinary
    // names. "a/../../b.kve" starts inside the base but climbs out of it.
    const Case cases[] = {{"a.kve", true},       {"sub/a b.kve", true}, {"..", false},
                          {"../a.kve", false},   {"a/../../b.kve", false}, {"/etc/a.kve", false},
                          {"..a.kve", true},     {"a..", true}};
    for (const Case& c : cases) {
        const std::optional<std::string> path = EntryBelowBase("base", c.entry);
        EXPECT_EQ(path.has_value(), c.accepted) << c.entry;
        if (path) {
            // An accepted entry is joined as written, its '/' included.
            EXPECT_EQ(*path, "base" + sep + c.entry);
        }
    }
}

// Adds line splitting to the fixture and gives these tests a suite name of their own. A final line
// break yields no extra empty line, so back() is the last line written.
struct WorkList : Kvdecrypt {
    std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream stream(text);
        for (std::string line; std::getline(stream, line);) lines.push_back(line);
        return lines;
    }
};

// The list's entries land below -t with the base folder's name and their
// structure, as a walk of the base folder would place them; an entry that
// does not exist, or is not below the base, is a failure with its reason.
TEST_F(WorkList, FilesFromKeepsTheStructureBelowTheBaseFolder) {
    Put("B/x/y.kve", "y", "y.txt");
    Put("B/a b/z.txt.kve", "z");
    Put("B/c/w.txt.kve", "w");
    Put("B/not listed.txt.kve", "n");
    // The list mixes a plain entry, one with a space and a CRLF ending, an empty line, a folder, a
    // missing file and one above the base. The empty line counts for nothing and folder c yields
    // its one container, hence 5 files: 3 decrypted, 2 failed.
    WriteWholeFile(temp / "list", "x/y.kve\na b/z.txt.kve\r\n\nc\nmissing.kve\n../escape.kve\n");
    const TCliResult run = RunCli({"--json", "--files-from", temp / "list", "-t", temp / "out", "--passphrase-file",
                                   passFile, temp / "work/B"});
    EXPECT_EQ(run.Status, 1) << run.Err;
    EXPECT_EQ(Tree("out"), (std::vector<std::string>{"B/a b/z.txt", "B/c/w.txt", "B/x/y.txt"}));
    EXPECT_NE(run.Out.find("\"reason\":\"not_found\""), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("{\"source\":\"../escape.kve\",\"output\":\"\",\"status\":\"failed\""), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("\"reason\":\"not_below_base\""), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("\"files\":5,\"decrypted\":3,\"verified\":0,\"failed\":2,"), std::string::npos) << run.Out;

    // The same list with NUL separators, from standard input, relative to the current folder.
    fs::remove_all(temp / "out");
    const fs::path before = fs::current_path();
    // The child process inherits this folder, which stands in for the base argument; its name B
    // still heads the output paths. It is process-wide, so it is put back right after the run.
    fs::current_path(temp / "work/B");
    // The length is given because the text holds NULs: 7 + 1 for the first entry and 13 + 1 for
    // the second make 22.
    const TCliResult nul = RunCli({"-0", "--files-from", "-", "-t", temp / "out", "--passphrase-file", passFile},
                                  std::string("x/y.kve\0a b/z.txt.kve\0", 22));
    fs::current_path(before);
    EXPECT_EQ(nul.Status, 0) << nul.Err;
    EXPECT_EQ(Tree("out"), (std::vector<std::string>{"B/a b/z.txt", "B/x/y.txt"}));

    // Status 2 marks a refused command line, as against 1 for files that failed: two base folders
    // for one list, -0 without a list, and an index equal to the count.
    EXPECT_EQ(RunCli({"--files-from", temp / "list", temp / "work", temp / "work/B"}).Status, 2);
    EXPECT_EQ(RunCli({"-0", temp / "work"}).Status, 2);
    EXPECT_EQ(RunCli({"--shard", "4/4", temp / "work"}).Status, 2);
}

#ifndef _WIN32
// Four runs at once, each with its share, over one tree into one
// destination: together they decrypt every container exactly once.
TEST_F(WorkList, FourSharesAtOnceTakeTheWholeTreeOnce) {
    std::set<std::string> expected;
    for (int i = 0; i < 40; ++i) {
        const std::string folder = "tree/d" + std::to_string(i % 5) + "/";
        Put(folder + "f" + std::to_string(i) + ".txt.kve", "content " + std::to_string(i));
        expected.insert(folder + "f" + std::to_string(i) + ".txt");
    }
    // Each command ends in "&", so all four start before "wait". A plain wait returns 0 whatever
    // the runs returned, so their success is read from the logs below.
    std::string script;
    for (int k = 0; k < 4; ++k)
        script += std::string("KVDECRYPT_SHARD=") + std::to_string(k) + "/4 '" KV_CLI_PROGRAM "' --json --shard env -t '" +
                  (temp / "out") + "' --passphrase-file '" + passFile + "' '" + (temp / "work/tree") + "' > '" +
                  (temp / ("log" + std::to_string(k))) + "' 2>&1 & ";
    script += "wait";
    ASSERT_EQ(std::system(script.c_str()), 0);
    const std::vector<std::string> out = Tree("out");
    EXPECT_EQ(std::set<std::string>(out.begin(), out.end()), expected);
    EXPECT_EQ(out.size(), expected.size());
    // A multiset keeps a container that two runs decrypted as two entries, which the comparison
    // with the set size below would show.
    std::multiset<std::string> decrypted;
    for (int k = 0; k < 4; ++k) {
        const std::vector<std::string> lines = Lines(ReadWholeFile(temp / ("log" + std::to_string(k))));
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find("\"failed\":0,\"skipped\":0,"), std::string::npos) << lines.back();
        // A log has a line for each file and a summary, so a share with all 40 files would have 41
        // lines.
        EXPECT_LT(lines.size(), expected.size() + 1) << "one share took every file";
        for (const std::string& line : lines)
            if (line.find("\"status\":\"decrypted\"") != std::string::npos) decrypted.insert(line.substr(0, line.find("\",")));
    }
    EXPECT_EQ(decrypted.size(), expected.size());
    EXPECT_EQ(std::set<std::string>(decrypted.begin(), decrypted.end()).size(), expected.size());
}
#endif

}  // namespace
}  // namespace kv::test

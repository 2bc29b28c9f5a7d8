// kvdecrypt over a large batch, as an administrator runs it: the same
// command run again finishes the job, the --json log has one line per file as
// it is done with its reason, and a batch that cannot succeed stops early.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/cli/kvdecrypt_fixture.h"

#ifndef _WIN32
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <fstream>
#endif

namespace kv::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// A path as a JSON string holds it (Windows' separators escaped).
std::string Json(const std::string& path) {
    std::string text;
    for (const char c : path) text += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return text;
}

// The --json record of `source` (its first), or "".
std::string RecordOf(const std::string& out, const std::string& source) {
    for (const std::string& line : Lines(out))
        if (line.find("{\"source\":\"" + Json(source) + "\"") == 0) return line;
    return std::string();
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

using BatchRun = Kvdecrypt;

// An interrupted -t run, run again: the existing destination folder is
// merged into (no "tree - Copy"), and --skip-done passes over every output
// that is complete, so the second run finishes the job and says so.
TEST_F(BatchRun, RunningATargetRunAgainFinishesTheJob) {
    Put("tree/x.kve", "x content", "x.txt");
    Put("tree/deep/z.txt.kve", "z content");
    Put("tree/deep/w.txt.kve", "w content");
    const std::vector<std::string> command{"-t", temp / "out", "--skip-done", "--passphrase-file", passFile, temp / "work/tree"};
    TCliResult run = RunCli(command);
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::vector<std::string> all{"tree/deep/w.txt", "tree/deep/z.txt", "tree/x.txt"};
    EXPECT_EQ(Tree("out"), all);
    // As an interruption leaves it: one output never written, one of another size.
    fs::remove(temp / "out/tree/x.txt");
    WriteWholeFile(temp / "out/tree/deep/w.txt", "w");

    std::vector<std::string> again = command;
    again.insert(again.begin(), "--json");
    run = RunCli(again);
    EXPECT_EQ(run.Status, 1) << run.Err;  // w.txt exists and is not complete: not replaced without --yes
    EXPECT_EQ(Tree("out"), all);
    EXPECT_EQ(ReadWholeFile(temp / "out/tree/x.txt"), "x content");
    EXPECT_EQ(ReadWholeFile(temp / "out/tree/deep/w.txt"), "w");
    const std::string z = RecordOf(run.Out, temp / Native("work/tree/deep/z.txt.kve"));
    EXPECT_TRUE(Has(z, "\"status\":\"skipped\"") && Has(z, "\"reason\":\"done\"") && Has(z, "\"bytes\":9")) << z;
    const std::string w = RecordOf(run.Out, temp / Native("work/tree/deep/w.txt.kve"));
    EXPECT_TRUE(Has(w, "\"status\":\"skipped\"") && Has(w, "\"reason\":\"output_exists\"")) << w;
    EXPECT_TRUE(Has(RecordOf(run.Out, temp / Native("work/tree/x.kve")), "\"status\":\"decrypted\"")) << run.Out;
    EXPECT_TRUE(Has(run.Out, "\"decrypted\":1,\"verified\":0,\"failed\":0,\"skipped\":2,\"not_deleted\":0,\"done\":1,")) << run.Out;

    // With --yes the incomplete one is replaced; the complete ones stay as they are.
    again.insert(again.begin(), "-y");
    run = RunCli(again);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ReadWholeFile(temp / "out/tree/deep/w.txt"), "w content");
    EXPECT_TRUE(Has(run.Out, "\"done\":2,")) << run.Out;
    run = RunCli(command);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(Has(run.Out, "Already decrypted, passed over (--skip-done): 3")) << run.Out;
    EXPECT_EQ(Tree("out"), all);
    EXPECT_EQ(Tree().size(), 3u);  // a destination keeps the containers
}

// In place, a container whose complete output exists is kept: the size
// says the output is complete, not that it came from this container.
TEST_F(BatchRun, SkipDoneInPlaceKeepsTheContainer) {
    Put("a.txt.kve", "alpha");
    WriteWholeFile(temp / "work/a.txt", "ALPHA");
    const TCliResult run = RunCli({"--skip-done", "-v", "--passphrase-file", passFile, temp / "work"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(Has(run.Out, "a.txt.kve: already decrypted as " + (temp / Native("work/a.txt")))) << run.Out;
    EXPECT_EQ(Tree(), (std::vector<std::string>{"a.txt", "a.txt.kve"}));
    EXPECT_EQ(ReadWholeFile(temp / "work/a.txt"), "ALPHA");
}

// Each record has a reason from the documented list next to its message;
// what was passed over on purpose is skipped, not failed.
TEST_F(BatchRun, JsonRecordsGiveTheirReason) {
    Put("good.txt.kve", "good");
    Put("other.txt.kve", "other", "", "another passphrase");
    WriteWholeFile(temp / "work/plain.kve", "not a container at all, just text");
    Put("exists.txt.kve", "new");
    WriteWholeFile(temp / "work/exists.txt", "old");
    const TCliResult run = RunCli({"--json", "-k", "--passphrase-file", passFile, temp / "work", temp / "missing"});
    EXPECT_EQ(run.Status, 1) << run.Err;
    struct Case {
        std::string source;
        std::string status;
        std::string reason;
    };
    const Case cases[] = {
        {temp / "missing", "failed", "not_found"},
        {temp / Native("work/good.txt.kve"), "decrypted", ""},
        {temp / Native("work/other.txt.kve"), "failed", "wrong_passphrase"},
        {temp / Native("work/plain.kve"), "failed", "not_a_container"},
        {temp / Native("work/exists.txt.kve"), "skipped", "output_exists"},
    };
    for (const Case& c : cases) {
        const std::string record = RecordOf(run.Out, c.source);
        EXPECT_TRUE(Has(record, "\"status\":\"" + c.status + "\"") && Has(record, "\"reason\":\"" + c.reason + "\""))
            << c.source << "\n" << run.Out;
        EXPECT_EQ(Has(record, "\"message\":\"\""), c.reason.empty()) << record;
    }
    EXPECT_TRUE(Has(run.Out, "\"files\":5,\"decrypted\":1,\"verified\":0,\"failed\":3,\"skipped\":1,")) << run.Out;
}

// --test names the output each container would give, and its size; a
// repair names the file it kept; --info --json has one record per container.
TEST_F(BatchRun, JsonNamesTestOutputsRepairFilesAndHeaders) {
    Put("a.kve", "alpha", "alpha.txt");
    TCliResult run = RunCli({"--json", "--test", "--passphrase-file", passFile, temp / "work"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    std::string record = RecordOf(run.Out, temp / Native("work/a.kve"));
    EXPECT_TRUE(Has(record, "\"output\":\"" + Json(temp / Native("work/alpha.txt")) + "\",\"status\":\"verified\"") &&
                Has(record, "\"bytes\":5"))
        << record;
    EXPECT_FALSE(fs::exists(temp / "work/alpha.txt"));

    WriteWholeFile(temp / "fake.kve", "not a container");
    run = RunCli({"--json", "--info", temp / "work/a.kve", temp / "fake.kve"});
    EXPECT_EQ(run.Status, 1) << run.Err;
    record = RecordOf(run.Out, temp / Native("work/a.kve"));
    EXPECT_TRUE(Has(record, "\"status\":\"valid\"") && Has(record, "\"name_stored\":true,\"content_length\":5")) << run.Out;
    EXPECT_TRUE(Has(RecordOf(run.Out, temp / "fake.kve"), "\"reason\":\"not_a_container\"")) << run.Out;
    EXPECT_TRUE(Has(run.Out, "{\"summary\":true,\"files\":2,\"valid\":1,\"failed\":1,\"exit_status\":1}")) << run.Out;

    fs::remove(temp / "work/a.kve");
    TContainerPlan damaged;
    damaged.Content = "damaged content that is long enough";
    damaged.Passphrase = kTestPassphrase;
    damaged.Crc = 1;
    WriteWholeFile(temp / "work/d.txt.kve", EncodeContainer(damaged));
    run = RunCli({"--json", "--repair", "--passphrase-file", passFile, temp / "work"});
    EXPECT_EQ(run.Status, 1) << run.Err;
    record = RecordOf(run.Out, temp / Native("work/d.txt.kve"));
    EXPECT_TRUE(Has(record, "\"reason\":\"wrong_passphrase\"") &&
                Has(record, "\"repair\":\"" + Json(temp / Native("work/Repair_d.txt")) + "\""))
        << record;
}

// A batch given the wrong passphrase stops after --max-failures files in a
// row (50 without a terminal), and leaves every container as it was.
TEST_F(BatchRun, WrongPassphrasesInARowStopTheRun) {
    struct Case {
        std::vector<std::string> limit;
        int files;
        int stopsAfter;  // 0: does not stop
    };
    const Case cases[] = {{{"--max-failures", "2"}, 5, 2}, {{}, 52, 50}, {{"--max-failures", "0"}, 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files);
        fs::remove_all(temp / "work");
        for (int i = 0; i < c.files; ++i) Put("f" + std::to_string(100 + i) + ".kve", "x", "", "another passphrase");
        std::vector<std::string> arguments = c.limit;
        for (const char* argument : {"--json", "--passphrase-file"}) arguments.push_back(argument);
        arguments.push_back(passFile);
        arguments.push_back(temp / "work");
        const TCliResult run = RunCli(arguments);
        EXPECT_EQ(run.Status, 1) << run.Err;
        EXPECT_EQ(Tree().size(), static_cast<std::size_t>(c.files));
        const int tried = c.stopsAfter == 0 ? c.files : c.stopsAfter;
        EXPECT_TRUE(Has(run.Out, "\"failed\":" + std::to_string(tried) + ",\"skipped\":" + std::to_string(c.files - tried) + ","))
            << run.Out;
        EXPECT_EQ(Has(run.Err, "stopped: " + std::to_string(c.stopsAfter) + " files in a row"), c.stopsAfter != 0) << run.Err;
        EXPECT_TRUE(Has(run.Out, c.stopsAfter != 0 ? "\"stopped\":\"wrong_passphrase\"" : "\"stopped\":\"\"")) << run.Out;
    }
    EXPECT_EQ(RunCli({"--max-failures", "x", temp / "work"}).Status, 2);
}

#ifndef _WIN32
// Runs in the child before the program: a mount of its own (a small or a
// read-only tmpfs) on `folder`, in a mount namespace of its own. Exits 77
// where the system allows neither.
void MountOwnTmpfs(const std::string& folder, unsigned long flags) {
    if (::unshare(CLONE_NEWNS) != 0) {
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) ::_exit(77);
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
        std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) ::_exit(77);
    if (::mount("tmpfs", folder.c_str(), "tmpfs", flags, "size=64k") != 0) ::_exit(77);
}

// A full or read-only destination stops the run at the first such error:
// exit 1, the reason said and logged, the error naming the destination, no
// partial output, every container kept.
TEST_F(BatchRun, AFullOrReadOnlyDestinationStopsTheRun) {
    struct Case {
        const char* what;
        unsigned long flags;
        int decrypted;
    };
    const Case cases[] = {{"full", 0, 1}, {"read-only", MS_RDONLY, 0}};
    fs::permissions(passFile, fs::perms::owner_read | fs::perms::owner_write);  // no warning about it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(temp / "work");
        fs::remove_all(temp / "out");
        fs::create_directories(temp / "out");
        for (const char* name : {"a", "b", "c"}) Put(std::string(name) + ".bin.kve", SampleContent(40000, name[0]));
        const std::string out = temp / "out";
        const TCliResult run = RunCliWith({"--json", "-t", out, "--passphrase-file", passFile, temp / "work"},
                                          [out, flags = c.flags] { MountOwnTmpfs(out, flags); });
        if (run.Status == 77) GTEST_SKIP() << "no mount namespace here";
        EXPECT_EQ(run.Status, 1) << run.Err;
        EXPECT_TRUE(Has(run.Err, "stopped: nothing more can be written to the destination")) << run.Err;
        EXPECT_TRUE(Has(run.Err, "kvdecrypt: " + out + "/")) << "the error names the destination\n" << run.Err;
        EXPECT_TRUE(Has(run.Out, "\"decrypted\":" + std::to_string(c.decrypted) + ",\"verified\":0,\"failed\":0,\"skipped\":" +
                                     std::to_string(3 - c.decrypted) + ","))
            << run.Out;
        EXPECT_TRUE(Has(run.Out, "\"stopped\":\"destination_unwritable\",\"exit_status\":1}")) << run.Out;
        EXPECT_EQ(Lines(run.Err).size(), 2u) << run.Err;  // the error, and why the run stopped
        EXPECT_EQ(Tree().size(), 3u);
        EXPECT_TRUE(Tree("out").empty());  // the mount went with the program
    }
}

// Each line of --json is out as soon as its file is done: the first file's
// record is there while the program waits with a question about the second.
TEST_F(BatchRun, JsonLinesComeAsEachFileIsDone) {
    Put("1.txt.kve", "one");
    Put("2.txt.kve", "two");
    WriteWholeFile(temp / "work/2.txt", "old");
    bool seenBeforeQuestion = false;
    const TCliResult run = RunCliOnTerminal(
        {"--json", "-k", "--passphrase-file", passFile, temp / "work/1.txt.kve", temp / "work/2.txt.kve"},
        // End of input answers the question (as an abort), whatever its keys.
        {{"]: ", "\x04"}}, [&](int, const std::string& shown) {
            if (shown.size() >= 3 && shown.compare(shown.size() - 3, 3, "]: ") == 0)
                seenBeforeQuestion = seenBeforeQuestion || Has(shown, "1.txt.kve\",\"output\"");
        });
    EXPECT_EQ(run.Status, 130) << run.Err;
    EXPECT_TRUE(seenBeforeQuestion) << run.Err;
}
#endif

}  // namespace
}  // namespace kv::test

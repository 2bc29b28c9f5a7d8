// kvdecrypt resolves each path it is given as the file system reaches it: a
// path that cannot be resolved is an error naming it, never another folder
// that is then walked; folders too deep for the system are reported, not
// passed over. (POSIX: Windows resolves "x\.." as text itself.)
#ifndef _WIN32
#include <gtest/gtest.h>

#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "tests/cli/kvdecrypt_fixture.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The --json line about `source` (empty when there is none).
std::string JsonLineAbout(const std::string& json, const std::string& source) {
    // The closing quote is part of the match, so a source that merely begins with the wanted path
    // is not taken for it. The path is compared as raw text, so it only matches if JSON writes it
    // without escapes.
    std::istringstream lines(json);
    for (std::string line; std::getline(lines, line);)
        if (Contains(line, "\"source\":\"" + source + "\"")) return line;
    return std::string();
}

// Runs kvdecrypt from `folder`, as a user who typed relative paths there.
TCliResult RunFrom(const std::string& folder, const std::vector<std::string>& arguments) {
    // The working directory belongs to the whole process, so it is put back before returning; the
    // checks after the run do not depend on `folder`.
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    const TCliResult run = RunCli(arguments);
    fs::current_path(before);
    return run;
}

TEST_F(Kvdecrypt, ANamedPathTheFileSystemCannotResolveIsAFailureAndNothingElseHappens) {
    Put("a.txt.kve", "alpha");
    Put("sub/b.txt.kve", "beta");
    // The target is never created, so the link has no parent that ".." could lead to.
    fs::create_directory_symlink(temp / "nowhere", temp / "work/sub/dangling");
    // Made only of "." steps: as text it is still the current folder, and only its length makes it
    // unusable. With a PATH_MAX of 4096 it stops at 4097 characters.
    std::string tooLong = ".";
    while (tooLong.size() < PATH_MAX) tooLong += "/.";
    struct Case {
        std::string path;  // typed in work/sub
        std::string why;
    };
    // Shortened as text, the first three would become work/sub, work and the folder above work,
    // all of which hold containers that a walk would decrypt. The last three name a file used as a
    // folder, an overlong name and an overlong path; for these only the path in the message is
    // checked, not the reason after it.
    const Case cases[] = {
        {"missing/..", "not found: missing/.."},
        {"missing/../..", "not found: missing/../.."},
        {"missing/../../..", "not found: missing/../../.."},
        {"dangling/..", "not found: dangling/.."},
        {"b.txt.kve/..", "b.txt.kve/..: "},
        {std::string(300, 'x') + "/..", std::string(300, 'x') + "/..: "},
        {tooLong + "/..", tooLong + "/..: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.substr(0, 60));
        const TCliResult run = RunFrom(temp / "work/sub", {"--json", "--passphrase-file", passFile, c.path});
        EXPECT_EQ(run.Status, 1) << run.Err.substr(0, 300);
        EXPECT_TRUE(Contains(run.Err, std::string(KV_CLI_NAME) + ": " + c.why)) << run.Err.substr(0, 300);
        const std::string record = JsonLineAbout(run.Out, c.path);
        EXPECT_TRUE(Contains(record, "\"status\":\"failed\"")) << run.Out.substr(0, 300);
        // An empty record would pass here too, so this relies on the check above having found one.
        EXPECT_FALSE(Contains(record, "\"message\":\"\"")) << record.substr(0, 300);
        // Without -k a decrypted source is deleted, so a walk into the wrong folder would show up
        // here twice: a new output and a missing container.
        EXPECT_EQ(Tree(), (std::vector<std::string>{"a.txt.kve", "sub/b.txt.kve"}));
    }
}

TEST_F(Kvdecrypt, AMissingPathBesideGoodOnesFailsTheRunAfterTheOthersAreDone) {
    Put("a.txt.kve", "alpha");
    const TCliResult run = RunCli({"--json", "--passphrase-file", passFile, temp / "work/a.txt.kve", temp / "work/gone.kve"});
    EXPECT_EQ(run.Status, 1) << run.Err;
    EXPECT_TRUE(Contains(run.Err, "not found: " + (temp / "work/gone.kve"))) << run.Err;
    EXPECT_TRUE(Contains(JsonLineAbout(run.Out, temp / "work/gone.kve"), "\"status\":\"failed\"")) << run.Out;
    EXPECT_TRUE(Contains(JsonLineAbout(run.Out, temp / "work/a.txt.kve"), "\"status\":\"decrypted\"")) << run.Out;
    // The good container was replaced by its output, so the failure of the other path neither
    // stopped nor undid it.
    EXPECT_EQ(Tree(), std::vector<std::string>{"a.txt"});
}

// ".." after a link is the parent of the link's target, as for every other
// program; the destination folder too, created where the system puts it.
TEST_F(Kvdecrypt, DotDotAfterALinkNamesTheParentOfItsTarget) {
    Put("a.txt.kve", "alpha");
    fs::create_directories(temp / "elsewhere/deep");
    // Put encodes into work, so the container is copied out and the original removed. That leaves
    // a.txt.kve as the only file a wrong walk of work could find.
    WriteWholeFile(temp / "elsewhere/c.txt.kve", ReadWholeFile(Put("c.txt.kve", "gamma")));
    fs::remove(temp / "work/c.txt.kve");
    fs::create_directory_symlink(temp / "elsewhere/deep", temp / "work/link");
    TCliResult run = RunFrom(temp / "work", {"-k", "--passphrase-file", passFile, "link/.."});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ReadWholeFile(temp / "elsewhere/c.txt"), "gamma");
    // Had "link/.." been shortened as text to work itself, a.txt would be here as well.
    EXPECT_EQ(Tree(), std::vector<std::string>{"a.txt.kve"});

    run = RunFrom(temp / "work", {"-t", "link/../out", "--passphrase-file", passFile, "a.txt.kve"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ReadWholeFile(temp / "elsewhere/out/a.txt"), "alpha");
    EXPECT_FALSE(fs::exists(temp / "work/out"));
}

// Folders below `parent`, each named `name`, until their path is `length`
// characters long; made (and later removed) through folder handles, since
// such paths are too long to be named whole.
class CDeepFolders {
public:
    CDeepFolders(const std::string& parent, const std::string& name, std::size_t length) : parent_(parent), name_(name) {
        int folder = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY);
        // `path` only counts the length; the system is given one name at a time, relative to the
        // open folder. From a parent of 30 characters, names of 200 and a length of 4496 take 23
        // levels, ending at 4653.
        for (std::string path = parent; path.size() < length; path += "/" + name) {
            ::mkdirat(folder, name.c_str(), 0700);
            const int next = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY);
            ::close(folder);
            folder = next;
        }
        // Stays open for Put, as the bottom folder can no longer be opened by its full path.
        bottom_ = folder;
    }
    ~CDeepFolders() {
        ::close(bottom_);
        const int top = ::open(parent_.c_str(), O_RDONLY | O_DIRECTORY);
        RemoveBelow(top, name_);
        ::close(top);
    }
    // A copy would close the same handle and remove the same folders a second time.
    CDeepFolders(const CDeepFolders&) = delete;
    CDeepFolders& operator=(const CDeepFolders&) = delete;
    // The assertions return from this function only; the calling test records the failure and goes
    // on.
    void Put(const std::string& fileName, const std::string& bytes) {
        const int file = ::openat(bottom_, fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(file, 0);
        ASSERT_EQ(::write(file, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(file);
    }

private:
    static void RemoveBelow(int folder, const std::string& name) {
        // O_NOFOLLOW keeps the removal from entering a link and emptying its target.
        const int inside = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        if (inside >= 0) {
            // closedir closes the handle it was given, so the listing gets a duplicate and
            // `inside` stays usable for unlinkat.
            DIR* listing = ::fdopendir(::dup(inside));
            while (const dirent* entry = listing ? ::readdir(listing) : nullptr) {
                const std::string child = entry->d_name;
                if (child == "." || child == "..") continue;
                // Plain unlinkat removes files and links but fails on a folder, which is then
                // emptied and removed by the recursion.
                if (::unlinkat(inside, child.c_str(), 0) != 0) RemoveBelow(inside, child);
            }
            if (listing) ::closedir(listing);
            ::close(inside);
        }
        ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
    }
    std::string parent_, name_;
    int bottom_ = -1;
};

TEST_F(Kvdecrypt, FoldersTooDeepForTheSystemAreReportedAndFailTheRun) {
    Put("a.txt.kve", "alpha");
    const std::string name(200, 'd');
    // The extra 400 is more than one level of 201 characters, so at least one folder lies below
    // the first one that is too deep.
    CDeepFolders deep(temp / "work", name, PATH_MAX + 400);
    TContainerPlan plan;
    plan.Content = "deep down";
    plan.Passphrase = kTestPassphrase;
    deep.Put("deep.txt.kve", EncodeContainer(plan));
    // The first folder whose path the system refuses.
    std::string tooDeep = temp / "work";
    while (tooDeep.size() < PATH_MAX) tooDeep += "/" + name;
    // The order matters: --test writes nothing and -k keeps the sources, so both runs meet the
    // same containers.
    for (const char* mode : {"--test", "-k"}) {
        SCOPED_TRACE(mode);
        const TCliResult run = RunCli({mode, "--json", "--passphrase-file", passFile, temp / "work"});
        EXPECT_EQ(run.Status, 1) << run.Err.substr(0, 300);
        EXPECT_TRUE(Contains(run.Err, tooDeep)) << run.Err.substr(0, 300);
        bool recorded = false;
        std::istringstream lines(run.Out);
        // JsonLineAbout wants the exact source; here the closing quote is left out, so a record
        // about something below the refused folder counts too.
        for (std::string line; std::getline(lines, line);)
            recorded = recorded || (Contains(line, "\"source\":\"" + tooDeep) && Contains(line, "\"status\":\"failed\""));
        EXPECT_TRUE(recorded) << run.Out.substr(0, 300);
        EXPECT_FALSE(JsonLineAbout(run.Out, temp / "work/a.txt.kve").empty()) << run.Out.substr(0, 300);
    }
}

}  // namespace
}  // namespace kv::test
#endif

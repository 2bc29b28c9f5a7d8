// kvdecrypt's outputs and the folders it recreates below a destination are
// never more open than the containers and folders they come from, also in a
// set-group-ID destination whose group others are in.
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "tests/cli/kvdecrypt_fixture.h"
#include "tests/support/ownership.h"
#include "tests/support/unprivileged_user.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

constexpr gid_t kContainerGroup = 4242;
constexpr gid_t kDestinationGroup = 4343;

using Permissions = Kvdecrypt;

TEST_F(Permissions, FoldersRecreatedBelowTheDestinationAreNoMoreOpenThanTheirSources) {
    struct Case {
        const char* folder;
        mode_t mode;
    };
    const Case cases[] = {{"tree", 0755}, {"tree/open", 0755}, {"tree/private", 0700}, {"tree/private/team", 0750}};
    Put("tree/open/a.txt.kve", "a");
    Put("tree/private/b.txt.kve", "b");
    Put("tree/private/team/c.txt.kve", "c");
    for (const Case& c : cases) ::chmod((temp / "work/" + c.folder).c_str(), c.mode);
    const TCliResult run = RunCli({"-k", "--passphrase-file", passFile, "-t", temp / "out", temp / "work/tree"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(Ownership(temp / "out/" + c.folder), ModeAndGroup(c.mode, ::getegid()));
    }
    EXPECT_EQ(ReadWholeFile(temp / "out/tree/private/team/c.txt"), "c");
}

TEST_F(Permissions, OutputsInASetGroupIdDestinationTakeTheContainersGroupOrNoGroupRights) {
    if (!CanBecomeAnotherUser()) GTEST_SKIP() << "only root can set up files of other groups";
    const std::string out = temp / "out";
    fs::create_directory(out);
    ASSERT_EQ(::chown(out.c_str(), static_cast<uid_t>(-1), kDestinationGroup), 0);
    // Sticky too: a destination anybody may rename things in is refused.
    ASSERT_EQ(::chmod(out.c_str(), 03777), 0);
    // Root may give the output the container's group.
    const std::string mine = Put("mine.txt.kve", "mine");
    ASSERT_EQ(::chown(mine.c_str(), static_cast<uid_t>(-1), kContainerGroup), 0);
    ASSERT_EQ(::chmod(mine.c_str(), 0640), 0);
    TCliResult run = RunCli({"-k", "--passphrase-file", passFile, "-t", out, mine});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(Ownership(temp / "out/mine.txt"), ModeAndGroup(0640, kContainerGroup));
    // A user outside the containers' group may not: the destination's group
    // then gets no rights, for an output and for a recreated folder.
    const std::string theirs = Put("theirs.txt.kve", "theirs");
    const std::string team = temp / "work/team";
    const std::string inTeam = Put("team/note.txt.kve", "note");
    for (const std::string& path : {theirs, team, inTeam})
        ASSERT_EQ(::chown(path.c_str(), kUnprivilegedId, kContainerGroup), 0);
    for (const std::string& path : {theirs, inTeam}) ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(::chmod(team.c_str(), 0750), 0);
    EXPECT_EQ(AsUnprivilegedUser([&] {
                  const TCliResult asUser = RunCli({"-k", "--passphrase-file", passFile, "-t", out, theirs, team});
                  return asUser.Status == 0 ? std::string()
                                            : "status " + std::to_string(asUser.Status) + ": " + asUser.Err;
              }),
              "");
    EXPECT_EQ(Ownership(temp / "out/theirs.txt"), ModeAndGroup(0600, kDestinationGroup));
    EXPECT_EQ(Ownership(temp / "out/team"), ModeAndGroup(0700, kDestinationGroup));
    // The system cleared the folder's set-group-ID bit (the user is not in
    // its group), so its files get the user's own group.
    EXPECT_EQ(Ownership(temp / "out/team/note.txt"), ModeAndGroup(0600, kUnprivilegedId));
    EXPECT_EQ(ReadWholeFile(temp / "out/team/note.txt"), "note");
}

}  // namespace
}  // namespace kv::test
#endif

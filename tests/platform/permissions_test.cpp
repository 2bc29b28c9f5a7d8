// New outputs and folders take the permissions of what they stand for, and
// never more: also in a set-group-ID folder, where they get the folder's group
// and its members might read what they could not read before.
#ifndef _WIN32
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/file_system.h"
#include "tests/support/ownership.h"
#include "tests/support/temp_folder.h"
#include "tests/support/unprivileged_user.h"

namespace kv {
namespace {

using test::AsUnprivilegedUser;
using test::CanBecomeAnotherUser;
using test::CTempFolder;
using test::kUnprivilegedId;
using test::ModeAndGroup;
using test::Ownership;

CFileSystem& Fs() { return SystemFileSystem(); }

constexpr gid_t kModelGroup = 4242;  // the container's (or source folder's) group
constexpr gid_t kFolderGroup = 4343;  // the set-group-ID folder's group

// The process's file-creation mask, cleared for one test and restored after:
// what a folder gets must not depend on it.
struct CNoUmask {
    mode_t saved = ::umask(0);
    ~CNoUmask() { ::umask(saved); }
};

// A folder whose new entries get its group, writable by everybody.
std::string MakeSetGroupIdFolder(const CTempFolder& temp, const std::string& name) {
    const std::string folder = temp / name;
    std::filesystem::create_directory(folder);
    EXPECT_EQ(::chown(folder.c_str(), static_cast<uid_t>(-1), kFolderGroup), 0);
    EXPECT_EQ(::chmod(folder.c_str(), 02777), 0);
    return folder + "/";
}

struct TFileCase {
    mode_t ModelBits;
    gid_t ModelGroup;
    mode_t MayBits;  // what the output gets where the user may take the group (root)
    mode_t MayNotBits;  // and where not (it keeps the folder's group): only the group bits others have too
};

const TFileCase kFileCases[] = {
    {0640, kModelGroup, 0640, 0600},
    {0660, kModelGroup, 0660, 0600},
    {0664, kModelGroup, 0664, 0644},
    {0644, kModelGroup, 0644, 0644},
    {0604, kModelGroup, 0604, 0604},
    {0600, kModelGroup, 0600, 0600},
    // The folder's group is the model's: nothing to take, nothing to cut.
    {0640, kFolderGroup, 0640, 0640},
};

// Creates an output in `folder` and gives it `c`'s model; what differs from
// `bits`:`group`, or "".
std::string CheckOutput(const std::string& folder, const TFileCase& c, int index, mode_t bits, gid_t group) {
    const std::string path = folder + "out" + std::to_string(index);
    std::unique_ptr<CFile> file;
    if (Fs().CreateNew(path, file) != 0) return "cannot create " + path;
    if (Ownership(path) != ModeAndGroup(0600, kFolderGroup)) return "new output is " + Ownership(path);
    if (file->SetPermissions(TPermissions{c.ModelBits, c.ModelGroup}) != 0) return "SetPermissions failed";
    const std::string got = Ownership(path);
    return got == ModeAndGroup(bits, group) ? std::string()
                                        : "model " + ModeAndGroup(c.ModelBits, c.ModelGroup) + " gave " + got;
}

TEST(Permissions, AnOutputTakesItsModelsGroupWhereTheUserMayAndElseNoGroupRightsBeyondOthers) {
    if (!CanBecomeAnotherUser()) GTEST_SKIP() << "only root can set up files of other groups";
    CTempFolder temp;
    const std::string asRoot = MakeSetGroupIdFolder(temp, "root");
    const std::string asUser = MakeSetGroupIdFolder(temp, "user");
    int index = 0;
    for (const TFileCase& c : kFileCases) {
        SCOPED_TRACE(ModeAndGroup(c.ModelBits, c.ModelGroup));
        EXPECT_EQ(CheckOutput(asRoot, c, ++index, c.MayBits, c.ModelGroup), "");
        EXPECT_EQ(AsUnprivilegedUser([&] { return CheckOutput(asUser, c, ++index, c.MayNotBits, kFolderGroup); }), "");
    }
}

TEST(Permissions, NewFoldersAreNoMoreOpenThanTheFoldersTheyMirror) {
    CNoUmask open;  // even with nothing masked
    CTempFolder temp;
    namespace fs = std::filesystem;
    fs::create_directories(temp / "src/top/private/read-only");
    ::chmod((temp / "src/top").c_str(), 0755);
    ::chmod((temp / "src/top/private").c_str(), 0700);
    ::chmod((temp / "src/top/private/read-only").c_str(), 0550);
    fs::create_directories(temp / "out/kept");
    ::chmod((temp / "out/kept").c_str(), 0777);
    const gid_t group = ::getegid();
    ASSERT_EQ(
        Fs().CreateFoldersBelow(temp / "out", temp / "out/top/private/read-only", temp / "src/top/private/read-only/"),
        0);
    struct Case {
        const char* folder;
        mode_t mode;
    };
    for (const Case& c : {Case{"out/top", 0755}, Case{"out/top/private", 0700},
                          Case{"out/top/private/read-only", 0750}}) {  // its owner keeps every right
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(Ownership(temp / c.folder), ModeAndGroup(c.mode, group));
    }
    // Existing folders stay as they are; without a source a new one is the owner's only.
    ASSERT_EQ(Fs().CreateFoldersBelow(temp / "out", temp / "out/kept/new", ""), 0);
    EXPECT_EQ(Ownership(temp / "out/kept"), ModeAndGroup(0777, group));
    EXPECT_EQ(Ownership(temp / "out/kept/new"), ModeAndGroup(0700, group));
}

TEST(Permissions, ANewFolderInASetGroupIdFolderTakesItsSourcesGroupWhereTheUserMay) {
    if (!CanBecomeAnotherUser()) GTEST_SKIP() << "only root can set up folders of other groups";
    CNoUmask open;
    CTempFolder temp;
    const std::string destination = MakeSetGroupIdFolder(temp, "destination");
    // The user's own source folder, in a group the user is not a member of.
    const std::string team = temp / "team/";
    std::filesystem::create_directory(team);
    ASSERT_EQ(::chown(team.c_str(), kUnprivilegedId, kModelGroup), 0);
    ASSERT_EQ(::chmod(team.c_str(), 0750), 0);
    ASSERT_EQ(Fs().CreateFoldersBelow(destination, destination + "as-root", team), 0);
    EXPECT_EQ(Ownership(destination + "as-root"), ModeAndGroup(0750, kModelGroup));
    EXPECT_EQ(AsUnprivilegedUser([&] {
                  if (const SystemCode code = Fs().CreateFoldersBelow(destination, destination + "as-user", team))
                      return "CreateFoldersBelow failed: " + std::to_string(code);
                  const std::string got = Ownership(destination + "as-user");
                  return got == ModeAndGroup(0700, kFolderGroup) ? std::string() : "as-user is " + got;
              }),
              "");
}

// The owner, group and every mode bit of `path`, "uid:0mode:gid".
std::string OwnerModeGroup(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return "missing " + path;
    return std::to_string(info.st_uid) + ":" + ModeAndGroup(info.st_mode & 07777, info.st_gid);
}

std::string OwnerModeGroup(uid_t owner, mode_t mode, gid_t group) {
    return std::to_string(owner) + ":" + ModeAndGroup(mode, group);
}

// A shared sticky folder stays one when recreated (without its sticky bit
// anybody could remove or replace another's files there); run as root, a
// recreated folder is its source's owner's, with the source's bits exactly.
TEST(Permissions, RecreatedFoldersKeepTheStickyBitAndAsRootTheirSourcesOwner) {
    CNoUmask open;
    CTempFolder temp;
    namespace fs = std::filesystem;
    fs::create_directories(temp / "src/shared/theirs");
    fs::create_directories(temp / "out");
    ASSERT_EQ(::chmod((temp / "src/shared").c_str(), 01777), 0);
    ASSERT_EQ(::chmod((temp / "src/shared/theirs").c_str(), 01750), 0);
    const bool root = CanBecomeAnotherUser();
    if (root) {
        ASSERT_EQ(::chown((temp / "src/shared/theirs").c_str(), kUnprivilegedId, kModelGroup), 0);
    }
    ASSERT_EQ(Fs().CreateFoldersBelow(temp / "out", temp / "out/shared/theirs", temp / "src/shared/theirs"), 0);
    EXPECT_EQ(OwnerModeGroup(temp / "out/shared"), OwnerModeGroup(::geteuid(), 01777, ::getegid()));
    const std::string wanted = root ? OwnerModeGroup(kUnprivilegedId, 01750, kModelGroup)
                                    : OwnerModeGroup(::geteuid(), 01750, ::getegid());
    EXPECT_EQ(OwnerModeGroup(temp / "out/shared/theirs"), wanted);
}

// Run as root, an output is its container's owner's, and takes its bits
// once its owner and group are settled; a user who may not give a file away
// keeps it, never more open than the container.
TEST(Permissions, AnOutputTakesItsContainersOwnerWhereTheProcessMay) {
    if (!CanBecomeAnotherUser()) GTEST_SKIP() << "only root can give a file away";
    CTempFolder temp;
    ASSERT_EQ(::chmod(temp.Path().c_str(), 0777), 0);
    std::unique_ptr<CFile> file;
    ASSERT_EQ(Fs().CreateNew(temp / "as-root", file), 0);
    ASSERT_EQ(file->SetPermissions(TPermissions{0640, kModelGroup, kUnprivilegedId}), 0);
    EXPECT_EQ(OwnerModeGroup(temp / "as-root"), OwnerModeGroup(kUnprivilegedId, 0640, kModelGroup));
    TPermissions read;
    ASSERT_EQ(file->GetPermissions(read), 0);
    EXPECT_EQ(read.Owner, kUnprivilegedId);
    EXPECT_EQ(AsUnprivilegedUser([&] {
                  const std::string path = temp / "as-user";
                  std::unique_ptr<CFile> own;
                  if (Fs().CreateNew(path, own) != 0) return std::string("cannot create ") + path;
                  own->SetPermissions(TPermissions{0640, kModelGroup, 0});
                  const std::string got = OwnerModeGroup(path);
                  const std::string wanted = OwnerModeGroup(kUnprivilegedId, 0600, kUnprivilegedId);
                  return got == wanted ? std::string() : path + " is " + got + ", not " + wanted;
              }),
              "");
}

// A destination another user controls: theirs, and others may write in it.
TEST(Permissions, AFolderIsControlledByAnotherUserWhenTheirsAndOpenToOthers) {
    if (!CanBecomeAnotherUser()) GTEST_SKIP() << "only root can set up folders of other users";
    struct Case {
        uid_t owner;
        mode_t mode;
        bool controlled;  // for this process (root)
        bool controlledForUser;  // for the unprivileged user
    };
    const Case cases[] = {
        {kUnprivilegedId, 0777, true, false},   // theirs, open to all
        {kUnprivilegedId, 0775, true, false},   // theirs, open to their group
        {kUnprivilegedId, 01777, true, false},  // sticky, but its owner may still move anything in it
        {kUnprivilegedId, 0755, false, false},  // theirs, but nobody else may write
        {0, 01777, false, false},               // root's shared sticky folder (/tmp)
        {0, 0777, false, true},                 // root's, open to all, not sticky
        {0, 0755, false, false},
    };
    CTempFolder temp;
    ASSERT_EQ(::chmod(temp.Path().c_str(), 0755), 0);
    int index = 0;
    for (const Case& c : cases) {
        const std::string folder = temp / ("f" + std::to_string(++index));
        SCOPED_TRACE(OwnerModeGroup(c.owner, c.mode, 0));
        std::filesystem::create_directory(folder);
        ASSERT_EQ(::chown(folder.c_str(), c.owner, 0), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
        bool controlled = !c.controlled;
        EXPECT_EQ(Fs().ControlledByAnotherUser(folder, controlled), 0);
        EXPECT_EQ(controlled, c.controlled);
        EXPECT_EQ(AsUnprivilegedUser([&] {
                      bool forUser = !c.controlledForUser;
                      if (Fs().ControlledByAnotherUser(folder, forUser) != 0) return std::string("failed");
                      return forUser == c.controlledForUser ? std::string() : std::string("wrong for the user");
                  }),
                  "");
    }
}

}  // namespace
}  // namespace kv
#endif

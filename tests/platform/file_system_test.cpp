/*
 * Runs the CFileSystem behind SystemFileSystem() against real files and folders in temporary
 * folders. Calls report through a SystemCode, where 0 is success, and hand their results back
 * through reference parameters, so a test checks the code first and the value after it. State is
 * often set up or checked by other means, such as WriteWholeFile, std::filesystem or direct POSIX
 * calls, so that the tested calls are not their own witness. The POSIX tests add modes, links and
 * pipes; those that change the umask must put it back, because it belongs to the whole process.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "tests/support/temp_folder.h"

#ifndef _WIN32
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kv {
namespace {

using test::CTempFolder;
using test::ReadWholeFile;
using test::WriteWholeFile;

#ifdef _WIN32
// Needed where a test builds or compares the full text of a path, since results come back with the
// system's own separator.
const char kSeparator = '\\';
#else
const char kSeparator = '/';
#endif

CFileSystem& Fs() { return SystemFileSystem(); }

TEST(FileSystem, CreatesNewFilesOnlyAndReadsWritesSeeksAndSizes) {
    CTempFolder folder;
    const std::string path = folder / "data.bin";
    {
        // The inner scope closes the writing handle before the file is opened again: on Windows an
        // open that shares only reading clashes with a handle still open for writing.
        std::unique_ptr<CFile> file;
        ASSERT_EQ(Fs().CreateNew(path, file), 0);
        EXPECT_EQ(file->Write("hello world", 11), 0);
        std::unique_ptr<CFile> second;
        // A failed create must also leave the pointer empty, so a caller can't take it for an open
        // file.
        EXPECT_NE(Fs().CreateNew(path, second), 0);  // exists now
        EXPECT_EQ(second, nullptr);
    }
    std::unique_ptr<CFile> file;
    ASSERT_EQ(Fs().OpenForReading(path, TShareMode::ShareRead, file), 0);
    std::int64_t size = 0;
    EXPECT_EQ(file->Size(size), 0);
    EXPECT_EQ(size, 11);
    // Offset 6 skips "hello ", so 11 - 6 = 5 bytes are left. The read asks for 32 and still
    // succeeds; only `done` tells that it was short.
    EXPECT_EQ(file->Seek(6), 0);
    char buffer[32] = {};
    std::uint32_t done = 0;
    EXPECT_EQ(file->Read(buffer, sizeof buffer, done), 0);
    EXPECT_EQ(std::string(buffer, done), "world");
    // Reaching the end is no error: the code stays 0 and `done` becomes 0, so a reading loop has
    // to test `done` as well as the code.
    EXPECT_EQ(file->Read(buffer, sizeof buffer, done), 0);
    EXPECT_EQ(done, 0u);  // end of file

    std::unique_ptr<CFile> missing;
    EXPECT_NE(Fs().OpenForReading(folder / "missing", TShareMode::Exclusive, missing), 0);
}

TEST(FileSystem, ReadOnlyBitAndFolderBit) {
    CTempFolder folder;
    const std::string path = folder / "file.txt";
    WriteWholeFile(path, "x");
    std::uint32_t attributes = 0;
    ASSERT_EQ(Fs().GetAttributes(path, attributes), 0);
    // Only these two bits are tested, because a new file may carry others, such as the archive bit
    // on Windows.
    EXPECT_EQ(attributes & (kAttributeReadOnly | kAttributeDirectory), 0u);

    // SetAttributes is given the whole set, so the bit is added to what was read instead of being
    // passed alone.
    EXPECT_EQ(Fs().SetAttributes(path, attributes | kAttributeReadOnly), 0);
    ASSERT_EQ(Fs().GetAttributes(path, attributes), 0);
    EXPECT_NE(attributes & kAttributeReadOnly, 0u);
    // Clearing the bit proves the change works both ways, and a file left read-only could not be
    // deleted on Windows.
    EXPECT_EQ(Fs().SetAttributes(path, attributes & ~kAttributeReadOnly), 0);
    ASSERT_EQ(Fs().GetAttributes(path, attributes), 0);
    EXPECT_EQ(attributes & kAttributeReadOnly, 0u);

    TFileAttributeData data;
    // Path() ends with a separator, so this also shows that a folder is found when named that way.
    ASSERT_EQ(Fs().GetAttributesEx(folder.Path(), data), 0);
    EXPECT_NE(data.Attributes & kAttributeDirectory, 0u);
    ASSERT_EQ(Fs().GetAttributesEx(path, data), 0);
    EXPECT_EQ(data.Size, 1u);
    EXPECT_NE(Fs().GetAttributes(folder / "missing", attributes), 0);

#ifdef _WIN32
    EXPECT_EQ(Fs().SetAttributes(path, kAttributeHidden), 0);
    ASSERT_EQ(Fs().GetAttributes(path, attributes), 0);
    EXPECT_NE(attributes & kAttributeHidden, 0u);
#endif
}

TEST(FileSystem, CopiesFileTimesBetweenOpenFiles) {
    CTempFolder folder;
    WriteWholeFile(folder / "a", "a");
    TFileTimes old;
    // In the 100-nanosecond units since 1601 that Windows uses for file times, this is
    // 13,000,000,000 seconds, or about 412 years. The next two values are 10,000,000 units, one
    // second, apart, so swapped fields would show.
    old.Creation = 130000000000000000ull;  // 2012
    old.LastAccess = 130000000010000000ull;
    old.LastWrite = 130000000020000000ull;
    {
        std::unique_ptr<CFile> a;
        // The file is closed at the end of this scope, so the times are read back through a second
        // handle and come from the file itself.
        ASSERT_EQ(Fs().CreateNew(folder / "b", a), 0);
        ASSERT_EQ(a->SetTimes(old), 0);
    }
    std::unique_ptr<CFile> b;
    ASSERT_EQ(Fs().OpenForReading(folder / "b", TShareMode::ShareRead, b), 0);
    TFileTimes read;
    // Nothing is read from the file before this call, since reading could move the last access
    // time.
    ASSERT_EQ(b->GetTimes(read), 0);
    // The creation time is not compared, because POSIX has no call to set it.
    EXPECT_EQ(read.LastWrite, old.LastWrite);
    EXPECT_EQ(read.LastAccess, old.LastAccess);
}

TEST(FileSystem, MovesWithoutReplacingAndDeletes) {
    CTempFolder folder;
    WriteWholeFile(folder / "one", "1");
    WriteWholeFile(folder / "two", "2");
    // The refused move must leave both files whole: "two" is read back here, and "one" must still
    // exist for the next move to succeed.
    EXPECT_NE(Fs().Move(folder / "one", folder / "two"), 0);
    EXPECT_EQ(ReadWholeFile(folder / "two"), "2");
    EXPECT_EQ(Fs().Move(folder / "one", folder / "three"), 0);
    EXPECT_FALSE(Fs().FileExists(folder / "one"));
    EXPECT_EQ(ReadWholeFile(folder / "three"), "1");
    EXPECT_EQ(Fs().Delete(folder / "three"), 0);
    EXPECT_FALSE(Fs().FileExists(folder / "three"));
    // Deleting a name that is gone is an error, not a silent success.
    EXPECT_NE(Fs().Delete(folder / "three"), 0);
}

TEST(FileSystem, CreatesFoldersWithParentsAndListsThem) {
    CTempFolder folder;
    const std::string deep = folder.Path() + "a" + kSeparator + "b" + kSeparator + "c";
    // None of the three levels exists yet, so one call has to make "a", then "a/b", then "a/b/c".
    EXPECT_EQ(Fs().CreateFolders(deep), 0);
    EXPECT_EQ(Fs().CreateFolders(deep), 0);  // already there
    EXPECT_TRUE(Fs().FolderExists(deep));
    // FileExists is about files only: a folder of that name doesn't count.
    EXPECT_FALSE(Fs().FileExists(deep));
    WriteWholeFile(folder / "x.kve", "12345");

    std::unique_ptr<CFolderListing> listing;
    ASSERT_EQ(Fs().OpenListing(folder.Path(), listing), 0);
    std::set<std::string> names;
    TFolderEntry entry;
    SystemCode error = 0;
    // Next returns false both at the end and on a failure. Only `error` tells them apart, which is
    // why it is tested after the loop.
    while (listing->Next(entry, error)) {
        names.insert(entry.Name);
        if (entry.Name == "x.kve") {
            EXPECT_FALSE(entry.IsFolder);
            EXPECT_EQ(entry.Size, 5u);
        }
        if (entry.Name == "a") {
            EXPECT_TRUE(entry.IsFolder);
        }
    }
    EXPECT_EQ(error, 0);
    // Just the two expected names are looked up, so the test doesn't depend on what else a listing
    // may report.
    EXPECT_EQ(names.count("x.kve"), 1u);
    EXPECT_EQ(names.count("a"), 1u);

    std::unique_ptr<CFolderListing> missing;
    EXPECT_NE(Fs().OpenListing(folder / "nowhere", missing), 0);
}

// A listing tells the identity of the folder it lists and, where the system
// gives it with the entry (POSIX), of each entry: what a walk compares later.
TEST(FileSystem, ListingsTellTheIdentityOfTheFolderAndItsEntries) {
    CTempFolder folder;
    WriteWholeFile(folder / "x.kve", "12345");
    std::unique_ptr<CFolderListing> listing;
    ASSERT_EQ(Fs().OpenListing(folder.Path(), listing), 0);
    // One identity comes from the open listing and one from the path. They must agree, or a walk
    // could not tell that the folder it lists is the one it was given.
    TFileIdentity listed, named;
    ASSERT_EQ(listing->FolderIdentity(listed), 0);
    ASSERT_EQ(Fs().GetIdentity(folder.Path(), named), 0);
    EXPECT_EQ(listed, named);
    TFileIdentity file;
    ASSERT_EQ(Fs().GetIdentity(folder / "x.kve", file), 0);
    TFolderEntry entry;
    SystemCode error = 0;
    // Without this flag the test would pass when the entry never turned up, as the comparison sits
    // inside the loop.
    bool seen = false;
    while (listing->Next(entry, error)) {
        if (entry.Name != "x.kve") continue;
        seen = true;
        // An entry may come without an identity. That is accepted, but one that is given has to be
        // right.
        if (entry.Identity.IsKnown()) {
            EXPECT_EQ(entry.Identity, file);
        }
    }
    EXPECT_TRUE(seen);
}

// DeleteIdentified removes a name only while it holds the file asked for.
TEST(FileSystem, DeleteIdentifiedRemovesOnlyTheFileItWasGiven) {
    struct Case {
        const char* what;
        bool sameFile;  // the identity given is the file's at the name
        bool link;      // the name is a link to the file given
    };
    std::vector<Case> cases = {{"the same file", true, false}, {"another file", false, false}};
#ifndef _WIN32
    // Left to POSIX, since creating a symbolic link on Windows can need a special privilege.
    cases.push_back({"a link to the file", false, true});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTempFolder folder;
        WriteWholeFile(folder / "target", "target");
        WriteWholeFile(folder / "other", "other");
        if (c.link) {
            std::filesystem::create_symlink(folder / "target", folder / "name");
        } else {
            WriteWholeFile(folder / "name", "name");
        }
        TFileIdentity given;
        // Picks whose identity is passed: the file at "name", the link's target, or an unrelated
        // file. In the link case an implementation that followed the link would find a match and
        // wrongly remove the name.
        ASSERT_EQ(Fs().GetIdentity(folder / (c.sameFile ? "name" : c.link ? "target" : "other"), given), 0);
        // Starts as the opposite of the expected answer, so a call that never sets it fails the
        // test.
        bool matched = !c.sameFile;
        // A mismatch is an answer and not an error: the code is 0 and `matched` says that nothing
        // was removed.
        ASSERT_EQ(Fs().DeleteIdentified(folder / "name", given, matched), 0);
        EXPECT_EQ(matched, c.sameFile);
        // symlink_status looks at the name itself. A plain exists() would follow the link and
        // report on its target.
        EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(folder / "name")), !c.sameFile);
        EXPECT_EQ(ReadWholeFile(folder / "target"), "target");
        EXPECT_EQ(ReadWholeFile(folder / "other"), "other");
    }
    CTempFolder folder;
    bool matched = true;
    // With no file at the name, the identity values don't matter. The call fails and must still
    // turn `matched` from true to false.
    EXPECT_NE(Fs().DeleteIdentified(folder / "missing", TFileIdentity{1, 1}, matched), 0);
    EXPECT_FALSE(matched);
}

// The code of an exclusive create over an existing name (a file, or on POSIX
// a dangling link) is the one IsAlreadyExists knows.
TEST(FileSystem, AnExclusiveCreateOverATakenNameSaysAlreadyExists) {
    CTempFolder folder;
    WriteWholeFile(folder / "taken", "x");
    std::vector<std::string> names = {"taken"};
#ifndef _WIN32
    // The link's target doesn't exist, so a create that followed the link would succeed and make
    // "nowhere" instead of reporting the name as taken.
    std::filesystem::create_symlink(folder / "nowhere", folder / "dangling");
    names.push_back("dangling");
#endif
    for (const std::string& name : names) {
        std::unique_ptr<CFile> file;
        const SystemCode code = Fs().CreateNew(folder / name, file);
        EXPECT_TRUE(IsAlreadyExists(code)) << name << " " << code;
        EXPECT_FALSE(IsNotFound(code));
    }
}

TEST(FileSystem, FullCanonicalAndRelativePaths) {
    CTempFolder folder;
    const std::string s(1, kSeparator);
    std::filesystem::create_directory(folder / "a");  // a ".." is resolved where the system finds it
    std::string full;
    // Only "a" has to exist: the ".." goes back from it to the temporary folder, while the last
    // component "b" may be missing.
    ASSERT_EQ(Fs().FullPath(folder.Path() + "a" + s + ".." + s + "b", full), 0);
    EXPECT_EQ(full, folder.Path() + "b");
    // CanonicalPath works on the text alone, as neither "x" nor "y" exists: "x/./y/../z/" loses
    // the "." and the "y/.." pair and becomes "x/z/", keeping its last separator.
    EXPECT_EQ(Fs().CanonicalPath(folder.Path() + "x" + s + "." + s + "y" + s + ".." + s + "z" + s),
              folder.Path() + "x" + s + "z" + s);
    EXPECT_EQ(Fs().CanonicalPath(""), "");

    std::string relative;
    // None of these folders is created, so the answer comes from the names. The result begins with
    // "." and the separator, not with the bare "B".
    ASSERT_TRUE(Fs().RelativePath(folder.Path() + "A", true, folder.Path() + "A" + s + "B" + s + "sub", true, relative));
    EXPECT_EQ(relative, "." + s + "B" + s + "sub");
}

TEST(FileSystem, FlushCloseAndIdentity) {
    CTempFolder folder;
    std::unique_ptr<CFile> file;
    ASSERT_EQ(Fs().CreateNew(folder / "f", file), 0);
    ASSERT_EQ(file->Write("data", 4), 0);
    EXPECT_EQ(file->Flush(), 0);
    // Taken through the open handle, then compared below with what the path gives after closing:
    // both ways must name the same file.
    TFileIdentity open;
    EXPECT_EQ(file->Identity(open), 0);
    EXPECT_EQ(file->Close(), 0);
    EXPECT_NE(file->Close(), 0);  // closed once only
    EXPECT_EQ(Fs().FlushFolder(folder.Path()), 0);

    // The same four bytes as in "f", so an identity derived from size or content would wrongly
    // make the two files equal.
    WriteWholeFile(folder / "g", "data");
    TFileIdentity same, other, again;
    ASSERT_EQ(Fs().GetIdentity(folder / "f", same), 0);
    ASSERT_EQ(Fs().GetIdentity(folder / "g", other), 0);
    EXPECT_EQ(same, open);
    EXPECT_FALSE(same == other);  // equal text is not needed, and equal bytes are not enough
    const std::string s(1, kSeparator);
    // The extra "." makes this a different text for the same file, and the identity must not
    // change with the spelling.
    ASSERT_EQ(Fs().GetIdentity(folder.Path() + "." + s + "f", again), 0);
    EXPECT_EQ(again, same);
    EXPECT_NE(Fs().GetIdentity(folder / "missing", again), 0);
}

#ifndef _WIN32
// The process's file-creation mask, cleared for one test and restored after.
struct CNoUmask {
    // umask() sets the new mask and returns the old one in a single call, so clearing it also
    // saves what has to be restored.
    mode_t saved = ::umask(0);
    // Restoring in the destructor also covers an ASSERT that leaves the test early; otherwise
    // later tests would run with no mask.
    ~CNoUmask() { ::umask(saved); }
};

// The permission, set-id and sticky bits of the name itself. lstat doesn't follow a link, and
// 07777 drops the file type bits. On a failure the zeroed struct gives mode 0 after the failure is
// recorded.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST(FileSystemPosix, NewFilesAreOwnerOnlyAndTakeOnlyReadWriteBits) {
    // With a mask of 0 nothing else narrows a new file, so the 0600 seen below must come from the
    // create call.
    CNoUmask open;  // even with nothing masked
    CTempFolder folder;
    std::unique_ptr<CFile> file, below;
    ASSERT_EQ(Fs().CreateNew(folder / "new", file), 0);
    EXPECT_EQ(ModeOf(folder / "new"), 0600u);
    ASSERT_EQ(Fs().CreateNewBelow(folder.Path(), folder / "below", below), 0);
    EXPECT_EQ(ModeOf(folder / "below"), 0600u);
    TPermissions own;
    ASSERT_EQ(file->GetPermissions(own), 0);
    // Of 04755, only read and write bits pass: 0755 & 0666 = 0644, and the set-user-ID bit 04000
    // goes too. The group is the file's own, so it plays no part in the result.
    EXPECT_EQ(file->SetPermissions(TPermissions{04755, own.Group}), 0);
    EXPECT_EQ(ModeOf(folder / "new"), 0644u);  // no execute or set-id bit
    TPermissions now;
    EXPECT_EQ(file->GetPermissions(now), 0);
    EXPECT_EQ(now.Bits, 0644u);
    EXPECT_EQ(now.Group, own.Group);
}

TEST(FileSystemPosix, NoAttributeChangeThroughALink) {
    CTempFolder folder;
    WriteWholeFile(folder / "outside", "private");
    ::chmod((folder / "outside").c_str(), 0400);
    ASSERT_EQ(::symlink((folder / "outside").c_str(), (folder / "link").c_str()), 0);
    // ELOOP is the refusal to follow a link. Had the link been followed, the target would have
    // become writable, which the mode check after it would show.
    EXPECT_EQ(Fs().SetAttributes(folder / "link", kAttributeNormal), ELOOP);
    EXPECT_EQ(ModeOf(folder / "outside"), 0400u);
    // The same request made directly on the file works and adds just the owner's write bit, 0400
    // to 0600; group and others gain nothing.
    EXPECT_EQ(Fs().SetAttributes(folder / "outside", kAttributeNormal), 0);
    EXPECT_EQ(ModeOf(folder / "outside"), 0600u);
}

TEST(FileSystemPosix, NothingIsCreatedThroughALinkBelowTheBase) {
    CTempFolder folder;
    ::mkdir((folder / "base").c_str(), 0755);
    ::mkdir((folder / "elsewhere").c_str(), 0755);
    // Two links with different roles: "base/sub" lies below the base and must stop a call, while
    // "named" is itself used as the base and may be followed.
    ASSERT_EQ(::symlink((folder / "elsewhere").c_str(), (folder / "base/sub").c_str()), 0);
    ASSERT_EQ(::symlink((folder / "base").c_str(), (folder / "named").c_str()), 0);
    std::unique_ptr<CFile> file;
    // The error code alone is not enough: the checks on "elsewhere" below show that nothing was
    // made there before the call gave up.
    EXPECT_NE(Fs().CreateNewBelow(folder / "base", folder / "base/sub/out.txt", file), 0);
    EXPECT_NE(Fs().CreateFoldersBelow(folder / "base", folder / "base/sub/deeper", ""), 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "elsewhere/out.txt"));
    EXPECT_FALSE(std::filesystem::exists(folder / "elsewhere/deeper"));
    // The base itself is reached as named, a link included.
    EXPECT_EQ(Fs().CreateFoldersBelow(folder / "named", folder / "named/a/b", ""), 0);
    EXPECT_EQ(Fs().CreateNewBelow(folder / "named", folder / "named/a/b/out.txt", file), 0);
    EXPECT_TRUE(std::filesystem::exists(folder / "base/a/b/out.txt"));
    EXPECT_EQ(Fs().CreateNewBelow(folder / "named", folder / "elsewhere/x", file), EINVAL);  // not below the base
    // A link as the final name is not followed either.
    ASSERT_EQ(::symlink((folder / "elsewhere/target").c_str(), (folder / "base/dangling").c_str()), 0);
    // The link leads to a missing file, so following it would create "target" in the other folder.
    // The name counts as taken instead.
    EXPECT_EQ(Fs().CreateNew(folder / "base/dangling", file), EEXIST);
    EXPECT_FALSE(std::filesystem::exists(folder / "elsewhere/target"));
}

// Once opened, an output folder is the folder itself, not its path: with
// the path moved away and a link to another folder in its place, every
// call still acts in the folder opened, and the other folder is untouched.
TEST(FileSystemPosix, AnOutputFolderActsInTheFolderOpenedWhateverItsPathLeadsToLater) {
    namespace fs = std::filesystem;
    CTempFolder folder;
    fs::create_directories(folder / "base/out");
    fs::create_directories(folder / "elsewhere");
    std::unique_ptr<COutputFolder> out;
    ASSERT_EQ(Fs().OpenFolderBelow(folder / "base", folder / "base/out/", out), 0);
    // The swap: the opened folder now lives at "base/opened", and its old path leads to
    // "elsewhere". A call that went back to the path would act in the wrong folder.
    fs::rename(folder / "base/out", folder / "base/opened");
    fs::create_directory_symlink(folder / "elsewhere", folder / "base/out");
    // The other folder holds the same names the calls below use, so a misdirected create, move or
    // delete would collide with a file or change its known content.
    for (const char* name : {"t1", "t2", "t3", "gone", "x.txt", "y.txt", "theirs"})
        WriteWholeFile(folder / "elsewhere/" + name, std::string("elsewhere's ") + name);
    // Kept because SetAttributes on "x.txt" would change only the mode if it went astray, which
    // comparing contents can't show.
    const mode_t theirMode = ModeOf(folder / "elsewhere/x.txt");
    // An ASSERT in here leaves only the lambda, not the test. The file is closed before its name
    // is moved or deleted.
    const auto create = [&](const char* name, const char* content) {
        std::unique_ptr<CFile> file;
        ASSERT_EQ(out->CreateNew(name, file), 0) << name;
        ASSERT_EQ(file->Write(content, static_cast<std::uint32_t>(std::string(content).size())), 0);
        ASSERT_EQ(file->Close(), 0);
    };
    create("t1", "one");
    create("t2", "two");
    create("t3", "three");
    create("gone", "removed");
    WriteWholeFile(folder / "base/opened/y.txt", "previous y");
    EXPECT_EQ(out->Move("t1", "x.txt"), 0);
    EXPECT_EQ(out->Move("t2", "y.txt"), EEXIST);   // never replaces
    // Replace differs from Move only over a taken name: after Move has refused, "t2" must still be
    // there to take the place of the previous "y.txt".
    EXPECT_EQ(out->Replace("t2", "y.txt"), 0);
    EXPECT_EQ(out->Delete("gone"), 0);
    EXPECT_EQ(out->SetAttributes("x.txt", kAttributeReadOnly), 0);
    EXPECT_EQ(out->Flush(), 0);
    TFileIdentity viaFolder, direct;
    ASSERT_EQ(out->GetIdentity("x.txt", viaFolder), 0);
    ASSERT_EQ(Fs().GetIdentity(folder / "base/opened/x.txt", direct), 0);
    EXPECT_EQ(viaFolder, direct);
    std::uint32_t attributes = 0;
    EXPECT_EQ(out->GetAttributes("x.txt", attributes), 0);
    EXPECT_NE(attributes & kAttributeReadOnly, 0u);
    EXPECT_NE(out->GetAttributes("missing", attributes), 0);
    // A name never reaches another folder.
    std::unique_ptr<CFile> file;
    // A name with a separator is refused as invalid before it can lead out of the folder, for
    // creating and deleting alike.
    EXPECT_EQ(out->CreateNew("../escape", file), EINVAL);
    EXPECT_EQ(out->Delete("../elsewhere/theirs"), EINVAL);
    std::map<std::string, std::string> opened, other;
    for (const auto& entry : fs::directory_iterator(folder / "base/opened"))
        opened[entry.path().filename().string()] = ReadWholeFile(entry.path().string());
    for (const auto& entry : fs::directory_iterator(folder / "elsewhere"))
        other[entry.path().filename().string()] = ReadWholeFile(entry.path().string());
    // What is left after the calls: "t1" became "x.txt", "t2" replaced "y.txt", "gone" was deleted
    // and "t3" was never moved. Comparing whole maps also catches stray files.
    EXPECT_EQ(opened, (std::map<std::string, std::string>{{"t3", "three"}, {"x.txt", "one"}, {"y.txt", "two"}}));
    // The seven files written above: a smaller count would mean one was removed, a larger one that
    // something was created here.
    EXPECT_EQ(other.size(), 7u);
    for (const auto& [name, content] : other) EXPECT_EQ(content, "elsewhere's " + name);
    EXPECT_EQ(ModeOf(folder / "elsewhere/x.txt"), theirMode);
    // Opened now, the link below the base is refused; named as the base, it is followed.
    EXPECT_NE(Fs().OpenFolderBelow(folder / "base", folder / "base/out/", out), 0);
    // From here on `out` is "elsewhere", reached through the link, so the calls below act there
    // and no longer in "base/opened".
    EXPECT_EQ(Fs().OpenFolderBelow(folder / "base/out", folder / "base/out", out), 0);
    // A link as the new name is replaced, never followed; Move does not take its name.
    ASSERT_EQ(::symlink((folder / "base/opened/t3").c_str(), (folder / "elsewhere/link").c_str()), 0);
    create("t4", "four");
    EXPECT_EQ(out->Move("t4", "link"), EEXIST);
    EXPECT_EQ(out->Replace("t4", "link"), 0);
    // Had Replace written through the link, "t3" in the other folder would now hold "four".
    EXPECT_EQ(ReadWholeFile(folder / "base/opened/t3"), "three");
    EXPECT_FALSE(fs::is_symlink(folder / "elsewhere/link"));
}

// A link's own identity is not its target's.
TEST(FileSystemPosix, ALinksOwnIdentityIsNotItsTargets) {
    CTempFolder folder;
    WriteWholeFile(folder / "target", "x");
    ASSERT_EQ(::symlink((folder / "target").c_str(), (folder / "link").c_str()), 0);
    TFileIdentity target, followed, itself;
    ASSERT_EQ(Fs().GetIdentity(folder / "target", target), 0);
    // GetIdentity follows the link and GetLinkIdentity doesn't, so only the second can tell a link
    // from the file it leads to.
    ASSERT_EQ(Fs().GetIdentity(folder / "link", followed), 0);
    ASSERT_EQ(Fs().GetLinkIdentity(folder / "link", itself), 0);
    EXPECT_EQ(followed, target);
    EXPECT_NE(itself, target);
    // For a name that is no link, the two calls must agree.
    ASSERT_EQ(Fs().GetLinkIdentity(folder / "target", itself), 0);
    EXPECT_EQ(itself, target);
}

// A folder CreateFolders makes is never writable by group or others,
// whatever the umask lets through, and only the umask narrows it further.
TEST(FileSystemPosix, NewDestinationFoldersAreNeverWritableByOthers) {
    struct Case {
        mode_t umask;
        mode_t mode;
    };
    // Each expected mode is 0755 without the masked bits: 0755 & ~027 = 0750 and 0755 & ~077 =
    // 0700. With a mask of 000, the missing write bits for group and others can come only from
    // CreateFolders.
    for (const Case& c : {Case{000, 0755}, Case{022, 0755}, Case{027, 0750}, Case{077, 0700}}) {
        SCOPED_TRACE(c.umask);
        CTempFolder folder;
        // The mask is changed for the one call and restored before the code is asserted, because a
        // failing ASSERT would return with it still set.
        const mode_t saved = ::umask(c.umask);
        const SystemCode code = Fs().CreateFolders(folder / "a/b");
        ::umask(saved);
        ASSERT_EQ(code, 0);
        // The parent made on the way has to follow the same rule as the folder asked for.
        EXPECT_EQ(ModeOf(folder / "a"), c.mode);
        EXPECT_EQ(ModeOf(folder / "a/b"), c.mode);
    }
}

TEST(FileSystemPosix, ListingsShowLinksAndDevicesAndAFifoIsNeverOpened) {
    CTempFolder folder;
    WriteWholeFile(folder / "real.kve", "x");
    ::mkdir((folder / "dir").c_str(), 0755);
    ASSERT_EQ(::symlink((folder / "real.kve").c_str(), (folder / "file-link.kve").c_str()), 0);
    ASSERT_EQ(::symlink((folder / "dir").c_str(), (folder / "dir-link").c_str()), 0);
    // Opening a pipe for reading normally waits until something opens it for writing, and nothing
    // here ever does, so a blocking open would hang the test.
    ASSERT_EQ(::mkfifo((folder / "pipe.kve").c_str(), 0600), 0);
    std::unique_ptr<CFolderListing> listing;
    ASSERT_EQ(Fs().OpenListing(folder.Path(), listing), 0);
    std::map<std::string, TFolderEntry> entries;
    TFolderEntry entry;
    SystemCode error = 0;
    while (listing->Next(entry, error)) entries[entry.Name] = entry;
    EXPECT_FALSE(entries["real.kve"].IsLink);
    // The entry describes the link and not what it leads to, whether that is a file or a folder.
    EXPECT_TRUE(entries["file-link.kve"].IsLink);
    EXPECT_TRUE(entries["dir-link"].IsLink);
    EXPECT_FALSE(entries["dir"].IsLink);
    // A pipe is reported with the device attribute, so a walk can pass over it without opening it.
    EXPECT_NE(entries["pipe.kve"].Attributes & kAttributeDevice, 0u);
    EXPECT_EQ(entries["real.kve"].Attributes & kAttributeDevice, 0u);
    TFileAttributeData data;
    ASSERT_EQ(Fs().GetAttributesEx(folder / "pipe.kve", data), 0);
    EXPECT_NE(data.Attributes & kAttributeDevice, 0u);
    // Returns at once (no writer is waited for) and refuses the pipe.
    std::unique_ptr<CFile> file;
    EXPECT_EQ(Fs().OpenForReading(folder / "pipe.kve", TShareMode::ShareRead, file), EINVAL);
    EXPECT_EQ(file, nullptr);
}
#endif

}  // namespace
}  // namespace kv

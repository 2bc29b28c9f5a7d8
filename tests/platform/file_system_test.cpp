#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "platform/file_system.h"
#include "tests/support/temp_folder.h"

namespace kv {
namespace {

using test::CTempFolder;
using test::ReadWholeFile;
using test::WriteWholeFile;

#ifdef _WIN32
const char kSeparator = '\\';
#else
const char kSeparator = '/';
#endif

CFileSystem& Fs() { return SystemFileSystem(); }

TEST(FileSystem, CreatesNewFilesOnlyAndReadsWritesSeeksAndSizes) {
    CTempFolder folder;
    const std::string path = folder / "data.bin";
    {
        std::unique_ptr<CFile> file;
        ASSERT_EQ(Fs().CreateNew(path, file), 0);
        EXPECT_EQ(file->Write("hello world", 11), 0);
        std::unique_ptr<CFile> second;
        EXPECT_NE(Fs().CreateNew(path, second), 0);  // exists now
        EXPECT_EQ(second, nullptr);
    }
    std::unique_ptr<CFile> file;
    ASSERT_EQ(Fs().OpenForReading(path, TShareMode::ShareRead, file), 0);
    std::int64_t size = 0;
    EXPECT_EQ(file->Size(size), 0);
    EXPECT_EQ(size, 11);
    EXPECT_EQ(file->Seek(6), 0);
    char buffer[32] = {};
    std::uint32_t done = 0;
    EXPECT_EQ(file->Read(buffer, sizeof buffer, done), 0);
    EXPECT_EQ(std::string(buffer, done), "world");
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
    EXPECT_EQ(attributes & (kAttributeReadOnly | kAttributeDirectory), 0u);

    EXPECT_EQ(Fs().SetAttributes(path, attributes | kAttributeReadOnly), 0);
    ASSERT_EQ(Fs().GetAttributes(path, attributes), 0);
    EXPECT_NE(attributes & kAttributeReadOnly, 0u);
    EXPECT_EQ(Fs().SetAttributes(path, attributes & ~kAttributeReadOnly), 0);
    ASSERT_EQ(Fs().GetAttributes(path, attributes), 0);
    EXPECT_EQ(attributes & kAttributeReadOnly, 0u);

    TFileAttributeData data;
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
    old.Creation = 130000000000000000ull;  // 2012
    old.LastAccess = 130000000010000000ull;
    old.LastWrite = 130000000020000000ull;
    {
        std::unique_ptr<CFile> a;
        ASSERT_EQ(Fs().CreateNew(folder / "b", a), 0);
        ASSERT_EQ(a->SetTimes(old), 0);
    }
    std::unique_ptr<CFile> b;
    ASSERT_EQ(Fs().OpenForReading(folder / "b", TShareMode::ShareRead, b), 0);
    TFileTimes read;
    ASSERT_EQ(b->GetTimes(read), 0);
    EXPECT_EQ(read.LastWrite, old.LastWrite);
    EXPECT_EQ(read.LastAccess, old.LastAccess);
}

TEST(FileSystem, MovesWithoutReplacingAndDeletes) {
    CTempFolder folder;
    WriteWholeFile(folder / "one", "1");
    WriteWholeFile(folder / "two", "2");
    EXPECT_NE(Fs().Move(folder / "one", folder / "two"), 0);
    EXPECT_EQ(ReadWholeFile(folder / "two"), "2");
    EXPECT_EQ(Fs().Move(folder / "one", folder / "three"), 0);
    EXPECT_FALSE(Fs().FileExists(folder / "one"));
    EXPECT_EQ(ReadWholeFile(folder / "three"), "1");
    EXPECT_EQ(Fs().Delete(folder / "three"), 0);
    EXPECT_FALSE(Fs().FileExists(folder / "three"));
    EXPECT_NE(Fs().Delete(folder / "three"), 0);
}

TEST(FileSystem, CreatesFoldersWithParentsAndListsThem) {
    CTempFolder folder;
    const std::string deep = folder.Path() + "a" + kSeparator + "b" + kSeparator + "c";
    EXPECT_EQ(Fs().CreateFolders(deep), 0);
    EXPECT_EQ(Fs().CreateFolders(deep), 0);  // already there
    EXPECT_TRUE(Fs().FolderExists(deep));
    EXPECT_FALSE(Fs().FileExists(deep));
    WriteWholeFile(folder / "x.kve", "12345");

    std::unique_ptr<CFolderListing> listing;
    ASSERT_EQ(Fs().OpenListing(folder.Path(), listing), 0);
    std::set<std::string> names;
    TFolderEntry entry;
    SystemCode error = 0;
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
    EXPECT_EQ(names.count("x.kve"), 1u);
    EXPECT_EQ(names.count("a"), 1u);

    std::unique_ptr<CFolderListing> missing;
    EXPECT_NE(Fs().OpenListing(folder / "nowhere", missing), 0);
}

TEST(FileSystem, FullCanonicalAndRelativePaths) {
    CTempFolder folder;
    const std::string s(1, kSeparator);
    std::string full;
    ASSERT_EQ(Fs().FullPath(folder.Path() + "a" + s + ".." + s + "b", full), 0);
    EXPECT_EQ(full, folder.Path() + "b");
    EXPECT_EQ(Fs().CanonicalPath(folder.Path() + "x" + s + "." + s + "y" + s + ".." + s + "z" + s),
              folder.Path() + "x" + s + "z" + s);
    EXPECT_EQ(Fs().CanonicalPath(""), "");

    std::string relative;
    ASSERT_TRUE(Fs().RelativePath(folder.Path() + "A", true, folder.Path() + "A" + s + "B" + s + "sub", true, relative));
    EXPECT_EQ(relative, "." + s + "B" + s + "sub");
}

}  // namespace
}  // namespace kv

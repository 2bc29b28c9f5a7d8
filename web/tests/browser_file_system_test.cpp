// The Worker's file system over a page double: inputs read in slices at
// their offsets, outputs streamed in order, and the renames, deletes and
// listings the engine relies on (a name taken is refused, a replaced or
// deleted output is dropped on the page's side).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "web/browser_file_system.h"

namespace kv::web {
namespace {

// Plays the Worker in memory: inputs are strings, each output collects its chunks in call order,
// and a drop is only recorded, so a test can still read the stream afterwards.
class CPageDouble : public CBrowserFiles {
public:
    std::map<int, std::string> Inputs;
    std::map<int, std::string> Outputs;
    std::map<int, bool> Dropped;
    int Next = 1;
    std::int64_t ReadInput(int input, std::uint64_t offset, void* buffer, std::uint32_t count) override {
        const std::string& data = Inputs.at(input);
        // An offset equal to the size is not an error: it falls through and gives 0 bytes, the end
        // of the input. Only an offset beyond the end gives -1.
        if (offset > data.size()) return -1;
        const std::size_t n = std::min<std::size_t>(count, data.size() - offset);
        data.copy(static_cast<char*>(buffer), n, offset);
        return static_cast<std::int64_t>(n);
    }
    int OpenOutput() override { return Next++; }
    bool WriteOutput(int output, const void* data, std::uint32_t count) override {
        Outputs[output].append(static_cast<const char*>(data), count);
        return true;
    }
    void DropOutput(int output) override { Dropped[output] = true; }
};

// Reads until a successful read delivers nothing, which is how the end of the file shows. The
// slice is capped at 64, the size of the buffer.
std::string ReadAll(CFile& file, std::uint32_t slice) {
    std::string all(64, '\0');
    std::string out;
    for (;;) {
        std::uint32_t done = 0;
        EXPECT_EQ(file.Read(all.data(), std::min<std::uint32_t>(slice, 64), done), 0);
        if (done == 0) return out;
        out.append(all.data(), done);
    }
}

TEST(BrowserFileSystem, ReadsInputsInSlicesFromWhereItSeeks) {
    CPageDouble page;
    page.Inputs[0] = "0123456789abcdefghij";
    CBrowserFileSystem files(page);
    files.AddInput("/in/1/a.kve", 0, page.Inputs[0].size(), 5);
    std::unique_ptr<CFile> file;
    ASSERT_EQ(files.OpenForReading("/in/1/a.kve", TShareMode::ShareRead, file), 0);
    // 20 bytes in slices of 3 make six full reads and a last one of 2, so a short read must not
    // lose or repeat bytes.
    EXPECT_EQ(ReadAll(*file, 3), page.Inputs[0]);
    // The file stands at its end after the first pass, so this seeks backwards. From 17 only 3 of
    // the 20 bytes are left, less than one slice of 7.
    ASSERT_EQ(file->Seek(17), 0);
    EXPECT_EQ(ReadAll(*file, 7), "hij");
    std::int64_t size = 0;
    EXPECT_EQ(file->Size(size), 0);
    EXPECT_EQ(size, 20);
    EXPECT_TRUE(files.FolderExists("/in/1"));
    // A trailing slash names the same folder.
    EXPECT_TRUE(files.FolderExists("/in/1/"));
    EXPECT_FALSE(files.FileExists("/in/1"));
    EXPECT_NE(files.OpenForReading("/in/1/b.kve", TShareMode::ShareRead, file), 0);
}

TEST(BrowserFileSystem, OutputsStreamToThePageAndKeepTheirStreamThroughARename) {
    CPageDouble page;
    CBrowserFileSystem files(page);
    std::unique_ptr<CFile> out;
    EXPECT_NE(files.CreateNew("/out/1/x.tmp", out), 0) << "no folder yet";
    ASSERT_EQ(files.CreateFolders("/out/1"), 0);
    ASSERT_EQ(files.CreateNewBelow("/out/1/", "/out/1/x.tmp", out), 0);
    std::unique_ptr<CFile> again;
    EXPECT_TRUE(IsAlreadyExists(files.CreateNew("/out/1/x.tmp", again)));
    ASSERT_EQ(out->Write("hello ", 6), 0);
    ASSERT_EQ(out->Write("world", 5), 0);
    ASSERT_EQ(out->Close(), 0);
    // The stream number is kept to show below that a rename changes the path only and the data
    // stays in the same stream.
    const int stream = files.OutputAt("/out/1/x.tmp");
    EXPECT_EQ(page.Outputs[stream], "hello world");
    EXPECT_EQ(files.SizeAt("/out/1/x.tmp"), 11u);

    ASSERT_EQ(files.Move("/out/1/x.tmp", "/out/1/x.txt"), 0);
    EXPECT_FALSE(files.FileExists("/out/1/x.tmp"));
    EXPECT_EQ(files.OutputAt("/out/1/x.txt"), stream);
    // Looking up a stream that was never dropped inserts false, so this holds without an earlier
    // entry.
    EXPECT_FALSE(page.Dropped[stream]);

    // Move refuses a taken name; Replace drops the stream it replaces.
    std::unique_ptr<CFile> other;
    ASSERT_EQ(files.CreateNew("/out/1/y.tmp", other), 0);
    const int replacing = files.OutputAt("/out/1/y.tmp");
    // The refused Move must leave both files in place, because the Replace that follows uses the
    // same two paths.
    EXPECT_TRUE(IsAlreadyExists(files.Move("/out/1/y.tmp", "/out/1/x.txt")));
    ASSERT_EQ(files.Replace("/out/1/y.tmp", "/out/1/x.txt"), 0);
    EXPECT_TRUE(page.Dropped[stream]);
    EXPECT_EQ(files.OutputAt("/out/1/x.txt"), replacing);
    ASSERT_EQ(files.Delete("/out/1/x.txt"), 0);
    EXPECT_TRUE(page.Dropped[replacing]);
    // The first Delete removed the path as well as dropping the stream, so a second one reports
    // not found.
    EXPECT_TRUE(IsNotFound(files.Delete("/out/1/x.txt")));
}

TEST(BrowserFileSystem, ListsFoldersAndFilesOnceWithStableIdentities) {
    CPageDouble page;
    CBrowserFileSystem files(page);
    files.AddInput("/in/1/top.kve", 0, 10, 0);
    // The folder "sub" is never created by a call of its own; it exists because this path runs
    // through it.
    files.AddInput("/in/1/sub/deep.kve", 1, 20, 0);
    std::unique_ptr<CFolderListing> listing;
    ASSERT_EQ(files.OpenListing("/in/1", listing), 0);
    std::map<std::string, TFolderEntry> seen;
    TFolderEntry entry;
    SystemCode error = 0;
    while (listing->Next(entry, error)) seen[entry.Name] = entry;
    // Next returning false ends the loop, and the error code tells a finished listing from a
    // failed one.
    EXPECT_EQ(error, 0);
    // Only direct children are listed: "sub" and "top.kve", but not "deep.kve" inside the
    // subfolder.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen["sub"].IsFolder);
    EXPECT_EQ(seen["top.kve"].Size, 10u);
    TFileIdentity identity;
    ASSERT_EQ(files.GetIdentity("/in/1/sub", identity), 0);
    EXPECT_EQ(identity, seen["sub"].Identity);
    // Starts as true so that the check below proves the call itself set it to false. A mismatch is
    // no error: the code is 0 and the file stays.
    bool matched = true;
    EXPECT_EQ(files.DeleteIdentified("/in/1/top.kve", seen["sub"].Identity, matched), 0);
    EXPECT_FALSE(matched);
    EXPECT_TRUE(files.FileExists("/in/1/top.kve"));
}

}  // namespace
}  // namespace kv::web

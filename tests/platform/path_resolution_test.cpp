// Full paths as the system reaches them: a named path never comes back as
// another folder than the one the system would open.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/errors.h"
#include "platform/file_system.h"
#include "platform/path_service.h"
#include "platform/system_error.h"
#include "tests/support/temp_folder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <climits>
#endif

namespace kv {
namespace {

namespace fs = std::filesystem;
using test::CTempFolder;
using test::WriteWholeFile;

CFileSystem& Fs() { return SystemFileSystem(); }

#ifndef _WIN32
// Taking ".." as text would drop the name before it, whatever that name is. The file system goes
// to the parent of the folder really reached, and fails where the name leads nowhere.
TEST(PathResolution, DotDotIsResolvedByTheFileSystemNeverAsText) {
    CTempFolder temp;
    fs::create_directories(temp / "real/deep");
    fs::create_directory_symlink(temp / "real/deep", temp / "link");
    fs::create_directory_symlink(temp / "nowhere", temp / "dangling");
    WriteWholeFile(temp / "file.txt", "x");
    // The temporary folder may itself be reached through a link, while FullPath returns resolved
    // folders, so the expected paths start from its canonical form.
    const std::string base = fs::canonical(temp.Path()).string() + "/";
    // Each "/." stays in the same existing folder, so the path is valid in all but length.
    // PATH_MAX counts the closing null, so a path of that many characters is already too long.
    std::string tooLong = base + "real";
    while (tooLong.size() < PATH_MAX) tooLong += "/.";
    struct Case {
        std::string path;  // below the temporary folder, or absolute
        SystemCode code;
        std::string full;  // when the code is 0
    };
    // "link/.." shows the difference: as text it would be the temporary folder, but the link leads
    // to "real/deep", whose parent is "real". A final "." counts as a step into the folder, so
    // "link/./" gives "real/deep/" while "link/" keeps the link's name.
    const Case cases[] = {
        {"missing/..", ENOENT, ""},
        {"missing/../..", ENOENT, ""},
        {"missing/../file.txt", ENOENT, ""},
        {"dangling/..", ENOENT, ""},
        {"file.txt/..", ENOTDIR, ""},
        {std::string(300, 'x') + "/..", ENAMETOOLONG, ""},
        {tooLong, ENAMETOOLONG, ""},
        {"link/..", 0, base + "real"},
        {"link/../deep/.", 0, base + "real/deep"},
        {"link/./", 0, base + "real/deep/"},
        {"real/./deep/../deep", 0, base + "real/deep"},
        // The last component stays as named (the caller tests that it exists).
        {"link", 0, base + "link"},
        {"link/", 0, base + "link/"},
        {"missing", 0, base + "missing"},
        {"/", 0, "/"},
    };
    for (const Case& c : cases) {
        const std::string path = c.path[0] == '/' ? c.path : temp / c.path;
        // Cut to 80 characters, so that the very long path doesn't flood a failure message.
        SCOPED_TRACE(path.substr(0, 80));
        std::string full;
        EXPECT_EQ(Fs().FullPath(path, full), c.code);
        if (c.code == 0) {
            EXPECT_EQ(full, c.full);
        }
    }
}

TEST(PathResolution, RelativePathsAreResolvedFromTheCurrentFolder) {
    CTempFolder temp;
    fs::create_directories(temp / "real/deep");
    fs::create_directory_symlink(temp / "real/deep", temp / "link");
    const std::string base = fs::canonical(temp.Path()).string() + "/";
    // The current folder belongs to the whole process. The three calls store their results, and it
    // is restored before anything is checked, so no later code runs from inside the temporary
    // folder.
    const fs::path before = fs::current_path();
    fs::current_path(temp / "link");
    std::string up, missing, name;
    const SystemCode upCode = Fs().FullPath("..", up);
    const SystemCode missingCode = Fs().FullPath("missing/../..", missing);
    const SystemCode nameCode = Fs().FullPath("x.kve", name);
    fs::current_path(before);
    EXPECT_EQ(upCode, 0);
    // The process entered through "link" but stands in "real/deep", so its parent is "real" and
    // not the temporary folder that holds the link.
    EXPECT_EQ(up, base + "real");
    EXPECT_EQ(missingCode, ENOENT);
    EXPECT_EQ(nameCode, 0);
    EXPECT_EQ(name, base + "real/deep/x.kve");
}

TEST(PathResolution, ExpandPathRaisesForWhatCannotBeResolved) {
    CTempFolder temp;
    try {
        ExpandPath(Fs(), temp / "missing/..");
        ADD_FAILURE() << "expanded";
    } catch (const CWin32Error& error) {
        // On POSIX the Win32Code field carries the errno value that FullPath returned.
        EXPECT_EQ(error.Win32Code, ENOENT);
    }
    try {
        // Here the length of the result is the trouble: 10301 characters in one last component,
        // which has to end in the buffer's own error and not in a system code.
        ExpandPath(Fs(), "/" + std::string(10300, 'a'));
        ADD_FAILURE() << "expanded";
    } catch (const CWin32Error& error) {
        ADD_FAILURE() << "a system error instead of the buffer's: " << error.Win32Code;
    } catch (const CRuntimeError& error) {
        EXPECT_EQ(error.Message(), "Buffer too small: ExpandPath");
    }
}
#else
// A drive-relative path ("Q:name") is completed from that drive's current
// folder, which the process keeps in its "=Q:" environment variable: a short
// path can so have a full form longer than any buffer.
TEST(PathResolution, AShortPathWhoseFullFormIsTooLongRaisesBufferTooSmall) {
    const std::string folder = "Q:\\" + std::string(10300, 'a');
    ASSERT_TRUE(SetEnvironmentVariableA("=Q:", folder.c_str()));
    // The full form is 10303 characters of folder plus 6 for "\x.kve", 10309 in all, so 20000
    // leaves room for it.
    std::wstring wide(20000, L'\0');
    const DWORD wideLength = GetFullPathNameW(L"Q:x.kve", static_cast<DWORD>(wide.size()), wide.data(), nullptr);
    char narrow[MAX_PATH + 1];
    const DWORD narrowLength = GetFullPathNameA("Q:x.kve", sizeof narrow, narrow, nullptr);
    // The case can be tested only if the drive's folder was really used, giving more than 10240
    // characters, and if the ANSI call reports a length instead of failing with 0.
    if (wideLength <= 10240 || narrowLength == 0) {
        // GTEST_SKIP returns from the test, so the variable has to be removed first, or it would
        // stay set for the rest of the process.
        SetEnvironmentVariableA("=Q:", nullptr);
        GTEST_SKIP() << "this system's ANSI full-path service does not report lengths above MAX_PATH (wide: "
                     << wideLength << ", ANSI: " << narrowLength << ")";
    }
    try {
        ExpandPath(Fs(), "Q:x.kve");
        ADD_FAILURE() << "expanded";
    } catch (const CWin32Error& error) {
        ADD_FAILURE() << "a system error instead of the buffer's: " << error.Win32Code;
    } catch (const CRuntimeError& error) {
        EXPECT_EQ(error.Message(), "Buffer too small: ExpandPath");
    }
    SetEnvironmentVariableA("=Q:", nullptr);
}
#endif

}  // namespace
}  // namespace kv

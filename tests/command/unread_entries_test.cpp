// A walk whose listing cannot read an entry's details (on POSIX: its path is
// too long for the system, or the folder is not searchable) tells the user
// about each entry that could hold encrypted files and names it among the
// paths it could not read, instead of passing it over in silence.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "engine/process_command.h"
#include "platform/forwarding_file_system.h"
#include "platform/path_strings.h"
#include "tests/support/container_encoder.h"
#include "tests/support/manual_clock.h"
#include "tests/support/scripted_user.h"
#include "tests/support/temp_folder.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

constexpr SystemCode kNotFound = 2;  // ENOENT and ERROR_FILE_NOT_FOUND alike
constexpr SystemCode kTooLong = 36;

std::string NameOf(const std::string& path) { return ExtractNamePart(ExcludeTrailingSeparators(path)); }

// Lists as the real file system does, but without the details of the entries
// named in `Blind`; a query of such an entry's path fails with its code.
class CBlindListing : public CFolderListing {
public:
    CBlindListing(std::unique_ptr<CFolderListing> inner, const std::map<std::string, SystemCode>& blind)
        : inner_(std::move(inner)), blind_(blind) {}
    bool Next(TFolderEntry& entry, SystemCode& error) override {
        if (!inner_->Next(entry, error)) return false;
        if (blind_.count(entry.Name) != 0) {
            const std::string name = entry.Name;
            entry = TFolderEntry{};
            entry.Name = name;
        }
        return true;
    }
    SystemCode FolderIdentity(TFileIdentity& identity) override { return inner_->FolderIdentity(identity); }

private:
    std::unique_ptr<CFolderListing> inner_;
    const std::map<std::string, SystemCode>& blind_;
};

class CBlindFileSystem : public CForwardingFileSystem {
public:
    using CForwardingFileSystem::CForwardingFileSystem;
    std::map<std::string, SystemCode> Blind;

    SystemCode OpenListing(const std::string& folder, std::unique_ptr<CFolderListing>& listing) override {
        std::unique_ptr<CFolderListing> inner;
        if (const SystemCode code = CForwardingFileSystem::OpenListing(folder, inner)) return code;
        listing = std::make_unique<CBlindListing>(std::move(inner), Blind);
        return 0;
    }
    SystemCode GetAttributesEx(const std::string& path, TFileAttributeData& data) override {
        if (const auto blind = Blind.find(NameOf(path)); blind != Blind.end()) return blind->second;
        return CForwardingFileSystem::GetAttributesEx(path, data);
    }
};

// The enumeration of one walked folder; one question is answered Skip.
struct CWalk {
    test::CScriptedUser user;
    test::CManualClock clock;
    TOptions options;
    TSessionCommand command;
    std::unique_ptr<TProcessCommand> session;

    CWalk(const std::string& root, bool recurse, CFileSystem& files) {
        user.OsErrorAnswers.push_back(TOsErrorAnswer::Skip);
        options.IncludeSubfolders = recurse;
        command.Operation = kOperationDecrypt;
        command.SourceDisposal = kSourceKeep;
        command.Items.push_back(TCommandItem{root, true, {}});
        session = std::make_unique<TProcessCommand>(command, options, TSessionServices{user, files, clock});
        session->EnumerateItems();
    }
};

TEST(UnreadEntries, EachEntryThatCouldHoldEncryptedFilesIsReportedUnlessItIsGone) {
    struct Case {
        const char* name;     // below the walked folder
        bool folder;
        SystemCode code;      // of the path query
        bool reported;
    };
    const Case cases[] = {
        {"deep", true, kTooLong, true},
        {"x.kve", false, kTooLong, true},
        {"notes.txt", false, kTooLong, true},  // may be a folder: the listing could not tell
        {".hidden", true, kTooLong, false},    // never walked anyway
        {"gone.kve", false, kNotFound, false},
    };
    for (const bool recurse : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (recurse ? " walking subfolders" : " this folder only"));
            test::CTempFolder temp;
            const std::string root = temp / "walked";
            fs::create_directories(root);
            test::TContainerPlan plan;
            plan.Content = "content";
            test::WriteWholeFile(root + kPathSeparator + "ok.kve", test::EncodeContainer(plan));
            if (c.folder)
                fs::create_directories(root + kPathSeparator + c.name);
            else
                test::WriteWholeFile(root + kPathSeparator + c.name, "x");
            CBlindFileSystem files(SystemFileSystem());
            files.Blind[c.name] = c.code;
            const CWalk walk(root, recurse, files);

            const bool reported = c.reported && (recurse || HasExtension(c.name, ".kve"));
            const std::string path = IncludeTrailingSeparator(root) + c.name;
            const std::vector<std::string> asked = walk.user.Lines("os-error");
            if (reported) {
                EXPECT_EQ(asked, std::vector<std::string>{"os-error " + path + " " + std::to_string(c.code)});
                EXPECT_EQ(walk.session->UnreadPaths(), std::vector<std::string>{path});
            } else {
                EXPECT_TRUE(asked.empty());
                EXPECT_TRUE(walk.session->UnreadPaths().empty());
            }
            ASSERT_EQ(walk.session->EncryptedFiles().Count(), 1u);
            EXPECT_EQ(NameOf(walk.session->EncryptedFiles()[0].Path), "ok.kve");
        }
    }
}

TEST(UnreadEntries, AFolderThatCannotBeListedIsAmongThePathsNotRead) {
    test::CTempFolder temp;
    const std::string root = temp / "walked";
    fs::create_directories(root + kPathSeparator + "locked");
    struct CLockedFolder : CBlindFileSystem {
        using CBlindFileSystem::CBlindFileSystem;
        SystemCode OpenListing(const std::string& folder, std::unique_ptr<CFolderListing>& listing) override {
            if (NameOf(folder) == "locked") return 5;  // access denied (Windows' number)
            return CBlindFileSystem::OpenListing(folder, listing);
        }
    } locked(SystemFileSystem());
    const CWalk walk(root, true, locked);
    const std::string folder = IncludeTrailingSeparator(IncludeTrailingSeparator(root) + "locked");
    EXPECT_EQ(walk.user.Lines("os-error"), std::vector<std::string>{"os-error " + folder + " 5"});
    EXPECT_EQ(walk.session->UnreadPaths(), std::vector<std::string>{folder});
}

TEST(UnreadEntries, ANamedFileWhoseIdentityCannotBeReadIsAmongThePathsNotRead) {
    test::CTempFolder temp;
    const std::string file = temp / "named.kve";
    test::TContainerPlan plan;
    plan.Content = "content";
    test::WriteWholeFile(file, test::EncodeContainer(plan));
    struct CNoIdentity : CBlindFileSystem {
        using CBlindFileSystem::CBlindFileSystem;
        SystemCode GetIdentity(const std::string&, TFileIdentity&) override { return 5; }
    } files(SystemFileSystem());
    test::CScriptedUser user;
    user.OsErrorAnswers.push_back(TOsErrorAnswer::Skip);
    test::CManualClock clock;
    TOptions options;
    TSessionCommand command;
    command.Operation = kOperationDecrypt;
    command.SourceDisposal = kSourceKeep;
    command.Items.push_back(TCommandItem{file, false, {}});
    TProcessCommand session(command, options, TSessionServices{user, files, clock});
    session.EnumerateItems();
    EXPECT_EQ(user.Lines("os-error"), std::vector<std::string>{"os-error " + file + " 5"});
    EXPECT_EQ(session.EncryptedFiles().Count(), 0u);
    EXPECT_EQ(session.UnreadPaths(), std::vector<std::string>{file});
}

}  // namespace
}  // namespace kv

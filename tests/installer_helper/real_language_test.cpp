// The library with the machine's real user-interface languages (no stand-ins
// for them), run once per language the test environment is set to:
// --os-language=en or --os-language=es.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/installer_helper/expected_warnings.h"
#include "tests/installer_helper/fake_installer.h"
#include "tests/installer_helper/fake_program.h"
#include "tests/installer_helper/helper_library.h"
#include "tests/installer_helper/run_options.h"
#include "tests/installer_helper/system_stand_ins.h"
#include "tests/installer_helper/test_window.h"

namespace kv::test {
namespace {

// Checks that the machine really has the language named on the command line before the library is
// used. A mismatch fails here, instead of showing up later as a wrong warning text.
class RealUserInterfaceLanguage : public testing::Test {
protected:
    void SetUp() override {
        if (OsLanguage().empty()) {
            // Skipping in SetUp also skips the test body, so a plain run without the option still
            // passes.
            GTEST_SKIP() << "no --os-language given";
        }
        ASSERT_TRUE(OsLanguage() == "en" || OsLanguage() == "es") << OsLanguage();
        spanish_ = OsLanguage() == "es";
        // Under Wine the language follows LC_ALL (e.g. es_ES.UTF-8).
        ASSERT_EQ(PRIMARYLANGID(GetUserDefaultUILanguage()), spanish_ ? LANG_SPANISH : LANG_ENGLISH)
            << "the user's UI language is " << std::hex << GetUserDefaultUILanguage();
        ASSERT_EQ(library_.Error(), "");
        ASSERT_EQ(InstallStandIns(library_, Languages::FromSystem), "");
    }

    bool spanish_ = false;
    HelperLibrary library_;
};

TEST_F(RealUserInterfaceLanguage, WarningIsInTheUsersLanguage) {
    // The three programs ignore quit requests by default. All of them are therefore still running
    // when the library decides, which calls for the longest warning.
    FakeProgram mainProgram(kMainProgramClass, "Kestrelvane Files");
    FakeProgram textTool(kTextToolClass, "Kestrelvane Text");
    FakeProgram updater(kUpdaterClass, "Kestrelvane Updater");
    TestWindow owner;

    const WatchedCall call =
        CallAnsweringMessageBoxes([&] { return library_.EntryPoint2(owner.Handle()); });

    // The result is 2 when programs are still running and the user has been warned.
    EXPECT_EQ(call.result, 2);
    ExpectOneWarningBox(call.boxes, spanish_ ? kLongestSpanishWarning : kLongestEnglishWarning,
                        owner.Handle());
}

TEST_F(RealUserInterfaceLanguage, LanguageDialogHintFollowsTheLanguages) {
    // The flag at 0x20 defaults to 0, so the record itself does not suppress the hint.
    FakeInstaller installer;
    library_.AdvancedEntry(installer.Record());
    library_.EntryPoint1(0);
    // The option fixes only the user's language, so the expected count is worked out from the
    // system's language as well: 1 for an English user with identical IDs, otherwise 0.
    const bool sameLanguage = GetUserDefaultUILanguage() == GetSystemDefaultUILanguage();
    EXPECT_EQ(installer.told.size(), !spanish_ && sameLanguage ? 1u : 0u);
}

}  // namespace
}  // namespace kv::test

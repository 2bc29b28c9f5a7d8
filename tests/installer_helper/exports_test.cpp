// The entry points as the installer sees them: fixed results, the shell
// notifications, and (32-bit build) the stdcall convention of every export.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <shlobj.h>

#include "tests/installer_helper/fake_installer.h"
#include "tests/installer_helper/helper_library.h"
#include "tests/installer_helper/stack_balance.h"
#include "tests/installer_helper/system_stand_ins.h"
#include "tests/installer_helper/test_window.h"

namespace kv::test {
namespace {

// GoogleTest builds a new fixture object for every test, so each test works on its own library
// instance, and neither a redirected import nor a stored record carries over to the next one.
class Exports : public testing::Test {
protected:
    void SetUp() override {
        // After a failed load the function pointers are still null. A fatal failure in SetUp keeps
        // the test body from running and calling through them.
        ASSERT_EQ(library_.Error(), "");
        ASSERT_EQ(InstallStandIns(library_), "");
    }

    HelperLibrary library_;
};

TEST_F(Exports, SimpleEntryPointsReturnTheirFixedResults) {
    FakeInstaller installer(1);  // quiet: EntryPoint1 and OnMessage do nothing
    EXPECT_EQ(library_.AdvancedEntry(installer.Record()), 1);
    EXPECT_EQ(library_.EntryPoint1(0x12345678), 1);
    EXPECT_EQ(library_.EntryPoint11(0x12345678), 1);
    EXPECT_EQ(library_.EntryPoint12(0x12345678), 1);
    EXPECT_EQ(library_.OnMessage(nullptr, WM_INITDIALOG, 0, 0, 2), 0);
    EXPECT_EQ(library_.AdvancedEntry(nullptr), 1);
}

TEST_F(Exports, AssociationChangesAreAnnounced) {
    struct Case {
        EntryPointFunction entryPoint;
        UINT flags;
    };
    // EntryPoint11 waits for the shell to process the change, EntryPoint12
    // does not.
    const Case cases[] = {{library_.EntryPoint11, SHCNF_FLUSH}, {library_.EntryPoint12, SHCNF_IDLIST}};
    for (const Case& c : cases) {
        // Cleared per case, so that the size check below counts one call's notifications and not
        // those of the case before.
        StandIns().shellNotifications.clear();
        c.entryPoint(0);
        ASSERT_EQ(StandIns().shellNotifications.size(), 1u);
        const ShellNotification& notification = StandIns().shellNotifications[0];
        EXPECT_EQ(notification.event, SHCNE_ASSOCCHANGED);
        EXPECT_EQ(notification.flags, c.flags);
        EXPECT_EQ(notification.item1, nullptr);
        EXPECT_EQ(notification.item2, nullptr);
    }
}

#if defined(__i386__)
TEST_F(Exports, EveryEntryPointPopsItsOwnArguments) {
    FakeInstaller installer(1);
    TestWindow owner;
    // Turns a pointer into one stack word. The cast loses nothing, because this block is compiled
    // only where pointers are 32 bits wide.
    const auto word = [](const void* pointer) {
        return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer));
    };
    struct Case {
        const char* name;
        std::vector<std::uint32_t> arguments;
    };
    const Case cases[] = {
        {"AdvancedEntry", {word(installer.Record())}},
        {"EntryPoint1", {0}},
        {"EntryPoint2", {word(owner.Handle())}},
        {"EntryPoint11", {0}},
        {"EntryPoint12", {0}},
        {"OnMessage", {0, WM_NULL, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The call goes through the raw address and a list of words, so the check does not depend
        // on the declared function types. A stdcall function removes its own arguments, hence 0;
        // if OnMessage left that to its caller, its five words would remain as 20 bytes.
        EXPECT_EQ(BytesLeftOnStack(library_.Address(c.name), c.arguments), 0u) << c.name;
    }
}
#endif

}  // namespace
}  // namespace kv::test

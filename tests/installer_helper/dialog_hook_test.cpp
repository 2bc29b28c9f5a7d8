// OnMessage, the installer's dialog hook: on page 2's WM_INITDIALOG it asks the
// installer about "<ShowLanguageDialog>" and disables control 3 of the real
// dialog when the answer is 0; it needs a record whose field at 0x20 is 0.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/installer_helper/fake_installer.h"
#include "tests/installer_helper/helper_library.h"
#include "tests/installer_helper/installer_page.h"

namespace kv::test {
namespace {

constexpr char kShowLanguageDialog[] = "<ShowLanguageDialog>";

// Forwards nothing to the hook, so the test's direct OnMessage call is the only one the hook gets
// for this dialog.
INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// The installer's page: a real dialog from installer_page.rc.
class InstallerPage {
public:
    InstallerPage()
        : dialog_(CreateDialogParamA(GetModuleHandleA(nullptr),
                                     MAKEINTRESOURCEA(IDD_INSTALLER_PAGE), nullptr,
                                     &PlainDialogProc, 0)) {}
    ~InstallerPage() { DestroyWindow(dialog_); }
    // The destructor destroys the window, so a copy would destroy the same handle twice.
    InstallerPage(const InstallerPage&) = delete;
    InstallerPage& operator=(const InstallerPage&) = delete;

    HWND Handle() const { return dialog_; }
    // Reads the state from the real control, so the test sees the hook's effect on the window
    // itself.
    bool Enabled(int control) const { return IsWindowEnabled(GetDlgItem(dialog_, control)); }

private:
    HWND dialog_;
};

// One call of the hook and its expected effect. With withRecord false the library is never given
// the installer's record; asked and disabled are the outcomes to check.
struct HookCase {
    const char* name;
    bool withRecord;
    std::int32_t quietFlag;
    UINT message;
    std::int32_t page;
    std::int32_t answer;  // the installer's answer to the question
    bool asked;
    bool disabled;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const HookCase& c, std::ostream* out) {
    *out << c.name;
}

// Only an answer of exactly 0 disables the control; 1 and -1 both leave it enabled. The rows that
// expect no question still carry the answer 0, so a hook that asked by mistake would also disable
// the control and fail both checks.
const HookCase kHookCases[] = {
    {"AnswerZeroDisablesControl3", true, 0, WM_INITDIALOG, 2, 0, true, true},
    {"AnswerOneKeepsControl3", true, 0, WM_INITDIALOG, 2, 1, true, false},
    {"AnswerMinusOneKeepsControl3", true, 0, WM_INITDIALOG, 2, -1, true, false},
    {"OtherPage", true, 0, WM_INITDIALOG, 1, 0, false, false},
    {"LaterPage", true, 0, WM_INITDIALOG, 3, 0, false, false},
    {"OtherMessage", true, 0, WM_COMMAND, 2, 0, false, false},
    {"ShowWindowMessage", true, 0, WM_SHOWWINDOW, 2, 0, false, false},
    {"InstallerAsksForQuiet", true, 1, WM_INITDIALOG, 2, 0, false, false},
    {"NoRecord", false, 0, WM_INITDIALOG, 2, 0, false, false},
};

class DialogHook : public testing::TestWithParam<HookCase> {};

TEST_P(DialogHook, DisablesControl3OnlyWhenTheInstallerSaysNo) {
    const HookCase& hook = GetParam();
    HelperLibrary library;
    ASSERT_EQ(library.Error(), "");
    FakeInstaller installer(hook.quietFlag, hook.answer);
    // The record has to be handed over before the message is sent, because the hook puts its
    // question through it.
    if (hook.withRecord) {
        EXPECT_EQ(library.AdvancedEntry(installer.Record()), 1);
    }
    InstallerPage page;
    ASSERT_NE(page.Handle(), nullptr);
    // The control must start out enabled, or the disabled cases would pass without the hook doing
    // anything.
    ASSERT_TRUE(page.Enabled(IDC_PAGE_CONTROL));

    // The result is 0 in every case, even when the control gets disabled, so it tells nothing
    // about what the hook did.
    EXPECT_EQ(library.OnMessage(page.Handle(), hook.message, 0, 0, hook.page), 0);

    EXPECT_EQ(installer.asked,
              hook.asked ? std::vector<std::string>{kShowLanguageDialog} : std::vector<std::string>{});
    EXPECT_TRUE(installer.told.empty());
    EXPECT_EQ(page.Enabled(IDC_PAGE_CONTROL), !hook.disabled);
    // The neighbour shows that the hook disables the one control and not the whole page.
    EXPECT_TRUE(page.Enabled(IDC_NEIGHBOUR_CONTROL));
}

INSTANTIATE_TEST_SUITE_P(Cases, DialogHook, testing::ValuesIn(kHookCases),
                         [](const testing::TestParamInfo<HookCase>& info) {
                             // The name becomes part of the test's name, so each must be unique
                             // and made of letters, digits or underscores only.
                             return std::string(info.param.name);
                         });

// The installer's own dialog procedure hands every message of page 2 to the
// hook, from the first one the dialog gets.
OnMessageFunction g_forwardTo = nullptr;

// Passes the fixed page number 2 and ignores the hook's result; g_forwardTo is called unchecked
// and must be set for the dialog's whole life.
INT_PTR CALLBACK ForwardingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    g_forwardTo(dialog, message, wParam, lParam, 2);
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

TEST(DialogHookInPlace, AsksOnceWhilePage2IsSetUp) {
    HelperLibrary library;
    ASSERT_EQ(library.Error(), "");
    FakeInstaller installer(0, 0);
    library.AdvancedEntry(installer.Record());
    // Must come before the dialog is created: CreateDialogParamA sends WM_INITDIALOG, and so calls
    // the procedure, before it returns.
    g_forwardTo = library.OnMessage;
    HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr),
                                     MAKEINTRESOURCEA(IDD_INSTALLER_PAGE), nullptr,
                                     &ForwardingDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    // A later message also passes through the hook, and the single entry in asked shows that it
    // raises no second question.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_NEIGHBOUR_CONTROL, BN_CLICKED), 0);

    EXPECT_EQ(installer.asked, std::vector<std::string>{kShowLanguageDialog});
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_PAGE_CONTROL)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_NEIGHBOUR_CONTROL)));
    DestroyWindow(dialog);
    // Cleared only after DestroyWindow, which still sends messages through the procedure; a null
    // pointer there would crash.
    g_forwardTo = nullptr;
}

}  // namespace
}  // namespace kv::test

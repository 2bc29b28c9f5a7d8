// EntryPoint2's running-program check, one call from the library's initial
// state, against stand-in programs: which programs count, what they are sent,
// what the user is told, the result and the waits.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/installer_helper/expected_warnings.h"
#include "tests/installer_helper/fake_program.h"
#include "tests/installer_helper/helper_library.h"
#include "tests/installer_helper/system_stand_ins.h"
#include "tests/installer_helper/test_window.h"

namespace kv::test {
namespace {

// The IDs share the ten-bit primary language where the sublanguage differs: Spain is 0x0C0A and
// Mexico 0x080A, and both give 0x0A under the mask 0x3FF. 0x020A keeps its bit 9 under that mask
// and so is another language.
constexpr LANGID kEnglishUs = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
constexpr LANGID kSpanishSpain = MAKELANGID(LANG_SPANISH, SUBLANG_SPANISH_MODERN);
constexpr LANGID kSpanishMexico = MAKELANGID(LANG_SPANISH, SUBLANG_SPANISH_MEXICAN);
constexpr LANGID kFrench = MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH);
// Low byte 0x0A but primary language 0x20A: not Spanish.
constexpr LANGID kNotSpanish = 0x020A;

struct Program {
    const char* windowClass;
    std::string title;
    int quitOnRequest;  // 0: ignores quit requests
    int expectedQuitRequests;
    int expectedCloseRequests;
};

// One call of EntryPoint2 and everything it should cause. The two last fields have defaults, so a
// row names them only when it departs from US English or needs the registration to fail.
struct CheckCase {
    const char* name;
    std::vector<Program> programs;
    bool withOwner;
    std::int32_t result;
    // The lengths of the library's waits in milliseconds, in order; a missing, extra or reordered
    // wait fails the case.
    std::vector<DWORD> waits;
    std::optional<std::string> warning;  // none: no message box
    LANGID language = kEnglishUs;
    bool quitRequestUnavailable = false;  // registering the message fails
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const CheckCase& c, std::ostream* out) {
    *out << c.name;
}

// "Kestrelvane" has 11 letters, so behind 500 characters it ends at character 511, and one more
// "x" moves its end to 512. It stands above kCases because objects in one file are initialised in
// order and the table uses it.
const std::string kLongPrefix(500, 'x');

// The arguments are the request it quits on (0 for none), the quit requests expected and the
// WM_CLOSE messages expected.
Program MainProgram(int quitOnRequest, int quitRequests, int closes = 0) {
    return {kMainProgramClass, "Kestrelvane Files", quitOnRequest, quitRequests, closes};
}

// Expects no quit request, as those go to the main program only.
Program TextTool(int closes = 0, std::string title = "notes.txt - Kestrelvane Text") {
    return {kTextToolClass, std::move(title), 0, 0, closes};
}

Program Updater(int closes = 0, std::string title = "Kestrelvane Updater") {
    return {kUpdaterClass, std::move(title), 0, 0, closes};
}

std::string English(std::vector<std::string> lines) {
    return ExpectedWarning(Language::English, lines);
}

std::string Spanish(std::vector<std::string> lines) {
    return ExpectedWarning(Language::Spanish, lines);
}

// With an owner, remaining programs lead to a warning and result 2. Without one, the call starts
// with a wait of 850, remaining programs get WM_CLOSE followed by a wait of 750, and the result is
// 1. In either mode a running main program is first sent up to three quit requests, with a wait of
// 250 after each. So a main program that ignores them, without an owner, gives 850, 250, 250, 250,
// 750. A window counts only if its title contains the product word as well.
const std::vector<CheckCase> kCases = {
    {"NothingRunning", {}, true, 1, {}, std::nullopt},
    {"NothingRunningWithoutOwner", {}, false, 1, {850}, std::nullopt},
    {"UpdaterOnly", {Updater()}, true, 2, {}, English({kUpdaterLine})},
    {"UpdaterOnlyWithoutOwner", {Updater(1)}, false, 1, {850, 750}, std::nullopt},
    {"TextToolWithoutOwner", {TextTool(1)}, false, 1, {850, 750}, std::nullopt},
    {"MainProgramQuitsOnFirstRequest", {MainProgram(1, 1)}, true, 1, {250}, std::nullopt},
    {"MainProgramQuitsOnSecondRequest", {MainProgram(2, 2)}, true, 1, {250, 250}, std::nullopt},
    {"MainProgramIgnoresRequests", {MainProgram(0, 3)}, true, 2, {250, 250, 250},
     English({kMainProgramLine})},
    {"MainProgramQuitsButUpdaterRuns", {MainProgram(1, 1), Updater()}, true, 2, {250},
     English({kUpdaterLine})},
    {"AllRunning", {MainProgram(0, 3), TextTool(), Updater()}, true, 2, {250, 250, 250},
     kLongestEnglishWarning},
    {"AllRunningSpanish", {MainProgram(0, 3), TextTool(), Updater()}, true, 2, {250, 250, 250},
     kLongestSpanishWarning, kSpanishSpain},
    {"UpdaterOnlySpanishMexico", {Updater()}, true, 2, {}, Spanish({kUpdaterLine}),
     kSpanishMexico},
    {"TextToolFrench", {TextTool()}, true, 2, {}, English({kTextToolLine}), kFrench},
    {"TextToolNotSpanish", {TextTool()}, true, 2, {}, English({kTextToolLine}), kNotSpanish},
    {"MainProgramIgnoresRequestsWithoutOwner", {MainProgram(0, 3, 1), TextTool(1)}, false, 1,
     {850, 250, 250, 250, 750}, std::nullopt},
    {"MainProgramQuitsWithoutOwner", {MainProgram(1, 1), Updater(1)}, false, 1, {850, 250, 750},
     std::nullopt},
    {"TextClassWithoutProductWord", {TextTool(0, "Untitled - Text")}, true, 1, {},
     std::nullopt},
    {"TextClassWithoutProductWordIsNotClosed", {TextTool(0, "Untitled - Text")}, false, 1,
     {850}, std::nullopt},
    {"ProductWordIsCaseSensitive", {TextTool(0, "kestrelvane text")}, true, 1, {}, std::nullopt},
    {"ProductWordEndingAtCharacter511", {Updater(0, kLongPrefix + "Kestrelvane")}, true, 2, {},
     English({kUpdaterLine})},
    {"ProductWordPastCharacter511", {Updater(0, kLongPrefix + "xKestrelvane")}, true, 1, {},
     std::nullopt},
    {"ForeignTextClassBesideUpdater", {TextTool(0, "Untitled - Text"), Updater()}, true, 2,
     {}, English({kUpdaterLine})},
    {"MainClassWithoutProductWord", {{kMainProgramClass, "Files", 1, 0, 0}}, true, 1, {},
     std::nullopt},
    {"QuitRequestUnavailable", {MainProgram(1, 0)}, true, 2, {}, English({kMainProgramLine}),
     kEnglishUs, true},
    {"QuitRequestUnavailableWithoutOwner", {MainProgram(1, 0, 1)}, false, 1, {850, 750},
     std::nullopt, kEnglishUs, true},
};

class RunningCheck : public testing::TestWithParam<CheckCase> {};

// Starts the programs, makes one call, then compares the result, waits, boxes and posted messages,
// and last what each program received.
TEST_P(RunningCheck, FindsAsksClosesOrWarns) {
    const CheckCase& check = GetParam();
    HelperLibrary library;
    ASSERT_EQ(library.Error(), "");
    ASSERT_EQ(InstallStandIns(library), "");
    StandIns().userLanguage = check.language;
    StandIns().registerMessageFails = check.quitRequestUnavailable;

    // Held by pointer because a FakeProgram can be neither copied nor moved: its thread and its
    // window keep its address.
    std::vector<std::unique_ptr<FakeProgram>> programs;
    for (const Program& program : check.programs) {
        programs.push_back(std::make_unique<FakeProgram>(program.windowClass, program.title,
                                                         program.quitOnRequest));
    }
    TestWindow owner;
    // A null owner selects the behaviour without warnings, in which programs are closed instead.
    HWND ownerWindow = check.withOwner ? owner.Handle() : nullptr;

    const WatchedCall call =
        CallAnsweringMessageBoxes([&] { return library.EntryPoint2(ownerWindow); });

    EXPECT_EQ(call.result, check.result);
    EXPECT_EQ(StandIns().waits, check.waits);
    if (check.warning) {
        // The box must also belong to the window that was passed in, not just carry the right
        // text.
        ExpectOneWarningBox(call.boxes, *check.warning, ownerWindow);
    } else {
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(call.boxes.empty()) << "unexpected box: " << call.boxes.front().text;
    }
    for (const PostedMessage& post : StandIns().posts) {
        EXPECT_EQ(post.wParam, 0u) << "quit requests and WM_CLOSE carry no parameters";
        EXPECT_EQ(post.lParam, 0);
    }
    for (std::size_t i = 0; i < programs.size(); ++i) {
        // The library's posts are handled on the program's own thread and may still be queued when
        // the call returns. Without this wait a count could be read too early.
        programs[i]->Settle();
        // Names the window class in a failure, since the loop runs the same checks for several
        // programs.
        SCOPED_TRACE(check.programs[i].windowClass);
        EXPECT_EQ(programs[i]->QuitRequests(), check.programs[i].expectedQuitRequests);
        EXPECT_EQ(programs[i]->CloseRequests(), check.programs[i].expectedCloseRequests);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RunningCheck, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CheckCase>& info) {
                             // Used as the last part of the test's name, as in
                             // "Cases/RunningCheck.FindsAsksClosesOrWarns/UpdaterOnly", so two
                             // rows must not share a name.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace kv::test

// KVDecrypt.exe run as a user runs it: containers made by the test encoder,
// the program started with files and switches, its real windows answered
// from outside, and the decrypted files and exit code checked.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/container_encoder.h"
#include "tests/support/temp_folder.h"
#include "tests/windows/program_driver.h"

namespace kv::test {
namespace {

// The quotes enclose the switch and the passphrase together, so the two stay one argument even
// when the passphrase contains spaces. Runs started without this switch meet the passphrase dialog
// and are expected to exit with 0.
const std::string kSwitch = std::string("\"/QORTAXLUPN:") + kTestPassphrase + "\"";

// Widened one char at a time, which is correct only while the passphrase is plain ASCII.
const std::wstring kPassphrase(kTestPassphrase, kTestPassphrase + std::strlen(kTestPassphrase));

// One large stored container behind a four-cipher chain, made once: its copies
// take the program seconds to decrypt, so a Cancel pressed as soon as the work
// starts always finds files still to do.
struct TLargeContainer {
    // What each decrypted copy must equal, byte for byte.
    std::string Content;
    // The encoded container as written to disk for every copy.
    std::string Bytes;
};

// Built on the first call and kept for the rest of the process, so only tests that use it pay for
// the encoding. Callers get a reference to the shared object and must not expect a fresh one.
const TLargeContainer& LargeContainer() {
    static const TLargeContainer large = [] {
        TContainerPlan plan;
        // 24u << 20 is 25,165,824 bytes.
        plan.Content = SampleContent(24u << 20, 5);
        plan.Initials = "BRTG";
        plan.CompressionFlag = 'N';
        // The content is copied rather than moved: the braces are evaluated left to right, and
        // EncodeContainer still has to read plan.Content after the first member is filled.
        return TLargeContainer{plan.Content, EncodeContainer(plan)};
    }();
    return large;
}

// Four copies of 24 MiB make 96 MiB of work after the small file. Lowering this shortens the time
// in which the cancel tests can act.
constexpr int kLargeCopies = 4;

// The output name: LargeName(2) is "large2.bin". The container on disk has ".kve" added to it, and
// the tests expect the program to take that off again.
std::string LargeName(int i) { return "large" + std::to_string(i) + ".bin"; }

// `text` for a failure message (characters beyond ASCII as '?').
std::string Narrow(const std::wstring& text) {
    std::string narrow;
    for (wchar_t c : text) narrow += c < 128 ? static_cast<char>(c) : '?';
    return narrow;
}

// Returns the handle of the bitmap that a static control shows at this moment. The control keeps
// ownership, so callers only compare handles to see whether the picture changed and must not
// delete them.
HBITMAP PictureOf(HWND picture) {
    return reinterpret_cast<HBITMAP>(SendMessageW(picture, STM_GETIMAGE, IMAGE_BITMAP, 0));
}

struct TCase {
    // The first letter also selects the sample content, so it has to differ between the cases for
    // a mixed-up output to be noticed.
    const char* File;
    const char* Initials;
    char Compression;
    const char* StoredName;  // "" for none
    // The name expected in the destination: the stored name where there is one ("gost.kve" gives
    // "gost-name.txt"), otherwise File without ".kve" ("triple.doc.kve" gives "triple.doc").
    const char* Output;
};

class DesktopRun : public ::testing::Test {
protected:
    // The tests find windows and buttons by their English captions, so the language is fixed
    // before any program starts. The output folder is made here because tests put old files into
    // it before the run.
    void SetUp() override {
        SetLanguagePreference("English");
        CreateDirectoryA(out_.c_str(), nullptr);
    }
    // Runs even when an ASSERT has left the test body early, so a language set inside one test
    // does not stay behind.
    void TearDown() override { SetLanguagePreference(""); }

    // Writes a container into the test folder and returns its path already quoted, ready to be
    // added to an argument string. The minor version comes before the major one: Make(f, c, "B",
    // '0', '6') writes version 6.0, and the defaults give 5.3.
    std::string Make(const std::string& file, const std::string& content, const std::string& initials = "B",
                     char version = '3', char major = '5') {
        TContainerPlan plan;
        plan.Content = content;
        plan.Initials = initials;
        plan.VersionMajor = major;
        plan.VersionMinor = version;
        WriteWholeFile(folder_ / file, EncodeContainer(plan));
        return "\"" + (folder_ / file) + "\"";
    }
    // True for folders as well as files. Any failure to read the attributes counts as absent.
    bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

    // The names of the files (not folders) in `folder`, sorted.
    static std::vector<std::string> FilesIn(const std::string& folder) {
        std::vector<std::string> names;
        WIN32_FIND_DATAA entry;
        // Avoids a doubled separator: folder_.Path() can be passed as it is, while out_ has no
        // trailing backslash and gets one before the asterisk.
        const bool separator = !folder.empty() && folder.back() == '\\';
        HANDLE find = FindFirstFileA((folder + (separator ? "*" : "\\*")).c_str(), &entry);
        // A folder that cannot be listed gives the same empty result as an empty one, so callers
        // should compare with a list that is not empty.
        if (find == INVALID_HANDLE_VALUE) return names;
        do {
            // The first entry is already filled in by FindFirstFileA, hence the do-while. Skipping
            // directories drops "." and ".." and also the "out" subfolder, which therefore never
            // shows up in a listing of the test folder.
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(entry.cFileName);
        } while (FindNextFileA(find, &entry));
        FindClose(find);
        // The system promises no order. This sort goes by character value, so capitals come before
        // small letters, and expected lists have to be ordered the same way.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The passphrase dialog answered with the right passphrase; false when it did not come.
    static bool EnterPassphrase(CProgramDriver& program) {
        // Gives up with false rather than failing the test, so the caller decides how to report a
        // dialog that did not come.
        HWND dialog = program.WaitForWindow(L"Enter Passphrase");
        if (!dialog) return false;
        CProgramDriver::Type(FindWindowExW(dialog, nullptr, L"Edit", nullptr), kPassphrase);
        CProgramDriver::Click(CProgramDriver::FindControl(dialog, L"OK"));
        // Waits for the dialog to go away, so that the caller does not act on other windows while
        // it still holds the input. The result is false if it stays open.
        return CProgramDriver::WaitUntil([dialog] { return !CProgramDriver::Showing(dialog); });
    }

    // "small.txt.kve", then copies of the large container, decrypted in
    // place; returns the program's arguments.
    std::string MakeSmallThenLarge() {
        // The small file must be first: the cancel tests take the appearance of "small.txt" as the
        // sign that one file is finished and the large ones are next. There is no -t here, so each
        // output lands beside its container and replaces it.
        std::string arguments = Make("small.txt.kve", "small");
        for (int i = 0; i < kLargeCopies; ++i) {
            // Every copy has the same bytes, so the costly encoding happens once and the rest is
            // only writing.
            WriteWholeFile(folder_ / (LargeName(i) + ".kve"), LargeContainer().Bytes);
            arguments += " \"" + (folder_ / (LargeName(i) + ".kve")) + "\"";
        }
        return arguments;
    }

    // In a run over MakeSmallThenLarge's files: enters the passphrase and
    // returns the progress window once it takes input again (null, with a
    // failure, if it does not).
    static HWND ProgressAtWork(CProgramDriver& program) {
        // The progress window is already there while the passphrase dialog is open, so it is
        // looked up first. It accepts input again only after the dialog has closed, which is why
        // the last condition polls IsWindowEnabled.
        HWND progress = program.WaitForWindow(L"Decrypting - Kestrelvane Decrypter");
        if (!progress || !EnterPassphrase(program) ||
            !CProgramDriver::WaitUntil([progress] { return IsWindowEnabled(progress) != FALSE; })) {
            ADD_FAILURE() << "no progress window taking input after the passphrase";
            return nullptr;
        }
        return progress;
    }

    // The question that Cancel or the close box of the progress window asks.
    static HWND AbortQuestion(CProgramDriver& program) {
        // The progress window's caption contains this same text, so the caption alone would not
        // tell the two apart; this waits for a message box.
        HWND question = program.WaitForMessageBox(L"Kestrelvane Decrypter");
        if (!question) {
            ADD_FAILURE() << "no confirmation question";
            return nullptr;
        }
        // A wrong text is recorded as a failure, but the window is still returned so that the
        // caller can answer it and the run can go on.
        EXPECT_NE(CProgramDriver::AllTexts(question).find(L"Are you sure you want to abort this operation?"),
                  std::wstring::npos);
        return question;
    }

    // Must stay declared before out_, whose initializer reads it: members are initialized in
    // declaration order. Each test has its own fixture object and so its own folder.
    CTempFolder folder_;
    std::string out_ = folder_ / "out";
};

TEST_F(DesktopRun, SwitchDecryptsEveryAlgorithmStringWithoutDialog) {
    const TCase cases[] = {
        {"blowfish.txt.kve", "B", 'Z', "", "blowfish.txt"},
        {"rijndael.kve", "R", 'N', "rijndael.bin", "rijndael.bin"},
        {"triple.doc.kve", "T", 'Z', "", "triple.doc"},
        {"gost.kve", "G", 'N', "gost-name.txt", "gost-name.txt"},
        {"chain.kve", "BRTG", 'Z', "chain.dat", "chain.dat"},
        {"pair.csv.kve", "RT", 'N', "", "pair.csv"},
    };
    // -t names the destination folder. Without it the outputs go next to the encrypted files and
    // replace them.
    std::string arguments = kSwitch + " -t \"" + out_ + "\"";
    for (const TCase& c : cases) {
        TContainerPlan plan;
        // The first letter of the file name varies the content: 'b' passes 98 and 'r' passes 114.
        // The check below makes the same call again, so it relies on equal arguments giving equal
        // content.
        plan.Content = SampleContent(30000, static_cast<unsigned>(c.File[0]));
        plan.Initials = c.Initials;
        plan.CompressionFlag = c.Compression;
        // The comma joins both assignments under the one condition: the name and its flag are set
        // together or not at all.
        if (*c.StoredName) plan.Name = c.StoredName, plan.NameFlag = 'Z';
        WriteWholeFile(folder_ / c.File, EncodeContainer(plan));
        arguments += " \"" + (folder_ / c.File) + "\"";
    }
    CProgramDriver program(arguments, folder_.Path());
    // Waiting for the end comes before reading any output, since files could still be incomplete
    // while the program runs.
    ASSERT_EQ(program.WaitForExit(), 0u);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        EXPECT_EQ(ReadWholeFile(out_ + "\\" + c.Output), SampleContent(30000, static_cast<unsigned>(c.File[0])));
        EXPECT_TRUE(Exists(folder_ / c.File)) << "a run into a destination keeps the encrypted files";
    }
}

TEST_F(DesktopRun, ExitCodeIsMinusOneWhenNothingWasProcessed) {
    // One argument exists but is no container, the other does not exist. No window is answered in
    // this test, so the program has to pass over both and end by itself.
    WriteWholeFile(folder_ / "plain.txt", "not encrypted");
    CProgramDriver program(kSwitch + " \"" + (folder_ / "plain.txt") + "\" \"" + (folder_ / "missing.kve") + "\"",
                           folder_.Path());
    // Exit codes are unsigned, so -1 arrives as 4294967295 and needs the cast to compare equal.
    EXPECT_EQ(program.WaitForExit(), static_cast<DWORD>(-1));
}

TEST_F(DesktopRun, ExitCodeCountsFilesNotDecrypted) {
    const std::string good = Make("good.txt.kve", "good");
    // Begins with '%' but has no valid header behind it. Unlike the plain text of the previous
    // test, it is expected to raise a message box that must be answered before the run can end.
    WriteWholeFile(folder_ / "broken.kve", "%Not a container at all, just text%");
    CProgramDriver program(kSwitch + " -t \"" + out_ + "\" " + good + " \"" + (folder_ / "broken.kve") + "\"",
                           folder_.Path());
    // The broken header is reported in a message box.
    HWND box = program.WaitForWindow(L"Kestrelvane Decrypter");
    ASSERT_NE(box, nullptr);
    CProgramDriver::Click(CProgramDriver::FindControl(box, L"OK"));
    // Two files were given and one failed, so the code is 1: a count of failures, not of files.
    EXPECT_EQ(program.WaitForExit(), 1u);
    EXPECT_EQ(ReadWholeFile(out_ + "\\good.txt"), "good");
}

// Names that the ANSI code page (1252 here) cannot hold reach the program in
// UTF-16 and are refused by name, each in its own error box; their
// look-alikes are other files, never touched: "\u0101.kve" would be "a.kve",
// and a full-width '\' would climb out of a folder that does not exist to
// "a.kve" too. The other items run, and each refused one counts as a file
// not decrypted.
TEST_F(DesktopRun, NamesWithoutAnExactAnsiFormAreRefusedNotTheirLookAlikes) {
    // The returned path is dropped on purpose: this file is never passed to the program, it only
    // lies where a wrongly converted name would lead.
    Make("a.kve", "the look-alike");
    const std::string good = Make("good.txt.kve", "good");
    // Widening character by character needs an ASCII folder path. File names are appended below
    // without a separator, so the path has to end with one.
    const std::wstring folder(folder_.Path().begin(), folder_.Path().end());
    TContainerPlan plan;
    plan.Content = "macron";
    WriteWholeFile(folder + L"\u0101.kve", EncodeContainer(plan));
    const std::vector<std::wstring> refused = {folder + L"\u0101.kve", folder + L"none\uFF3C..\uFF3Ca.kve"};
    std::wstring arguments(kSwitch.begin(), kSwitch.end());
    arguments += L" -t \"" + std::wstring(out_.begin(), out_.end()) + L"\"";
    // The refused names precede the good file, so the good output proves that the run goes on
    // after both refusals.
    for (const std::wstring& path : refused) arguments += L" \"" + path + L"\"";
    arguments += L" " + std::wstring(good.begin(), good.end());
    CProgramDriver program(arguments, folder);
    std::vector<std::wstring> shown;
    for (std::size_t i = 0; i < refused.size(); ++i) {
        HWND box = program.WaitForMessageBox(L"Kestrelvane Decrypter");
        ASSERT_NE(box, nullptr) << "no error box for a refused name";
        // The text is saved while the box is up, because it cannot be read once OK has closed it.
        // The contents are checked after the loop.
        shown.push_back(CProgramDriver::AllTexts(box));
        CProgramDriver::Click(CProgramDriver::FindControl(box, L"OK"));
        // Both boxes have the same caption. Without this wait the next round could pick up the box
        // just answered.
        ASSERT_TRUE(CProgramDriver::WaitUntil([box] { return !CProgramDriver::Showing(box); }));
    }
    for (std::size_t i = 0; i < refused.size(); ++i) {
        EXPECT_NE(shown[i].find(L"'" + refused[i] + L"'"), std::wstring::npos) << Narrow(shown[i]);
        EXPECT_NE(shown[i].find(L"code page (1252)"), std::wstring::npos) << Narrow(shown[i]);
    }
    EXPECT_EQ(program.WaitForExit(), 2u) << "two refused names, the good file decrypted";
    // An exact listing, so an output made from either refused name or from the look-alike would
    // fail here.
    EXPECT_EQ(FilesIn(out_), std::vector<std::string>{"good.txt"});
    EXPECT_TRUE(Exists(folder_ / "a.kve"));
}

TEST_F(DesktopRun, PassphraseDialogEnablesOkOnlyWithTextAndHidesTypingOnRequest) {
    const std::string file = Make("typed.txt.kve", "typed content");
    // No passphrase switch, so the program has to ask.
    CProgramDriver program("-t \"" + out_ + "\" " + file, folder_.Path());
    HWND dialog = program.WaitForWindow(L"Enter Passphrase - Kestrelvane Decrypter");
    ASSERT_NE(dialog, nullptr);
    HWND ok = CProgramDriver::FindControl(dialog, L"OK");
    HWND edit = FindWindowExW(dialog, nullptr, L"Edit", nullptr);
    HWND hide = CProgramDriver::FindControl(dialog, L"&Hide Typing");
    // Checked before use because a null handle would mislead: IsWindowEnabled returns false for
    // it, and the next expectation would pass without any button.
    ASSERT_TRUE(ok && edit && hide);
    EXPECT_FALSE(IsWindowEnabled(ok));
    CProgramDriver::Type(edit, L"x");
    EXPECT_TRUE(IsWindowEnabled(ok));
    CProgramDriver::Type(edit, L"");
    EXPECT_FALSE(IsWindowEnabled(ok)) << "deleting every character disables OK again";
    // EM_GETPASSWORDCHAR gives the masking character, or 0 when typing is shown. The box is
    // expected to start checked.
    EXPECT_EQ(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0), L'*');
    // SendMessageW returns after the click has been handled, so the edit control can be queried at
    // once without polling.
    SendMessageW(hide, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0), 0) << "unchecked: plain text";
    SendMessageW(hide, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0), L'*');
    CProgramDriver::Type(edit, std::wstring(kTestPassphrase, kTestPassphrase + std::strlen(kTestPassphrase)));
    CProgramDriver::Click(ok);
    EXPECT_EQ(program.WaitForExit(), 0u) << "without the switch the exit code is always 0";
    EXPECT_EQ(ReadWholeFile(out_ + "\\typed.txt"), "typed content");
}

TEST_F(DesktopRun, CancelledPassphraseDialogChangesNothing) {
    const std::string file = Make("kept.txt.kve", "kept");
    // With no -t, a successful run would create "kept.txt" and remove "kept.txt.kve". The two
    // checks at the end look for exactly these changes.
    CProgramDriver program(file, folder_.Path());
    HWND dialog = program.WaitForWindow(L"Enter Passphrase");
    ASSERT_NE(dialog, nullptr);
    CProgramDriver::Click(CProgramDriver::FindControl(dialog, L"Cancel"));
    EXPECT_EQ(program.WaitForExit(), 0u);
    EXPECT_TRUE(Exists(folder_ / "kept.txt.kve"));
    EXPECT_FALSE(Exists(folder_ / "kept.txt"));
}

TEST_F(DesktopRun, WrongPassphraseThenReenterKey) {
    const std::string file = Make("again.txt.kve", "again");
    // The wrong passphrase comes through the switch, so the first window is the error and not the
    // passphrase dialog. The surrounding quotes keep its spaces inside one argument.
    CProgramDriver program("\"/QORTAXLUPN:not the passphrase\" -t \"" + out_ + "\" " + file, folder_.Path());
    HWND error = program.WaitForWindow(L"Error - Kestrelvane Decrypter");
    ASSERT_NE(error, nullptr);
    EXPECT_NE(CProgramDriver::AllTexts(error).find(L"The password specified is wrong"), std::wstring::npos);
    CProgramDriver::Click(CProgramDriver::FindControl(error, L"&Reenter Key"));
    HWND dialog = program.WaitForWindow(L"Enter Passphrase");
    ASSERT_NE(dialog, nullptr);
    CProgramDriver::Type(FindWindowExW(dialog, nullptr, L"Edit", nullptr),
                         std::wstring(kTestPassphrase, kTestPassphrase + std::strlen(kTestPassphrase)));
    CProgramDriver::Click(CProgramDriver::FindControl(dialog, L"OK"));
    // The file that failed at first is not counted, because it was decrypted with the passphrase
    // entered afterwards.
    EXPECT_EQ(program.WaitForExit(), 0u);
    EXPECT_EQ(ReadWholeFile(out_ + "\\again.txt"), "again");
}

TEST_F(DesktopRun, WrongPassphraseSkipAndAbort) {
    const struct {
        const wchar_t* Button;
        // Skipping counts one file as not decrypted and gives 1. Aborting gives the same -1 as a
        // run in which nothing was processed.
        DWORD Exit;
    } answers[] = {{L"&Skip File", 1u}, {L"&Abort", static_cast<DWORD>(-1)}};
    for (const auto& answer : answers) {
        SCOPED_TRACE(std::string(answer.Button, answer.Button + wcslen(answer.Button)));
        const std::string file = Make("skip.txt.kve", "skip");
        CProgramDriver program("\"/QORTAXLUPN:not the passphrase\" -t \"" + out_ + "\" " + file, folder_.Path());
        HWND error = program.WaitForWindow(L"Error - ");
        ASSERT_NE(error, nullptr);
        CProgramDriver::Click(CProgramDriver::FindControl(error, answer.Button));
        EXPECT_EQ(program.WaitForExit(), answer.Exit);
        // Neither answer may leave an output, not even one written with the wrong key.
        EXPECT_FALSE(Exists(out_ + "\\skip.txt"));
    }
}

TEST_F(DesktopRun, OverwriteQuestionNoKeepsTheFileYesToAllReplacesEvery) {
    const std::string first = Make("one.txt.kve", "new one");
    const std::string second = Make("two.txt.kve", "new two");
    const struct {
        const wchar_t* Button;
        // How often the question must appear for two files: "No" applies to one file and is asked
        // twice, "Yes to All" covers the second file too and is asked once.
        int Questions;
        const char* One;
        const char* Two;
    } answers[] = {{L"&No", 2, "old", "old"}, {L"Y&es to All", 1, "new one", "new two"}};
    for (const auto& answer : answers) {
        // Written anew in each round, so the result of one answer does not carry over to the next.
        WriteWholeFile(out_ + "\\one.txt", "old");
        WriteWholeFile(out_ + "\\two.txt", "old");
        CProgramDriver program(kSwitch + " -t \"" + out_ + "\" " + first + " " + second, folder_.Path());
        for (int i = 0; i < answer.Questions; ++i) {
            HWND question = program.WaitForWindow(L"Warning - Kestrelvane Decrypter");
            ASSERT_NE(question, nullptr);
            EXPECT_NE(CProgramDriver::AllTexts(question).find(L"Do you want to overwrite this file?"), std::wstring::npos);
            CProgramDriver::Click(CProgramDriver::FindControl(question, answer.Button));
            // Leaves the answered question time to close. The second question has the same
            // caption, and the next wait might otherwise find the old window.
            Sleep(300);
        }
        // The outputs are compared only after the process has ended, when nothing more is written
        // to them.
        program.WaitForExit();
        EXPECT_EQ(ReadWholeFile(out_ + "\\one.txt"), answer.One);
        EXPECT_EQ(ReadWholeFile(out_ + "\\two.txt"), answer.Two);
    }
}

TEST_F(DesktopRun, LockedTargetAsksRetrySkipAbort) {
    const std::string file = Make("locked.txt.kve", "fresh");
    WriteWholeFile(out_ + "\\locked.txt", "old");
    // Held open without sharing: the program cannot replace it.
    HANDLE lock = CreateFileA((out_ + "\\locked.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    CProgramDriver program(kSwitch + " -t \"" + out_ + "\" " + file, folder_.Path());
    // Two windows are expected in turn: first the overwrite question, since the target exists, and
    // after "Yes" the error, since the lock prevents replacing it.
    HWND question = program.WaitForWindow(L"Warning - ");
    ASSERT_NE(question, nullptr);
    CProgramDriver::Click(CProgramDriver::FindControl(question, L"&Yes"));
    HWND error = program.WaitForWindow(L"Error - ");
    ASSERT_NE(error, nullptr);
    // The system's sentence, then the number once, on the next line.
    const std::wstring texts = CProgramDriver::AllTexts(error);
    const std::size_t codeLine = texts.find(L"\r\nOperating System Error Code: ");
    ASSERT_NE(codeLine, std::wstring::npos) << Narrow(texts);
    // Looks at the two characters just before the line break that was found. In
    // "sentence.\r\nOperating" they belong to the sentence; in "sentence.\r\n\r\nOperating" they
    // are another break, which means an empty line.
    EXPECT_NE(texts.compare(codeLine - 2, 2, L"\r\n"), 0) << "an empty line before the number";
    EXPECT_EQ(texts.find(L"Win32 Error Code"), std::wstring::npos) << Narrow(texts);
    // Retry with the file released succeeds.
    CloseHandle(lock);
    // The lock has to be closed before this click, or the new attempt would meet the same error
    // again.
    CProgramDriver::Click(CProgramDriver::FindControl(error, L"&Retry"));
    EXPECT_EQ(program.WaitForExit(), 0u);
    EXPECT_EQ(ReadWholeFile(out_ + "\\locked.txt"), "fresh");
}

TEST_F(DesktopRun, NewerVersionQuestionAndObsoleteVersionNotice) {
    const std::string newer = Make("newer.txt.kve", "from the future", "B", '0', '6');
    {
        // The inner block ends this program object before the second run starts.
        CProgramDriver program(kSwitch + " -t \"" + out_ + "\" " + newer, folder_.Path());
        HWND question = program.WaitForWindow(L"Warning - ");
        ASSERT_NE(question, nullptr);
        const std::wstring texts = CProgramDriver::AllTexts(question);
        EXPECT_NE(texts.find(L"6.0"), std::wstring::npos);
        // The question names a second version besides the file's own: 5.3, which Make writes by
        // default and which raises no question.
        EXPECT_NE(texts.find(L"5.3"), std::wstring::npos);
        CProgramDriver::Click(CProgramDriver::FindControl(question, L"&Yes"));
        EXPECT_EQ(program.WaitForExit(), 0u);
        EXPECT_EQ(ReadWholeFile(out_ + "\\newer.txt"), "from the future");
    }
    const std::string old = Make("old.txt.kve", "ancient", "B", '9', '4');
    // The valid file comes after the obsolete one, so its missing output shows that the run
    // stopped and did not merely skip one file.
    CProgramDriver program(kSwitch + " -t \"" + out_ + "\" " + old + " " + Make("after.txt.kve", "after"),
                           folder_.Path());
    HWND notice = program.WaitForWindow(L"Kestrelvane Decrypter");
    ASSERT_NE(notice, nullptr);
    EXPECT_NE(CProgramDriver::AllTexts(notice).find(L"old version of Kestrelvane"), std::wstring::npos);
    CProgramDriver::Click(CProgramDriver::FindControl(notice, L"OK"));
    program.WaitForExit();
    EXPECT_FALSE(Exists(out_ + "\\after.txt")) << "no file is processed after the obsolete one";
}

TEST_F(DesktopRun, SpanishCaptionsFollowTheRegistryPreference) {
    // Replaces the English set by SetUp and has to happen before the program is started.
    SetLanguagePreference("Spanish");
    const std::string file = Make("es.txt.kve", "hola");
    CProgramDriver program("\"/QORTAXLUPN:not the passphrase\" -t \"" + out_ + "\" " + file, folder_.Path());
    HWND error = program.WaitForWindow(L"Error - Kestrelvane Decrypter");
    ASSERT_NE(error, nullptr);
    const std::wstring texts = CProgramDriver::AllTexts(error);
    EXPECT_NE(texts.find(L"La contraseña especificada es incorrecta"), std::wstring::npos);
    // Captions are matched with their '&', so these checks also cover the translated access keys.
    EXPECT_NE(CProgramDriver::FindControl(error, L"&Reingresar llave"), nullptr);
    EXPECT_NE(CProgramDriver::FindControl(error, L"&Omitir archivo"), nullptr);
    CProgramDriver::Click(CProgramDriver::FindControl(error, L"&Reingresar llave"));
    HWND dialog = program.WaitForWindow(L"Introducir frase de contraseña - Kestrelvane Decrypter");
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(CProgramDriver::FindControl(dialog, L"Cancelar"), nullptr);
    EXPECT_NE(CProgramDriver::FindControl(dialog, L"Ayuda"), nullptr);
    CProgramDriver::Click(CProgramDriver::FindControl(dialog, L"Cancelar"));
    // Cancelling the new passphrase leaves nothing processed, and since the switch was given, that
    // shows as -1 rather than 0.
    EXPECT_EQ(program.WaitForExit(), static_cast<DWORD>(-1));
}

TEST_F(DesktopRun, ProgressCancelAnsweredNoLetsTheRunFinish) {
    CProgramDriver program(MakeSmallThenLarge(), folder_.Path());
    HWND progress = ProgressAtWork(program);
    ASSERT_NE(progress, nullptr);
    // The window takes input before the small file is placed on a busy machine.
    ASSERT_TRUE(CProgramDriver::WaitUntil([this] { return Exists(folder_ / "small.txt"); }));
    // Cancel, then the close box: the same question, answered No each time.
    const std::function<void()> asks[] = {
        [progress] { CProgramDriver::Click(CProgramDriver::FindControl(progress, L"Cancel")); },
        [progress] { PostMessageW(progress, WM_SYSCOMMAND, SC_CLOSE, 0); },
    };
    for (const auto& ask : asks) {
        // The close command is posted, not sent. A sent message would return only after the
        // question was answered, and this same thread has to answer it, so the test would block
        // itself.
        ask();
        HWND question = AbortQuestion(program);
        ASSERT_NE(question, nullptr);
        CProgramDriver::Click(CProgramDriver::FindControl(question, L"&No"));
        // Both rounds raise the same question, so the first must be gone before the second is
        // looked for.
        ASSERT_TRUE(CProgramDriver::WaitUntil([question] { return !CProgramDriver::Showing(question); }));
    }
    EXPECT_EQ(program.WaitForExit(), 0u);
    std::vector<std::string> expected = {"small.txt"};
    for (int i = 0; i < kLargeCopies; ++i) {
        SCOPED_TRACE(LargeName(i));
        // Compared inside EXPECT_TRUE, because EXPECT_EQ would print megabytes of content on a
        // mismatch.
        EXPECT_TRUE(ReadWholeFile(folder_ / LargeName(i)) == LargeContainer().Content);
        expected.push_back(LargeName(i));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesIn(folder_.Path()), expected) << "every encrypted file was replaced by its output";
}

TEST_F(DesktopRun, ProgressCancelAnsweredYesStopsAndLeavesNoPartialOutput) {
    CProgramDriver program(MakeSmallThenLarge(), folder_.Path());
    HWND progress = ProgressAtWork(program);
    ASSERT_NE(progress, nullptr);
    // The window takes input before the small file is placed on a busy machine.
    ASSERT_TRUE(CProgramDriver::WaitUntil([this] { return Exists(folder_ / "small.txt"); }));
    CProgramDriver::Click(CProgramDriver::FindControl(progress, L"Cancel"));
    HWND question = AbortQuestion(program);
    ASSERT_NE(question, nullptr);
    CProgramDriver::Click(CProgramDriver::FindControl(question, L"&Yes"));
    EXPECT_EQ(program.WaitForExit(), 0u) << "without the passphrase switch the exit code is 0";
    EXPECT_EQ(ReadWholeFile(folder_ / "small.txt"), "small") << "a file finished before the abort stays";
    // The file in work at the abort and every later one keep their encrypted
    // file and get no output, not even a partial or temporary one.
    std::vector<std::string> expected = {"small.txt"};
    int untouched = 0;
    for (int i = 0; i < kLargeCopies; ++i) {
        SCOPED_TRACE(LargeName(i));
        const std::string encrypted = folder_ / (LargeName(i) + ".kve");
        // How far the run gets before the abort depends on the machine, so each copy may be in
        // either state. If the abort hits large1, the expected list is small.txt, large0.bin and
        // the three containers large1 to large3, and untouched is 3.
        if (Exists(encrypted)) {
            ++untouched;
            EXPECT_TRUE(ReadWholeFile(encrypted) == LargeContainer().Bytes);
            expected.push_back(LargeName(i) + ".kve");
        } else {
            EXPECT_TRUE(ReadWholeFile(folder_ / LargeName(i)) == LargeContainer().Content);
            expected.push_back(LargeName(i));
        }
    }
    // If all four copies were finished, the abort was never put to the test, so that counts as a
    // failure too.
    EXPECT_GE(untouched, 1) << "the run ended before the abort could stop it";
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesIn(folder_.Path()), expected);
}

// Ctrl+Alt+R answers only the wrong-passphrase question (with a repair
// attempt); the passphrase dialog, the overwrite question and the plain error
// dialog ignore it. One run meets all four.
TEST_F(DesktopRun, RepairShortcutWorksOnlyInTheWrongPassphraseQuestion) {
    // This file is passed first and brings up the overwrite question and the plain error. The
    // damaged file follows and brings up the wrong-passphrase question, so the windows come in a
    // fixed order.
    const std::string kept = Make("kept.txt.kve", "fresh");
    WriteWholeFile(out_ + "\\kept.txt", "old");
    // Held open without sharing until the plain error dialog is answered.
    std::unique_ptr<void, decltype(&CloseHandle)> lock(
        CreateFileA((out_ + "\\kept.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), &CloseHandle);
    // The smart pointer closes the handle even when a later ASSERT leaves the test early. The
    // normal path releases it sooner, with reset().
    ASSERT_NE(lock.get(), INVALID_HANDLE_VALUE);
    // A damaged file: its compressed stream ends half-way.
    TContainerPlan damaged;
    damaged.Content = SampleContent(400000, 9);
    // Cuts the stream while the container is being encoded: 1000 bytes would become 500.
    damaged.AlterStream = [](std::string& stream) { stream.resize(stream.size() / 2); };
    WriteWholeFile(folder_ / "damaged.txt.kve", EncodeContainer(damaged));
    CProgramDriver program("-t \"" + out_ + "\" " + kept + " \"" + (folder_ / "damaged.txt.kve") + "\"", folder_.Path());
    const auto pressRepair = [](HWND window) {
        // VK_MENU is the Alt key. The tests check that nothing happens, and there is no event to
        // wait for, so a fixed pause gives the window time to react if it were going to.
        CProgramDriver::PressKeys(window, {VK_CONTROL, VK_MENU}, 'R');
        Sleep(700);
    };

    HWND dialog = program.WaitForWindow(L"Enter Passphrase");
    ASSERT_NE(dialog, nullptr);
    HWND edit = FindWindowExW(dialog, nullptr, L"Edit", nullptr);
    pressRepair(dialog);
    EXPECT_TRUE(CProgramDriver::Showing(dialog)) << "passphrase dialog";
    // The shortcut must not type its letter into the field either.
    EXPECT_EQ(CProgramDriver::Text(edit), L"");
    CProgramDriver::Type(edit, kPassphrase);
    CProgramDriver::Click(CProgramDriver::FindControl(dialog, L"OK"));

    HWND question = program.WaitForWindow(L"Warning - ");
    ASSERT_NE(question, nullptr);
    pressRepair(question);
    EXPECT_TRUE(CProgramDriver::Showing(question)) << "overwrite question";
    CProgramDriver::Click(CProgramDriver::FindControl(question, L"&Yes"));

    HWND error = program.WaitForWindow(L"Error - ");
    ASSERT_NE(error, nullptr);
    // The system error code marks this as the plain error dialog, whose caption begins like that
    // of the wrong-passphrase question.
    EXPECT_NE(CProgramDriver::AllTexts(error).find(L"Operating System Error Code: "), std::wstring::npos);
    pressRepair(error);
    EXPECT_TRUE(CProgramDriver::Showing(error)) << "plain error dialog";
    lock.reset();
    CProgramDriver::Click(CProgramDriver::FindControl(error, L"&Retry"));
    // The next window's caption also begins with "Error - ", so this one must have closed before
    // the search starts.
    ASSERT_TRUE(CProgramDriver::WaitUntil([error] { return !CProgramDriver::Showing(error); }));

    HWND wrongKey = program.WaitForWindow(L"Error - ");
    ASSERT_NE(wrongKey, nullptr);
    // The passphrase is the right one here: the damage to the stream is reported to the user as a
    // wrong password.
    EXPECT_NE(CProgramDriver::AllTexts(wrongKey).find(L"The password specified is wrong"), std::wstring::npos);
    // Sent without the pause and the still-showing check used above, because here the shortcut is
    // meant to answer the question and let the run end.
    CProgramDriver::PressKeys(wrongKey, {VK_CONTROL, VK_MENU}, 'R');
    EXPECT_EQ(program.WaitForExit(), 0u);

    EXPECT_EQ(ReadWholeFile(out_ + "\\kept.txt"), "fresh");
    // 'R' sorts before 'k', since capitals have lower character values.
    EXPECT_EQ(FilesIn(out_), (std::vector<std::string>{"Repair_damaged.txt", "kept.txt"}));
    // What could be decoded before the damage, and nothing else.
    const std::string repaired = ReadWholeFile(out_ + "\\Repair_damaged.txt");
    EXPECT_GT(repaired.size(), 0u);
    EXPECT_LT(repaired.size(), damaged.Content.size());
    // Compares only as many characters as were recovered, so any correct prefix passes whatever
    // its length. The two checks before it rule out an empty and a complete result.
    EXPECT_TRUE(damaged.Content.compare(0, repaired.size(), repaired) == 0) << "not a prefix of the content";
}

TEST_F(DesktopRun, NewerVersionQuestionNoSkipsTheFileYesToAllAsksNoMore) {
    // The versions are 6.0, 5.4, 5.9 and 7.1, in this order. The second shows that a higher minor
    // version alone is enough to raise the question.
    const std::string files = Make("first.txt.kve", "first", "B", '0', '6') + " " +
                              Make("second.txt.kve", "second", "B", '4', '5') + " " +
                              Make("third.txt.kve", "third", "B", '9', '5') + " " +
                              Make("fourth.txt.kve", "fourth", "B", '1', '7');
    CProgramDriver program(kSwitch + " -t \"" + out_ + "\" " + files, folder_.Path());
    const struct {
        const wchar_t* Version;
        const wchar_t* Button;
    } questions[] = {{L"6.0", L"&No"}, {L"5.4", L"Yes to &All"}};
    for (const auto& asked : questions) {
        HWND question = program.WaitForWindow(L"Warning - ");
        ASSERT_NE(question, nullptr);
        EXPECT_NE(CProgramDriver::AllTexts(question).find(asked.Version), std::wstring::npos);
        CProgramDriver::Click(CProgramDriver::FindControl(question, asked.Button));
        // Both questions match the same caption, so the answered one must disappear before the
        // next search.
        ASSERT_TRUE(CProgramDriver::WaitUntil([question] { return !CProgramDriver::Showing(question); }));
    }
    // No third question: 5.9 and 7.1 are decrypted at once.
    const auto asking = [&program] {
        // Looks once at the current captions without waiting, so it can be polled together with
        // Running().
        for (const std::wstring& caption : program.Captions())
            if (caption.find(L"Warning - ") != std::wstring::npos) return true;
        return false;
    };
    // Stops at whichever comes first, the end of the program or an unwanted third question.
    // Waiting for the exit alone would leave such a question unanswered and hide the cause.
    ASSERT_TRUE(CProgramDriver::WaitUntil([&] { return !program.Running() || asking(); }));
    ASSERT_FALSE(asking()) << "asked again after Yes to All";
    EXPECT_EQ(program.WaitForExit(), 1u) << "only the file answered No counts";
    EXPECT_FALSE(Exists(out_ + "\\first.txt"));
    EXPECT_EQ(ReadWholeFile(out_ + "\\second.txt"), "second");
    EXPECT_EQ(ReadWholeFile(out_ + "\\third.txt"), "third");
    EXPECT_EQ(ReadWholeFile(out_ + "\\fourth.txt"), "fourth");
}

TEST_F(DesktopRun, CapsLockIndicatorFollowsTheKey) {
    CProgramDriver program("-t \"" + out_ + "\" " + Make("caps.txt.kve", "caps"), folder_.Path());
    HWND dialog = program.WaitForWindow(L"Enter Passphrase");
    ASSERT_NE(dialog, nullptr);
    // Each indicator picture sits right before its label.
    HWND caps = GetWindow(CProgramDriver::FindControl(dialog, L"Caps Lock"), GW_HWNDPREV);
    HWND num = GetWindow(CProgramDriver::FindControl(dialog, L"Num Lock"), GW_HWNDPREV);
    // GetWindow returns null for a null handle, so this also catches a label that was not found.
    ASSERT_TRUE(caps && num);
    // The starting pictures are the reference instead of a fixed on or off state, so the test
    // works whether Caps Lock is on or off when it begins.
    const HBITMAP capsBefore = PictureOf(caps);
    const HBITMAP numBefore = PictureOf(num);
    CProgramDriver::PressKeys(dialog, {}, VK_CAPITAL);
    EXPECT_TRUE(CProgramDriver::WaitUntil([&] { return PictureOf(caps) != capsBefore; }));
    // Read after the Caps Lock picture has changed, so it shows that the other indicator did not
    // react to the same key press.
    EXPECT_EQ(PictureOf(num), numBefore);
    // The second press puts the key back as it was found. It also expects the very same bitmap
    // handle again, so the program has to reuse its pictures rather than load new ones.
    CProgramDriver::PressKeys(dialog, {}, VK_CAPITAL);
    EXPECT_TRUE(CProgramDriver::WaitUntil([&] { return PictureOf(caps) == capsBefore; }));
    CProgramDriver::Click(CProgramDriver::FindControl(dialog, L"Cancel"));
    EXPECT_EQ(program.WaitForExit(), 0u);
}

}  // namespace
}  // namespace kv::test

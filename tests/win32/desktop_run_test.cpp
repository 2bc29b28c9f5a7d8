// KVDecrypt.exe run as a user runs it: containers made by the test encoder,
// the program started with files and switches, its real windows answered
// from outside, and the decrypted files and exit code checked.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <cwchar>

#include "tests/support/container_encoder.h"
#include "tests/support/temp_folder.h"
#include "tests/win32/program_driver.h"

namespace kv::test {
namespace {

// The quotes enclose the whole switch, so a passphrase with spaces would still arrive as one
// argument.
const std::string kSwitch = std::string("\"/QORTAXLUPN:") + kTestPassphrase + "\"";

// One container to make and the name its decrypted file should get.
struct TCase {
    const char* File;
    const char* Initials;
    char Compression;
    const char* StoredName;  // "" for none
    const char* Output;
};

// Each test gets an empty source folder and a destination inside it, and starts its own process of
// the program. The language is fixed first, because the tests find windows and buttons by their
// captions.
class DesktopRun : public ::testing::Test {
protected:
    void SetUp() override {
        SetLanguagePreference("English");
        CreateDirectoryA(out_.c_str(), nullptr);
    }
    // Runs even after a failed ASSERT, so the language chosen by one test is not left in place for
    // the next.
    void TearDown() override { SetLanguagePreference(""); }

    // Writes a container into the source folder and returns its path already quoted for the
    // command line. The version arguments come minor first: the defaults make 5.3, and '0', '6'
    // makes 6.0.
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
    bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

    // Must stay above out_, whose initial value is built from it; members are initialised in the
    // order they are declared.
    CTempFolder folder_;
    std::string out_ = folder_ / "out";
};

// All six containers go to a single run, covering each cipher letter alone and in chains, both
// compression flags, and names with and without a stored one.
TEST_F(DesktopRun, SwitchDecryptsEveryAlgorithmStringWithoutDialog) {
    const TCase cases[] = {
        {"blowfish.txt.kve", "B", 'Z', "", "blowfish.txt"},
        {"rijndael.kve", "R", 'N', "rijndael.bin", "rijndael.bin"},
        {"triple.doc.kve", "T", 'Z', "", "triple.doc"},
        {"gost.kve", "G", 'N', "gost-name.txt", "gost-name.txt"},
        {"chain.kve", "BRTG", 'Z', "chain.dat", "chain.dat"},
        {"pair.csv.kve", "RT", 'N', "", "pair.csv"},
    };
    std::string arguments = kSwitch + " -t \"" + out_ + "\"";
    for (const TCase& c : cases) {
        TContainerPlan plan;
        // The first letter of the file name picks the content. The six letters differ, so a mix-up
        // between outputs would show, and the check below can build the same bytes again.
        plan.Content = SampleContent(30000, static_cast<unsigned>(c.File[0]));
        plan.Initials = c.Initials;
        plan.CompressionFlag = c.Compression;
        // Without a stored name the output is expected under the container's name less its .kve
        // ending, as pair.csv.kve gives pair.csv.
        if (*c.StoredName) plan.Name = c.StoredName, plan.NameFlag = 'Z';
        WriteWholeFile(folder_ / c.File, EncodeContainer(plan));
        arguments += " \"" + (folder_ / c.File) + "\"";
    }
    CProgramDriver program(arguments, folder_.Path());
    ASSERT_EQ(program.WaitForExit(), 0u);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        EXPECT_EQ(ReadWholeFile(out_ + "\\" + c.Output), SampleContent(30000, static_cast<unsigned>(c.File[0])));
        EXPECT_TRUE(Exists(folder_ / c.File)) << "a run into a destination keeps the encrypted files";
    }
}

// Covers two ways to have nothing to do: a file that is no container and a path that does not
// exist. No window is answered, so the program has to end by itself.
TEST_F(DesktopRun, ExitCodeIsMinusOneWhenNothingWasProcessed) {
    WriteWholeFile(folder_ / "plain.txt", "not encrypted");
    CProgramDriver program(kSwitch + " \"" + (folder_ / "plain.txt") + "\" \"" + (folder_ / "missing.kve") + "\"",
                           folder_.Path());
    // Exit codes are unsigned, so -1 is compared as 0xFFFFFFFF.
    EXPECT_EQ(program.WaitForExit(), static_cast<DWORD>(-1));
}

// The good file comes first and the broken one second, so the exit code 1 counts the failure alone
// and not the files handled.
TEST_F(DesktopRun, ExitCodeCountsFilesNotDecrypted) {
    const std::string good = Make("good.txt.kve", "good");
    WriteWholeFile(folder_ / "broken.kve", "%Not a container at all, just text%");
    CProgramDriver program(kSwitch + " -t \"" + out_ + "\" " + good + " \"" + (folder_ / "broken.kve") + "\"",
                           folder_.Path());
    // The broken header is reported in a message box.
    HWND box = program.WaitForWindow(L"Kestrelvane Decrypter");
    ASSERT_NE(box, nullptr);
    // The program stays open until the box is answered, so the click must come before the wait for
    // its exit.
    CProgramDriver::Click(CProgramDriver::FindControl(box, L"OK"));
    EXPECT_EQ(program.WaitForExit(), 1u);
    EXPECT_EQ(ReadWholeFile(out_ + "\\good.txt"), "good");
}

// No passphrase switch is given here, which is what brings up the dialog.
TEST_F(DesktopRun, PassphraseDialogEnablesOkOnlyWithTextAndHidesTypingOnRequest) {
    const std::string file = Make("typed.txt.kve", "typed content");
    CProgramDriver program("-t \"" + out_ + "\" " + file, folder_.Path());
    HWND dialog = program.WaitForWindow(L"Enter Passphrase - Kestrelvane Decrypter");
    ASSERT_NE(dialog, nullptr);
    HWND ok = CProgramDriver::FindControl(dialog, L"OK");
    // The edit field has no caption to search for, so it is found by its window class.
    HWND edit = FindWindowExW(dialog, nullptr, L"Edit", nullptr);
    HWND hide = CProgramDriver::FindControl(dialog, L"&Hide Typing");
    ASSERT_TRUE(ok && edit && hide);
    EXPECT_FALSE(IsWindowEnabled(ok));
    CProgramDriver::Type(edit, L"x");
    EXPECT_TRUE(IsWindowEnabled(ok));
    CProgramDriver::Type(edit, L"");
    EXPECT_FALSE(IsWindowEnabled(ok)) << "deleting every character disables OK again";
    EXPECT_EQ(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0), L'*');
    // The box starts checked, so the first click shows the typing and the second hides it again. A
    // password character of 0 means plain text.
    SendMessageW(hide, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0), 0) << "unchecked: plain text";
    SendMessageW(hide, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0), L'*');
    // Widens the passphrase one char at a time, which is right for ASCII text.
    CProgramDriver::Type(edit, std::wstring(kTestPassphrase, kTestPassphrase + std::strlen(kTestPassphrase)));
    CProgramDriver::Click(ok);
    EXPECT_EQ(program.WaitForExit(), 0u) << "without the switch the exit code is always 0";
    EXPECT_EQ(ReadWholeFile(out_ + "\\typed.txt"), "typed content");
}

// Neither a switch nor a destination is given, so a decrypted file would appear beside the
// container; that is where the test looks for it.
TEST_F(DesktopRun, CancelledPassphraseDialogChangesNothing) {
    const std::string file = Make("kept.txt.kve", "kept");
    CProgramDriver program(file, folder_.Path());
    HWND dialog = program.WaitForWindow(L"Enter Passphrase");
    ASSERT_NE(dialog, nullptr);
    CProgramDriver::Click(CProgramDriver::FindControl(dialog, L"Cancel"));
    EXPECT_EQ(program.WaitForExit(), 0u);
    EXPECT_TRUE(Exists(folder_ / "kept.txt.kve"));
    EXPECT_FALSE(Exists(folder_ / "kept.txt"));
}

// The key from the switch fails first, and the one typed afterwards must be used for the same
// file.
TEST_F(DesktopRun, WrongPassphraseThenReenterKey) {
    const std::string file = Make("again.txt.kve", "again");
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
    // The first wrong key leaves no trace in the exit code, since the file was decrypted in the
    // end.
    EXPECT_EQ(program.WaitForExit(), 0u);
    EXPECT_EQ(ReadWholeFile(out_ + "\\again.txt"), "again");
}

// The two buttons differ in the exit code: skipping counts one file not decrypted, while aborting
// gives -1. Neither may leave an output file.
TEST_F(DesktopRun, WrongPassphraseSkipAndAbort) {
    const struct {
        const wchar_t* Button;
        DWORD Exit;
    } answers[] = {{L"&Skip File", 1u}, {L"&Abort", static_cast<DWORD>(-1)}};
    for (const auto& answer : answers) {
        // The trace needs a narrow string; the captions are plain ASCII, so narrowing each
        // character keeps them readable.
        SCOPED_TRACE(std::string(answer.Button, answer.Button + wcslen(answer.Button)));
        const std::string file = Make("skip.txt.kve", "skip");
        CProgramDriver program("\"/QORTAXLUPN:not the passphrase\" -t \"" + out_ + "\" " + file, folder_.Path());
        HWND error = program.WaitForWindow(L"Error - ");
        ASSERT_NE(error, nullptr);
        CProgramDriver::Click(CProgramDriver::FindControl(error, answer.Button));
        EXPECT_EQ(program.WaitForExit(), answer.Exit);
        EXPECT_FALSE(Exists(out_ + "\\skip.txt"));
    }
}

TEST_F(DesktopRun, OverwriteQuestionNoKeepsTheFileYesToAllReplacesEvery) {
    // Made once for both rounds, because a run into a destination keeps its containers.
    const std::string first = Make("one.txt.kve", "new one");
    const std::string second = Make("two.txt.kve", "new two");
    const struct {
        // "No" answers for one file only, so two questions come. "Yes to All" also covers the
        // second file, so one question is enough.
        const wchar_t* Button;
        int Questions;
        const char* One;
        const char* Two;
    } answers[] = {{L"&No", 2, "old", "old"}, {L"Y&es to All", 1, "new one", "new two"}};
    for (const auto& answer : answers) {
        // Both targets are reset each round; otherwise the second round would depend on what the
        // first left behind.
        WriteWholeFile(out_ + "\\one.txt", "old");
        WriteWholeFile(out_ + "\\two.txt", "old");
        CProgramDriver program(kSwitch + " -t \"" + out_ + "\" " + first + " " + second, folder_.Path());
        for (int i = 0; i < answer.Questions; ++i) {
            HWND question = program.WaitForWindow(L"Warning - Kestrelvane Decrypter");
            ASSERT_NE(question, nullptr);
            EXPECT_NE(CProgramDriver::AllTexts(question).find(L"Do you want to overwrite this file?"), std::wstring::npos);
            CProgramDriver::Click(CProgramDriver::FindControl(question, answer.Button));
            // Both questions have the same title. The pause gives the answered window time to
            // close, so that the next wait does not find it again.
            Sleep(300);
        }
        // The outputs are read only after the program has ended and finished writing them.
        program.WaitForExit();
        EXPECT_EQ(ReadWholeFile(out_ + "\\one.txt"), answer.One);
        EXPECT_EQ(ReadWholeFile(out_ + "\\two.txt"), answer.Two);
    }
}

// Consent to overwrite does not help while another handle blocks the file, so an error window has
// to follow the question.
TEST_F(DesktopRun, LockedTargetAsksRetrySkipAbort) {
    const std::string file = Make("locked.txt.kve", "fresh");
    WriteWholeFile(out_ + "\\locked.txt", "old");
    // Held open without sharing: the program cannot replace it.
    HANDLE lock = CreateFileA((out_ + "\\locked.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    CProgramDriver program(kSwitch + " -t \"" + out_ + "\" " + file, folder_.Path());
    HWND question = program.WaitForWindow(L"Warning - ");
    ASSERT_NE(question, nullptr);
    CProgramDriver::Click(CProgramDriver::FindControl(question, L"&Yes"));
    HWND error = program.WaitForWindow(L"Error - ");
    ASSERT_NE(error, nullptr);
    EXPECT_NE(CProgramDriver::AllTexts(error).find(L"Operating System Error Code: "), std::wstring::npos);
    // Retry with the file released succeeds.
    CloseHandle(lock);
    // The handle must be closed before this click, or the retry would meet the same lock.
    CProgramDriver::Click(CProgramDriver::FindControl(error, L"&Retry"));
    EXPECT_EQ(program.WaitForExit(), 0u);
    EXPECT_EQ(ReadWholeFile(out_ + "\\locked.txt"), "fresh");
}

// A newer container may be opened after a question, while an obsolete one ends the whole run after
// a notice.
TEST_F(DesktopRun, NewerVersionQuestionAndObsoleteVersionNotice) {
    const std::string newer = Make("newer.txt.kve", "from the future", "B", '0', '6');
    {
        CProgramDriver program(kSwitch + " -t \"" + out_ + "\" " + newer, folder_.Path());
        HWND question = program.WaitForWindow(L"Warning - ");
        ASSERT_NE(question, nullptr);
        const std::wstring texts = CProgramDriver::AllTexts(question);
        // The question has to name both versions: 6.0 from the container and 5.3, which is also
        // the default of Make.
        EXPECT_NE(texts.find(L"6.0"), std::wstring::npos);
        EXPECT_NE(texts.find(L"5.3"), std::wstring::npos);
        CProgramDriver::Click(CProgramDriver::FindControl(question, L"&Yes"));
        EXPECT_EQ(program.WaitForExit(), 0u);
        EXPECT_EQ(ReadWholeFile(out_ + "\\newer.txt"), "from the future");
    }
    // Major 4 and minor 9 make version 4.9.
    const std::string old = Make("old.txt.kve", "ancient", "B", '9', '4');
    // The healthy container is listed after the old one, so its missing output shows that the run
    // stopped there.
    CProgramDriver program(kSwitch + " -t \"" + out_ + "\" " + old + " " + Make("after.txt.kve", "after"),
                           folder_.Path());
    HWND notice = program.WaitForWindow(L"Kestrelvane Decrypter");
    ASSERT_NE(notice, nullptr);
    EXPECT_NE(CProgramDriver::AllTexts(notice).find(L"old version of Kestrelvane"), std::wstring::npos);
    CProgramDriver::Click(CProgramDriver::FindControl(notice, L"OK"));
    program.WaitForExit();
    EXPECT_FALSE(Exists(out_ + "\\after.txt")) << "no file is processed after the obsolete one";
}

// Goes through a wrong key and then a cancelled dialog, so two windows are checked for translated
// captions.
TEST_F(DesktopRun, SpanishCaptionsFollowTheRegistryPreference) {
    // Replaces the English set in SetUp, and must come before the program starts.
    SetLanguagePreference("Spanish");
    const std::string file = Make("es.txt.kve", "hola");
    CProgramDriver program("\"/QORTAXLUPN:not the passphrase\" -t \"" + out_ + "\" " + file, folder_.Path());
    // This title is still expected in English; the text and buttons inside are in Spanish.
    HWND error = program.WaitForWindow(L"Error - Kestrelvane Decrypter");
    ASSERT_NE(error, nullptr);
    const std::wstring texts = CProgramDriver::AllTexts(error);
    EXPECT_NE(texts.find(L"La contraseña especificada es incorrecta"), std::wstring::npos);
    EXPECT_NE(CProgramDriver::FindControl(error, L"&Reingresar llave"), nullptr);
    EXPECT_NE(CProgramDriver::FindControl(error, L"&Omitir archivo"), nullptr);
    CProgramDriver::Click(CProgramDriver::FindControl(error, L"&Reingresar llave"));
    HWND dialog = program.WaitForWindow(L"Introducir frase de contraseña - Kestrelvane Decrypter");
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(CProgramDriver::FindControl(dialog, L"Cancelar"), nullptr);
    EXPECT_NE(CProgramDriver::FindControl(dialog, L"Ayuda"), nullptr);
    CProgramDriver::Click(CProgramDriver::FindControl(dialog, L"Cancelar"));
    // With the switch given, cancelling the dialog ends in -1; the cancelled run without the
    // switch expects 0.
    EXPECT_EQ(program.WaitForExit(), static_cast<DWORD>(-1));
}

}  // namespace
}  // namespace kv::test

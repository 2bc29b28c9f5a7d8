// The main window used as a user uses it: the program started without
// arguments, files handed to it by a paste (Ctrl+V and the Paste item), a drop
// and the open dialog, the passphrase typed, the result line read until it
// goes; the About box, the licence viewer and the web links, with the opened
// addresses caught by a stand-in browser.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/container_encoder.h"
#include "tests/support/temp_folder.h"
#include "tests/windows/program_driver.h"

namespace kv::test {
namespace {

const std::wstring kPassphrase(kTestPassphrase, kTestPassphrase + std::strlen(kTestPassphrase));
const std::wstring kTitle = L"Kestrelvane Decrypter";

// The visible top-level window whose caption is exactly `caption`.
HWND WaitForExactWindow(CProgramDriver& program, const std::wstring& caption) {
    // Captions() lists only the program's own visible windows, so the lookup by name starts once
    // the program itself shows that caption. Null comes back when the caption does not appear
    // within the wait.
    HWND found = nullptr;
    CProgramDriver::WaitUntil([&] {
        for (const std::wstring& shown : program.Captions())
            if (shown == caption) found = FindWindowW(nullptr, caption.c_str());
        return found != nullptr && CProgramDriver::Showing(found);
    });
    return found;
}

// For failure messages, which are narrow text: each character beyond ASCII becomes a question
// mark, so "Muéstreme" is printed as "Mu?streme | ".
std::string Joined(const std::vector<std::wstring>& texts) {
    std::string all;
    for (const std::wstring& text : texts) {
        for (wchar_t c : text) all += c < 128 ? static_cast<char>(c) : '?';
        all += " | ";
    }
    return all;
}

// Travels through EnumChildWindows as its LPARAM, with Prefix going in and Found coming out.
// Prefix is borrowed and must outlive the enumeration.
struct TChildSearch {
    const std::wstring* Prefix;
    HWND Found;
};

// Returning FALSE ends the enumeration, so Found keeps the first match and later children cannot
// overwrite it.
BOOL CALLBACK MatchVisibleChild(HWND child, LPARAM data) {
    auto& search = *reinterpret_cast<TChildSearch*>(data);
    // rfind with position 0 tests only the start of the text. Hidden children are passed over, so
    // a line that is hidden but still holds its text counts as gone, which the result line checks
    // rely on.
    if (IsWindowVisible(child) && CProgramDriver::Text(child).rfind(*search.Prefix, 0) == 0) {
        search.Found = child;
        return FALSE;
    }
    return TRUE;
}

// The visible child of `window` whose text starts with `prefix`.
HWND VisibleChildStarting(HWND window, const std::wstring& prefix) {
    // EnumChildWindows also descends into children of children, so a label inside a nested panel
    // is found from the top-level window. Null means no match.
    TChildSearch search{&prefix, nullptr};
    EnumChildWindows(window, &MatchVisibleChild, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

// Sets the shell's "https" open command to the stand-in browser while it lives.
class CCaughtBrowser {
public:
    // Must be constructed before the program starts: a child process gets its copy of the
    // environment when it is created, and a KV_URL_LOG set later would not reach it. The old log
    // is deleted so that Opened() counts only addresses opened since then.
    explicit CCaughtBrowser(const std::string& log) : log_(log) {
        SetEnvironmentVariableA("KV_URL_LOG", log.c_str());
        DeleteFileA(log.c_str());
        RegCreateKeyExA(HKEY_CLASSES_ROOT, "https\\shell\\open\\command", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                        nullptr);
        char old[2048] = {};
        DWORD size = sizeof(old);
        // had_ tells a missing default value from an empty one, so the destructor knows whether to
        // write the old text back or to delete the value.
        had_ = RegQueryValueExA(key_, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(old), &size) == ERROR_SUCCESS;
        old_ = old;
        const std::string command = std::string("\"") + KV_URL_CATCHER + "\" \"%1\"";
        // The null name selects the key's default value, where the shell looks for the command.
        // REG_SZ data includes its ending NUL, hence the extra byte.
        RegSetValueExA(key_, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                       static_cast<DWORD>(command.size() + 1));
    }
    // Runs at the end of the scope, also when an ASSERT leaves the test early, so the https
    // command does not stay redirected after a failure.
    ~CCaughtBrowser() {
        if (had_)
            RegSetValueExA(key_, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(old_.c_str()),
                           static_cast<DWORD>(old_.size() + 1));
        else
            RegDeleteValueA(key_, nullptr);
        RegCloseKey(key_);
        SetEnvironmentVariableA("KV_URL_LOG", nullptr);
    }
    // The addresses opened so far, waiting for `count` of them.
    std::vector<std::string> Opened(std::size_t count) const {
        // On a timeout the shorter list is returned, so callers must check the size before they
        // index.
        std::vector<std::string> lines;
        CProgramDriver::WaitUntil([&] {
            lines.clear();
            if (GetFileAttributesA(log_.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
            const std::string all = ReadWholeFile(log_);
            std::size_t start = 0;
            // Only text ended by a newline counts, so an address still being written waits for a
            // later poll. With "u1\nu2" the loop takes "u1", moves start to 3, finds no further
            // newline and leaves one line.
            for (std::size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1)
                lines.push_back(all.substr(start, end - start));
            return lines.size() >= count;
        });
        return lines;
    }

private:
    std::string log_;
    HKEY key_ = nullptr;
    bool had_ = false;
    std::string old_;
};

// A typical test builds containers with Put(), starts the program with Start(), hands it the
// files, answers the passphrase dialog and reads the result line. TearDown() may run while the
// program is still alive; the program is ended afterwards, when program_ is destroyed.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Most lookups go by the English texts of windows and buttons, so the language is set
        // before a program starts.
        SetLanguagePreference("English");
        SetClipboardFiles({});
    }
    void TearDown() override {
        SetClipboardFiles({});
        SetLanguagePreference("");
    }

    // A container of `content` at `name` below the work folder; its path.
    std::string Put(const std::string& name, const std::string& content) {
        TContainerPlan plan;
        plan.Content = content;
        const std::string path = folder_ / name;
        // CreateDirectoryA makes one level per call, so parents come first: for
        // "tree\deeper\b.doc.kve" it makes "tree", then "tree\deeper". For a folder that already
        // exists the call just fails, and the result is ignored.
        for (std::size_t slash = path.find('\\', folder_.Path().size()); slash != std::string::npos;
             slash = path.find('\\', slash + 1))
            CreateDirectoryA(path.substr(0, slash).c_str(), nullptr);
        WriteWholeFile(path, EncodeContainer(plan));
        return path;
    }

    // The main window of a program started without arguments.
    HWND Start() {
        // The new driver is built before the assignment destroys the old one. A test that starts
        // the program repeatedly must let the previous one end first, or two main windows would
        // share the caption.
        program_ = std::make_unique<CProgramDriver>("", folder_.Path());
        HWND main = WaitForExactWindow(*program_, kTitle);
        // ASSERT macros need a function that returns void, so this only records the failure, and
        // the tests stop themselves on the null.
        EXPECT_NE(main, nullptr) << "the main window did not appear";
        return main;
    }

    // Types the passphrase into the dialog; false when it did not come.
    bool EnterPassphrase() {
        HWND dialog = program_->WaitForWindow(L"Enter Passphrase");
        if (!dialog) return false;
        CProgramDriver::Type(FindWindowExW(dialog, nullptr, L"Edit", nullptr), kPassphrase);
        CProgramDriver::Click(CProgramDriver::FindControl(dialog, L"OK"));
        // Click() only posts, so the dialog may still be up when it returns. Waiting for it to go
        // keeps later window searches from finding it.
        return CProgramDriver::WaitUntil([dialog] { return !CProgramDriver::Showing(dialog); });
    }

    // The result line once it shows; its text.
    static std::wstring ResultLine(HWND main) {
        // An empty string comes back when no line shows in time, so the comparison in the test
        // fails with a readable difference. The match is on the English wording.
        HWND line = nullptr;
        CProgramDriver::WaitUntil([&] { return (line = VisibleChildStarting(main, L"Successfully decrypted")) != nullptr; });
        return line ? CProgramDriver::Text(line) : std::wstring();
    }

    // The window is back, enabled, and takes the next run.
    static bool Usable(HWND main) {
        return CProgramDriver::WaitUntil([main] { return CProgramDriver::Showing(main) && IsWindowEnabled(main); });
    }

    static HWND SelectFilesButton(HWND main) { return CProgramDriver::FindControl(main, L"Select Files"); }

    // Members are destroyed in reverse order, so the program is ended before the folder it works
    // in is given up. Keep this one declared first.
    CTempFolder folder_;
    std::unique_ptr<CProgramDriver> program_;
};

// A file and a folder in one paste: the folder is searched through its subfolders, and the plain
// file in it is neither changed nor counted. The 3 are therefore single.txt, a.bin and b.doc.
TEST_F(MainWindow, CtrlVDecryptsThePastedFilesAndFoldersAndTheResultLineGoesAfter8500Ms) {
    const std::string single = Put("single.txt.kve", "single content");
    Put("tree\\a.bin.kve", SampleContent(70000, 3));
    Put("tree\\deeper\\b.doc.kve", "b content");
    WriteWholeFile(folder_ / "tree\\plain.txt", "not encrypted");
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(SetClipboardFiles({single, folder_ / "tree"}));
    CProgramDriver::PressKeys(main, {VK_CONTROL}, 'V');
    ASSERT_TRUE(EnterPassphrase());
    EXPECT_EQ(ResultLine(main), L"Successfully decrypted 3 files.");
    const auto shown = std::chrono::steady_clock::now();
    EXPECT_EQ(ReadWholeFile(folder_ / "single.txt"), "single content");
    EXPECT_EQ(ReadWholeFile(folder_ / "tree\\a.bin"), SampleContent(70000, 3));
    EXPECT_EQ(ReadWholeFile(folder_ / "tree\\deeper\\b.doc"), "b content");
    EXPECT_EQ(GetFileAttributesA(single.c_str()), INVALID_FILE_ATTRIBUTES) << "decrypted in place: the container goes";
    EXPECT_EQ(ReadWholeFile(folder_ / "tree\\plain.txt"), "not encrypted");
    // The line hides itself 8.5 s after it appeared (polled every 50 ms).
    ASSERT_TRUE(CProgramDriver::WaitUntil([main] { return !VisibleChildStarting(main, L"Successfully"); }));
    // The clock started after the poll that saw the line, so the measured time may fall a little
    // under 8.5 s. The limits leave 1 s below and 3.5 s above for that and for a slow machine.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - shown).count();
    EXPECT_GT(seconds, 7.5);
    EXPECT_LT(seconds, 12.0);
    EXPECT_TRUE(Usable(main));
}

RECT RectOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

// Whether `window` is centred on `around` within two pixels (halving and the
// frames' rounding).
::testing::AssertionResult CentredOn(HWND window, const RECT& around) {
    const RECT r = RectOf(window);
    // The sum of two opposite edges is twice the centre, so no halving loses a pixel here. If
    // around spans 70 to 470 the sum is 540; a window from 120 to 424 gives 544, so dx is 4 and
    // still passes, while 5 would fail.
    const long dx = (r.left + r.right) - (around.left + around.right);
    const long dy = (r.top + r.bottom) - (around.top + around.bottom);
    if (dx >= -4 && dx <= 4 && dy >= -4 && dy <= 4) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the window at (" << r.left << ", " << r.top << ")-(" << r.right << ", "
                                         << r.bottom << ") is not centred on (" << around.left << ", " << around.top
                                         << ")-(" << around.right << ", " << around.bottom << ")";
}

// A run started from the main window shows its windows where the user looks,
// wherever the main window stands: the progress window over the main window,
// the passphrase dialog and the overwrite question over the progress window.
TEST_F(MainWindow, ARunsWindowsAreCentredOverTheMainWindowWhereverItStands) {
    const std::string file = Put("placed.txt.kve", "placed content");
    // A file already standing at the output's path is what makes the run ask the overwrite
    // question checked below.
    WriteWholeFile(folder_ / "placed.txt", "old");
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    // Away from the screen's centre and from its corner.
    SetWindowPos(main, nullptr, 70, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const RECT mainRect = RectOf(main);
    ASSERT_EQ(mainRect.left, 70);
    ASSERT_TRUE(SetClipboardFiles({file}));
    CProgramDriver::PressKeys(main, {VK_CONTROL}, 'V');
    // EnterPassphrase() would answer the dialog at once; here it has to stay up until its place
    // has been compared with the progress window's.
    HWND dialog = program_->WaitForWindow(L"Enter Passphrase");
    HWND progress = program_->WaitForWindow(L"Decrypting - ");
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(CentredOn(progress, mainRect));
    EXPECT_TRUE(CentredOn(dialog, RectOf(progress)));
    CProgramDriver::Type(FindWindowExW(dialog, nullptr, L"Edit", nullptr), kPassphrase);
    CProgramDriver::Click(CProgramDriver::FindControl(dialog, L"OK"));
    HWND question = program_->WaitForWindow(L"Warning - ");
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(CentredOn(question, RectOf(progress)));
    // The window text keeps the ampersand that marks the access key, and FindControl() compares
    // the whole text.
    CProgramDriver::Click(CProgramDriver::FindControl(question, L"&Yes"));
    EXPECT_EQ(ResultLine(main), L"Successfully decrypted 1 files.");
    EXPECT_EQ(ReadWholeFile(folder_ / "placed.txt"), "placed content");
}

// Also run against the shipped 32-bit program under emulation.
TEST_F(MainWindow, CtrlVOfTwoContainersDecryptsBoth) {
    const std::string first = Put("first.txt.kve", "first content");
    const std::string second = Put("second.bin.kve", SampleContent(40000, 5));
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(SetClipboardFiles({first, second}));
    CProgramDriver::PressKeys(main, {VK_CONTROL}, 'V');
    ASSERT_TRUE(EnterPassphrase());
    EXPECT_EQ(ResultLine(main), L"Successfully decrypted 2 files.");
    EXPECT_EQ(ReadWholeFile(folder_ / "first.txt"), "first content");
    EXPECT_EQ(ReadWholeFile(folder_ / "second.bin"), SampleContent(40000, 5));
}

TEST_F(MainWindow, PasteItemOfTheDropAreaMenuDecryptsTheClipboardFiles) {
    const std::string file = Put("menu.txt.kve", "menu content");
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(SetClipboardFiles({file}));
    // The drop area's menu from the keyboard, then its one item.
    HWND dropArea = GetParent(SelectFilesButton(main));
    SetForegroundWindow(main);
    // An lParam of -1 is how a menu requested from the keyboard is reported, in place of a mouse
    // position. The message is posted because the menu's own message loop would keep a sent one
    // from returning.
    PostMessageW(dropArea, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(dropArea), -1);
    HWND menu = nullptr;
    // #32768 is the system's window class for popup menus, which have no caption to search by.
    ASSERT_TRUE(CProgramDriver::WaitUntil([&] { return (menu = FindWindowW(L"#32768", nullptr)) && IsWindowVisible(menu); }));
    Sleep(300);
    // Down highlights the first item and Return then chooses it.
    CProgramDriver::PressKeys(menu, {}, VK_DOWN);
    CProgramDriver::PressKeys(menu, {}, VK_RETURN);
    ASSERT_TRUE(EnterPassphrase());
    EXPECT_EQ(ResultLine(main), L"Successfully decrypted 1 files.");
    EXPECT_EQ(ReadWholeFile(folder_ / "menu.txt"), "menu content");
}

TEST_F(MainWindow, DroppedFilesAreDecryptedAndCounted) {
    const std::string first = Put("dropped1.txt.kve", "first drop");
    const std::string second = Put("sub\\dropped2.txt.kve", "second drop");
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    HWND dropArea = GetParent(SelectFilesButton(main));
    ASSERT_NE(dropArea, main) << "the drop area holds the Select Files button";
    // One file plus one folder that holds one container gives the count of 2.
    ASSERT_TRUE(program_->DropFiles(dropArea, {first, folder_ / "sub"}));
    ASSERT_TRUE(EnterPassphrase());
    EXPECT_EQ(ResultLine(main), L"Successfully decrypted 2 files.");
    EXPECT_EQ(ReadWholeFile(folder_ / "dropped1.txt"), "first drop");
    EXPECT_EQ(ReadWholeFile(folder_ / "sub\\dropped2.txt"), "second drop");
}

// A drop reaches the program in UTF-16: a name that the ANSI code page
// cannot hold is refused by name, and its look-alike ("a.kve" for
// "\u0101.kve") is another file that is never touched. The other dropped
// files run.
TEST_F(MainWindow, DroppedNameWithoutAnAnsiFormIsRefusedNotItsLookAlike) {
    // With this file in place, a lossy conversion of the dropped name would find a real container
    // and decrypt it instead of failing.
    Put("a.kve", "the look-alike");
    const std::string other = Put("other.txt.kve", "other");
    const std::wstring folder(folder_.Path().begin(), folder_.Path().end());
    TContainerPlan plan;
    plan.Content = "macron";
    WriteWholeFile(folder + L"\u0101.kve", EncodeContainer(plan));
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    HWND dropArea = GetParent(SelectFilesButton(main));
    ASSERT_TRUE(program_->DropFiles(dropArea, {folder + L"\u0101.kve", std::wstring(other.begin(), other.end())}));
    HWND box = program_->WaitForMessageBox(kTitle);
    ASSERT_NE(box, nullptr) << "windows: " << Joined(program_->Captions());
    EXPECT_NE(CProgramDriver::AllTexts(box).find(L"'" + folder + L"\u0101.kve'"), std::wstring::npos);
    // This is the command the OK button itself would send, so the button's text does not matter.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(EnterPassphrase());
    EXPECT_EQ(ResultLine(main), L"Successfully decrypted 1 files.");
    EXPECT_EQ(ReadWholeFile(folder_ / "other.txt"), "other");
    EXPECT_EQ(GetFileAttributesA((folder_ / "a").c_str()), INVALID_FILE_ATTRIBUTES) << "the look-alike was decrypted";
    // Decrypting in place removes the container, so finding it still there is a second sign that
    // it was left alone.
    EXPECT_NE(GetFileAttributesA((folder_ / "a.kve").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(MainWindow, SelectFilesOpensTheDialogAndDecryptsTheTypedFile) {
    Put("picked.txt.kve", "picked content");
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    CProgramDriver::Click(SelectFilesButton(main));
    HWND dialog = program_->WaitForWindow(L"Select the files you want to decrypt");
    ASSERT_NE(dialog, nullptr);
    // The name field of the dialog: typed, then Open.
    HWND name = nullptr;
    for (int id : {0x47C, 0x480}) {  // the name combo box (its edit), or a plain name edit
        HWND field = GetDlgItem(dialog, id);
        if (!field) continue;
        // The text goes to the edit inside the combo box; a field without a direct Edit child
        // receives it itself.
        name = FindWindowExW(field, nullptr, L"Edit", nullptr);
        if (!name) name = field;
        break;
    }
    ASSERT_NE(name, nullptr);
    // The dialog starts in the program's folder: the name is given in full.
    const std::string full = folder_ / "picked.txt.kve";
    CProgramDriver::Type(name, std::wstring(full.begin(), full.end()));
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(EnterPassphrase());
    EXPECT_EQ(ResultLine(main), L"Successfully decrypted 1 files.");
    EXPECT_EQ(ReadWholeFile(folder_ / "picked.txt"), "picked content");
}

TEST_F(MainWindow, NothingDecryptedShowsNoResultLineAndAFailingRunLeavesTheWindowUsable) {
    WriteWholeFile(folder_ / "plain.txt", "not encrypted");
    const std::string file = Put("later.txt.kve", "later content");
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    // An empty clipboard: Ctrl+V does nothing.
    CProgramDriver::PressKeys(main, {VK_CONTROL}, 'V');
    // Nothing signals that a paste was ignored, so a fixed time passes before the check that no
    // other window has come up.
    Sleep(1000);
    EXPECT_EQ(program_->Captions(), std::vector<std::wstring>{kTitle});
    // Nothing encrypted: no passphrase is asked and no result line shows.
    ASSERT_TRUE(SetClipboardFiles({folder_ / "plain.txt"}));
    CProgramDriver::PressKeys(main, {VK_CONTROL}, 'V');
    // Without this pause the wait below could succeed at once, before the run has opened any
    // window.
    Sleep(2000);
    EXPECT_TRUE(CProgramDriver::WaitUntil([this] { return program_->Captions() == std::vector<std::wstring>{kTitle}; }))
        << Joined(program_->Captions());
    ASSERT_TRUE(Usable(main));
    EXPECT_EQ(VisibleChildStarting(main, L"Successfully"), nullptr);
    // A shortcut that cannot be read fails the run: the message is shown,
    // the window comes back and takes the next run.
    ASSERT_TRUE(SetClipboardFiles({folder_ / "gone.lnk", file}));
    CProgramDriver::PressKeys(main, {VK_CONTROL}, 'V');
    HWND box = program_->WaitForMessageBox(kTitle);
    ASSERT_NE(box, nullptr) << "windows: " << Joined(program_->Captions());
    // The "(COM)" in the text ties the box to the unreadable shortcut rather than to some other
    // message.
    EXPECT_NE(CProgramDriver::AllTexts(box).find(L"(COM)"), std::wstring::npos) << CProgramDriver::AllTexts(box);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(Usable(main));
    EXPECT_EQ(VisibleChildStarting(main, L"Successfully"), nullptr);
    ASSERT_TRUE(SetClipboardFiles({file}));
    CProgramDriver::PressKeys(main, {VK_CONTROL}, 'V');
    ASSERT_TRUE(EnterPassphrase());
    // later.txt.kve was also part of the failed paste; a count of 1 now shows that the failed run
    // left its container in place.
    EXPECT_EQ(ResultLine(main), L"Successfully decrypted 1 files.");
}

// One row per language. Language is the value written to the preference, and the wide texts are
// matched against buttons, captions and the licence. Home, Update and Guide are beginnings of
// addresses, each ending in a slash, to which the test appends a page or query. Home is also the
// exact text of the link in the About box.
struct TLinkCase {
    const char* Language;
    const wchar_t* About;
    const wchar_t* Updates;
    const wchar_t* License;
    const wchar_t* Close;
    const wchar_t* LicenceCaption;
    const wchar_t* LicenceStart;
    const char* Home;
    const char* Update;
    const char* Guide;
};

TEST_F(MainWindow, AboutBoxLicenceAndWebLinksFollowTheLanguage) {
    const TLinkCase cases[] = {
        {"English", L"About", L"Updates", L"License", L"Close", L"End User License Agreement - Kestrelvane Decrypter",
         L"KESTRELVANE DECRYPTER - END USER LICENSE AGREEMENT", "https://www.kestrelvane.example/en/",
         "https://www.kestrelvane.example/en/decrypter/", "https://www.kestrelvane.example/en/guide/"},
        {"Spanish", L"Acerca de", L"Actualizaciones", L"Licencia", L"Cerrar",
         L"Contrato de licencia de usuario final - Kestrelvane Decrypter",
         L"KESTRELVANE DECRYPTER - CONTRATO DE LICENCIA DE USUARIO FINAL", "https://www.kestrelvane.example/es/",
         "https://www.kestrelvane.example/es/descifrador/", "https://www.kestrelvane.example/es/guia/"},
    };
    for (const TLinkCase& c : cases) {
        SCOPED_TRACE(c.Language);
        SetLanguagePreference(c.Language);
        // Lives for one pass of the loop, so each language has its own log and the registry is put
        // back before the next pass.
        CCaughtBrowser browser(folder_ / (std::string("opened-") + c.Language + ".txt"));
        HWND main = Start();
        ASSERT_NE(main, nullptr);
        // The help link (the label; its picture does the same).
        HWND help = VisibleChildStarting(main, c.Language[0] == 'E' ? L"Show me how" : L"Muéstreme");
        ASSERT_NE(help, nullptr);
        // A static label does not answer BM_CLICK. It reports a click to its parent by WM_COMMAND,
        // with its id in the low word and STN_CLICKED in the high word, so that notification is
        // posted directly.
        PostMessageW(GetParent(help), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(help), STN_CLICKED),
                     reinterpret_cast<LPARAM>(help));
        // Waiting for each address before the next click fixes the order of the log, which the
        // indexes 0 to 2 below depend on.
        ASSERT_EQ(browser.Opened(1).size(), 1u);

        CProgramDriver::Click(CProgramDriver::FindControl(main, c.About));
        HWND about = program_->WaitForWindow(std::wstring(c.About) + L" Kestrelvane Decrypter");
        ASSERT_NE(about, nullptr);
        const std::wstring texts = CProgramDriver::AllTexts(about);
        // The same version is expected in the update address below as 5, 3 and 0, so a version
        // change has to touch both places.
        EXPECT_NE(texts.find(L"5.3.0"), std::wstring::npos) << texts;
        EXPECT_NE(texts.find(L"Copyright"), std::wstring::npos) << texts;
        HWND link = CProgramDriver::FindControl(about, std::wstring(c.Home, c.Home + std::strlen(c.Home)));
        ASSERT_NE(link, nullptr) << texts;
        PostMessageW(about, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(link), STN_CLICKED), reinterpret_cast<LPARAM>(link));
        ASSERT_EQ(browser.Opened(2).size(), 2u);
        CProgramDriver::Click(CProgramDriver::FindControl(about, c.Updates));
        const std::vector<std::string> opened = browser.Opened(3);
        ASSERT_EQ(opened.size(), 3u);
        EXPECT_EQ(opened[0], std::string(c.Guide) + "index.htm?contextid=710");
        EXPECT_EQ(opened[1], std::string(c.Home) + "?refid=AppDialogBox");
        EXPECT_EQ(opened[2], std::string(c.Update) + "?VersionMajor=5&VersionMinor=3&VersionRelease=0");
        EXPECT_TRUE(CProgramDriver::Showing(about)) << "the About box stays open";

        CProgramDriver::Click(CProgramDriver::FindControl(about, c.License));
        HWND licence = program_->WaitForWindow(c.LicenceCaption);
        ASSERT_NE(licence, nullptr);
        // Text() returns at most 2047 characters, so these checks cover only the beginning of a
        // longer licence.
        const std::wstring text = CProgramDriver::Text(FindWindowExW(licence, nullptr, L"Edit", nullptr));
        EXPECT_EQ(text.rfind(c.LicenceStart, 0), 0u) << "the licence in the program's language";
        EXPECT_GT(text.size(), 1000u);
        PostMessageW(licence, WM_CLOSE, 0, 0);
        ASSERT_TRUE(CProgramDriver::WaitUntil([licence] { return !CProgramDriver::Showing(licence); }));
        CProgramDriver::Click(CProgramDriver::FindControl(about, c.Close));
        ASSERT_TRUE(CProgramDriver::WaitUntil([about] { return !CProgramDriver::Showing(about); }));
        CProgramDriver::Click(CProgramDriver::FindControl(main, c.Close));
        // Besides checking the exit code, this makes sure the old program has ended before the
        // next pass looks for the same main window caption.
        EXPECT_EQ(program_->WaitForExit(), 0u);
    }
}

}  // namespace
}  // namespace kv::test

// Helpers of KVDecrypt.exe that every window relies on: where a window is
// centred, how the engine's messages become the text a window shows, and the
// COM holder.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <string>

#include "base/errors.h"
#include "platform/system_error.h"
#include "platform/win32/ansi_text.h"
#include "texts/ui_text.h"
#include "windows/program/notice_text.h"
#include "windows/toolkit/com_library.h"
#include "windows/toolkit/taskbar_button.h"
#include "windows/toolkit/win_text.h"
#include "windows/toolkit/window_placement.h"

namespace kv::win {
namespace {

// `text` for a failure message, characters beyond ASCII as \uXXXX.
std::string Narrow(const std::wstring& text) {
    std::string narrow;
    char code[8];
    for (wchar_t c : text) {
        if (c < 128) {
            narrow += static_cast<char>(c);
        } else {
            std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned>(c));
            narrow += code;
        }
    }
    return narrow;
}

// A hidden top-level window of exactly `width` × `height` pixels.
class CPlainWindow {
public:
    CPlainWindow(int width, int height)
        : handle_(CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr)) {}
    ~CPlainWindow() {
        if (handle_) DestroyWindow(handle_);
    }
    CPlainWindow(const CPlainWindow&) = delete;
    CPlainWindow& operator=(const CPlainWindow&) = delete;
    HWND Handle() const { return handle_; }

private:
    HWND handle_;
};

TEST(WindowPlacement, CentresOnTheRectangleAndStaysInsideTheWorkArea) {
    const struct {
        const char* What;
        SIZE Window;
        RECT Around;
        RECT Work;
        POINT Expected;
    } cases[] = {
        // Each end is halved on its own: an odd window or area never lands a
        // pixel to the left or above of the centre.
        {"odd window, even area", {101, 51}, {0, 0, 200, 200}, {0, 0, 1000, 1000}, {50, 75}},
        {"even window, odd area", {100, 50}, {0, 0, 201, 201}, {0, 0, 1000, 1000}, {50, 75}},
        {"odd window, odd area", {101, 51}, {10, 20, 211, 121}, {0, 0, 1000, 1000}, {60, 45}},
        // Halving truncates toward zero left of and above the origin too.
        {"left of the origin", {100, 50}, {-301, -101, -100, 100}, {-1000, -1000, 1000, 1000}, {-250, -25}},
        {"pushed back from the right", {200, 20}, {900, 0, 1000, 100}, {0, 0, 1000, 1000}, {800, 40}},
        {"pushed back from the bottom", {20, 200}, {0, 900, 100, 1000}, {0, 0, 1000, 950}, {40, 750}},
        {"pushed in from the left and the top", {100, 100}, {-50, -50, 10, 10}, {0, 0, 1000, 1000}, {0, 0}},
        {"larger than the work area: left and top win", {150, 130}, {0, 0, 100, 100}, {0, 0, 100, 100}, {0, 0}},
        {"the empty rectangle of a zero-sized window", {100, 50}, {0, 0, 0, 0}, {0, 0, 1000, 1000}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        CPlainWindow window(c.Window.cx, c.Window.cy);
        ASSERT_NE(window.Handle(), nullptr);
        const POINT position = HTGetCenterWindowPosition(window.Handle(), c.Around, c.Work);
        EXPECT_EQ(position.x, c.Expected.x);
        EXPECT_EQ(position.y, c.Expected.y);
        // Moving goes to the same place and keeps the size.
        HTCenterWindow(window.Handle(), c.Around, c.Work);
        RECT moved{};
        GetWindowRect(window.Handle(), &moved);
        EXPECT_EQ(moved.left, c.Expected.x);
        EXPECT_EQ(moved.top, c.Expected.y);
        EXPECT_EQ(moved.right - moved.left, c.Window.cx);
        EXPECT_EQ(moved.bottom - moved.top, c.Window.cy);
    }
}

TEST(WindowPlacement, CentresOverAnotherWindowAndRefusesAMissingOne) {
    CPlainWindow over(301, 201);
    CPlainWindow window(100, 50);
    ASSERT_TRUE(over.Handle() && window.Handle());
    SetWindowPos(over.Handle(), nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    HTCenterForm(window.Handle(), over.Handle());
    RECT moved{};
    GetWindowRect(window.Handle(), &moved);
    EXPECT_EQ(moved.left, (200 + 501) / 2 - 50);
    EXPECT_EQ(moved.top, (150 + 351) / 2 - 25);
    try {
        HTCenterForm(window.Handle(), nullptr);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "[E:66301] Internal error.");
    }
}

// A folder and a file in it whose names have an e-acute, as the engine holds
// them (ANSI) and as a window shows them.
struct TAccentedPaths {
    std::wstring Folder = L"C:\\carpeta\\caf\u00e9";
    std::string AnsiFolder = WideToAnsi(Folder);
    std::string File = AnsiFolder + "\\informe.doc.kve";
    std::wstring WideFile = Folder + L"\\informe.doc.kve";
};

// The engine formats the table's UTF-8 texts with paths in the ANSI code
// page; a window must show both as they are.
TEST(MessageText, EachPieceIsConvertedFromItsOwnEncoding) {
    const TAccentedPaths paths;
    const auto& [folder, ansiFolder, file, wideFile] = paths;
    ASSERT_EQ(AnsiToWide(ansiFolder), folder) << "the ANSI code page " << GetACP() << " has no e-acute";
    constexpr TLanguage es = TLanguage::Spanish;
    const struct {
        TLanguage Language;
        std::string Message;
        std::wstring Expected;
    } cases[] = {
        {es, FormatText(UiText(IDS_OUTPUT_IS_SOURCE, es), {file}),
         L"No se ha desencriptado el archivo '" + wideFile +
             L"': su salida reemplazar\u00eda al propio archivo encriptado."},
        {es, FormatText(UiText(IDS_OUTPUT_WRITTEN_THIS_RUN, es), {file, ansiFolder + "\\informe.doc"}),
         L"No se ha desencriptado el archivo '" + wideFile + L"': su salida '" + folder +
             L"\\informe.doc' ya la ha escrito esta ejecuci\u00f3n a partir de otro archivo encriptado."},
        {TLanguage::English, FormatText(UiText(IDS_OUTPUT_IS_SOURCE, TLanguage::English), {file}),
         L"The file '" + wideFile + L"' was not decrypted: its output would replace the encrypted file itself."},
        // A Spanish text with a plain ASCII path.
        {es, FormatText(UiText(IDS_OUTPUT_IS_SOURCE, es), {"C:\\a.kve"}),
         L"No se ha desencriptado el archivo 'C:\\a.kve': su salida reemplazar\u00eda al propio archivo encriptado."},
        // Texts that are no filled-in text of the table: all UTF-8, or else ANSI.
        {es, "Contrase\xc3\xb1" "a", L"Contrase\u00f1a"},
        {es, "Acc" + WideToAnsi(L"\u00e8") + "s " + ansiFolder, L"Acc\u00e8s " + folder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Message);
        SetUiLanguage(c.Language);
        EXPECT_EQ(MessageToWide(c.Message), c.Expected);
    }
    SetUiLanguage(TLanguage::English);
}

// A session's message arrives as its text id and pieces: the window words it
// in the chosen language without recognising anything.
// Paths from the system are taken only when the ANSI code page (1252 under
// the tests' Windows) holds every character exactly; WideToAnsi's best fit
// would turn each refused one into another name.
TEST(MessageText, PathsConvertToAnsiExactlyOrNotAtAll) {
    // The refused cases below hold no plain '\\', '"' or ':' of their own.
    ASSERT_EQ(GetACP(), 1252u);
    const struct {
        const wchar_t* Wide;
        const char* Ansi;  // nullptr: refused
        const char* BestFit;  // what the A-suffixed calls would have named
    } cases[] = {
        {L"C:\\plain\\file.kve", "C:\\plain\\file.kve", nullptr},
        {L"caf\u00e9 \u20ac.kve", "caf\xe9 \x80.kve", nullptr},  // in the code page
        {L"", "", nullptr},
        {L"\u0101.kve", nullptr, "a.kve"},                      // a with macron
        {L"x\uFF02 y.kve", nullptr, "x\" y.kve"},               // full-width quotation mark
        {L"d\uFF3C..\uFF3Cz.kve", nullptr, "d\\..\\z.kve"},    // full-width reverse solidus
        {L"C\uFF1Az.kve", nullptr, "C:z.kve"},                   // full-width colon
        {L"\u4e2d.kve", nullptr, nullptr},                       // no look-alike: '?'
        {L"\xD800.kve", nullptr, nullptr},                       // a lone surrogate half
    };
    for (const auto& c : cases) {
        std::string ansi = "left over";
        const bool taken = WideToAnsiExact(c.Wide, ansi);
        EXPECT_EQ(taken, c.Ansi != nullptr) << Narrow(c.Wide);
        if (c.Ansi) {
            EXPECT_EQ(ansi, c.Ansi) << Narrow(c.Wide);
        } else {
            EXPECT_EQ(ansi.find_first_of("\\\":"), std::string::npos) << "a refused text keeps no look-alike";
        }
        if (c.BestFit) {
            EXPECT_EQ(WideToAnsi(c.Wide), c.BestFit) << "the look-alike this guards against";
        }
    }
}

TEST(MessageText, NoticeIsWordedFromItsIdAndPieces) {
    const TAccentedPaths paths;
    const auto& [folder, ansiFolder, file, wideFile] = paths;
    ASSERT_EQ(AnsiToWide(ansiFolder), folder) << "the ANSI code page " << GetACP() << " has no e-acute";
    constexpr TLanguage es = TLanguage::Spanish;
    const struct {
        TLanguage Language;
        TNotice Notice;
        std::wstring Expected;
    } cases[] = {
        {es, TableNotice(IDS_OUTPUT_WRITTEN_THIS_RUN, {file, ansiFolder + "\\informe.doc"}),
         L"No se ha desencriptado el archivo '" + wideFile + L"': su salida '" + folder +
             L"\\informe.doc' ya la ha escrito esta ejecuci\u00f3n a partir de otro archivo encriptado."},
        {TLanguage::English, TableNotice(IDS_OUTPUT_IS_SOURCE, {file}),
         L"The file '" + wideFile + L"' was not decrypted: its output would replace the encrypted file itself."},
        // A fixed English wording; its path is ANSI even where it would read as UTF-8.
        {es, FixedNotice("[E:19985] Invalid file %s", {file}), L"[E:19985] Invalid file " + wideFile},
        {es, FixedNotice("[E:16668] Error in file \"%s\".\r\nFile header not found.", {"\xc3\xa9.kve"}),
         L"[E:16668] Error in file \"" + AnsiToWide("\xc3\xa9.kve") + L"\".\r\nFile header not found."},
        // A piece that looks like a mark is not filled in again; a mark without a piece stays.
        {TLanguage::English, FixedNotice("%s and %s", {"%s"}), L"%s and %s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(NoticeText(c.Notice));
        SetUiLanguage(c.Language);
        EXPECT_EQ(NoticeToWide(c.Notice), c.Expected);
    }
    SetUiLanguage(TLanguage::English);
}

class ComTest : public ::testing::Test {
protected:
    CCOMLibrary com_;
};

TEST_F(ComTest, HolderCreatesQueriesAndRefusesAnEmptyQuery) {
    CCOMObject<IShellLinkA> link(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA);
    ASSERT_NE(link.Get(), nullptr);
    const CCOMObject<IPersistFile> file = link.Query<IPersistFile>(IID_IPersistFile);
    EXPECT_NE(file.Get(), nullptr);

    const CCOMObject<IShellLinkA> empty;
    try {
        empty.Query<IPersistFile>(IID_IPersistFile);
        FAIL() << "no exception";
    } catch (const CLogicError& e) {
        EXPECT_EQ(e.Message(), "Logic Error (CLE).\r\nLogic Error: QINTER");
    }
    // A class that is not registered, and an interface the object lacks.
    const CLSID unknown{0x6b1e0c45, 0x1d2f, 0x4a55, {0x9a, 0x0d, 0x51, 0x7e, 0x2c, 0x11, 0x3b, 0x90}};
    EXPECT_THROW((CCOMObject<IShellLinkA>(unknown, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA)), CCOMError);
    EXPECT_THROW(link.Query<IDataObject>(IID_IDataObject), CCOMError);
}

TEST(TaskbarMessage, UnfilteringAnswersWhetherTheMessageGetsThrough) {
    EXPECT_TRUE(UnfilterWindowMessage(RegisterWindowMessageW(L"TaskbarButtonCreated")));
}

}  // namespace
}  // namespace kv::win

// Walks KVDecrypt.exe through every window a run can show, the way a user
// reaches them, and saves a picture of each (24-bit BMP) so that layouts can
// be looked at in both languages. A window that does not appear, a control
// that reaches beyond its window, a text that does not fit its control or
// the frame around it (measured by the program in the control's own font), a
// text that stands out from its background by less than 4.5:1, or two
// visible controls that overlap is a failure, and so is a window that is not where
// the user looks: centred over the window it belongs to (the main window, the
// progress window, the About box) or, in a command-line run, on the screen.
//   window_tour.exe <folder for the pictures> en|es [suffix of the picture names]
// The pictures are taken from the screen, so the windows must be on a real
// display (Xvfb will do).
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/support/container_encoder.h"
#include "tests/support/temp_folder.h"
#include "tests/windows/program_driver.h"

namespace kv::test {
namespace {

std::wstring Wide(const char* text) { return std::wstring(text, text + std::strlen(text)); }

RECT RectOf(HWND window) {
    RECT r{};
    if (window) GetWindowRect(window, &r);
    return r;
}

// Where a window must stand: centred on one of `Around` (horizontally only
// when `Horizontal`: a window that grew downwards keeps its top).
struct TPlace {
    std::vector<RECT> Around;
    std::string What;
    bool Horizontal = false;
};

// The screen's work area: where a command-line run's windows are centred.
TPlace OnScreen() {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return TPlace{{work}, "on the screen's work area"};
}
TPlace Over(HWND owner, const char* what) { return TPlace{{RectOf(owner)}, std::string("over the ") + what}; }
// A system message box: the system places it over its owner or on the screen.
TPlace OverOrOnScreen(HWND owner, const char* what) {
    TPlace place = OnScreen();
    if (owner) place.Around.push_back(RectOf(owner));
    place.What = std::string("over the ") + what + " nor on the screen";
    return place;
}

class CTour {
public:
    // `tag` ends each picture's name ("en", "es-144dpi", ...).
    CTour(std::string pictures, std::string tag) : pictures_(std::move(pictures)), tag_(std::move(tag)) {
        CreateDirectoryA(out_.c_str(), nullptr);
    }

    int Failures() const { return failures_; }

    // A container in the work folder; returns its quoted path.
    std::string Make(const std::string& file, const std::string& content, const std::string& initials = "B",
                     char major = '5', char minor = '3') {
        TContainerPlan plan;
        plan.Content = content;
        plan.Initials = initials;
        plan.CompressionFlag = 'N';
        plan.VersionMajor = major;
        plan.VersionMinor = minor;
        WriteWholeFile(folder_ / file, EncodeContainer(plan));
        return "\"" + (folder_ / file) + "\"";
    }
    // The same container under `count` names: decrypting them lasts long
    // enough for Cancel to find work left, for a fraction of the encoding time.
    std::string MakeCopies(const std::string& file, const std::string& content, const std::string& initials, int count) {
        TContainerPlan plan;
        plan.Content = content;
        plan.Initials = initials;
        plan.CompressionFlag = 'N';
        const std::string bytes = EncodeContainer(plan);
        std::string list;
        for (int i = 0; i < count; ++i) {
            const std::string name = std::to_string(i) + file;
            WriteWholeFile(folder_ / name, bytes);
            list += (i ? " \"" : "\"") + (folder_ / name) + "\"";
        }
        return list;
    }
    std::string Out() const { return "\"" + out_ + "\""; }
    std::string Folder() const { return folder_.Path(); }
    std::string OutFile(const std::string& name) const { return out_ + "\\" + name; }

    // Waits for the window, saves it as <name>-<tag>.bmp and checks that it
    // stands where `place` says; null when it did not appear (counted as a
    // failure). Picture saves a window found otherwise.
    HWND Shoot(CProgramDriver& program, const std::wstring& caption, const std::string& name, const TPlace& place) {
        HWND window = program.WaitForWindow(caption);
        if (!window) {
            ++missing_;
            if (program.Running())
                std::fprintf(stderr, "%s: the program still runs without that window\n", name.c_str());
            else
                std::fprintf(stderr, "%s: the program ended with status %lu first\n", name.c_str(),
                             static_cast<unsigned long>(program.WaitForExit()));
        }
        return Picture(window, name, place);
    }
    // Runs one step that starts its own program. When a window it waits for
    // never appeared, the step runs once more, and says so: once in a whole
    // test run under load a program ended or stalled before its first window
    // (not seen again when repeated), and a second miss is a real failure.
    template <class TStep>
    void Step(const char* what, TStep&& step) {
        const int failures = failures_;
        const int missing = missing_;
        step();
        if (missing_ == missing) return;
        std::fprintf(stderr, "%s: a window did not appear; the step runs once more\n", what);
        failures_ = failures;
        step();
    }
    HWND Picture(HWND window, const std::string& name, const TPlace& place) {
        if (!window) {
            std::fprintf(stderr, "%s: the window did not appear\n", name.c_str());
            ++failures_;
            return nullptr;
        }
        failures_ += Misplaced(window, name, place);
        // The picture comes from the screen: have the window repaint itself
        // and give the display time to show it.
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Sleep(1000);
        failures_ += ControlsOutside(window, name);
        failures_ += LayoutFaults(window, name);
        const std::string path = pictures_ + "\\" + name + "-" + tag_ + ".bmp";
        TScreenPicture picture;
        if (Capture(window, picture) && SavePicture(picture, path)) {
            std::printf("saved %s\n", path.c_str());
            failures_ += LowContrast(window, picture, name);
        } else {
            std::fprintf(stderr, "%s: could not save the picture\n", name.c_str());
            ++failures_;
        }
        return window;
    }

    // Checks where `window` stands without picturing it; 1 when misplaced.
    int Misplaced(HWND window, const std::string& name, const TPlace& place) {
        if (!window) {
            std::fprintf(stderr, "%s: the window did not appear\n", name.c_str());
            return 1;
        }
        const RECT r = RectOf(window);
        RECT work{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        // Centred, then pushed inside the work area (left and top win).
        const auto expected = [](long low, long high, long size, long workLow, long workHigh) {
            long start = (low + high) / 2 - size / 2;
            if (start + size > workHigh) start = workHigh - size;
            return std::max(start, workLow);
        };
        for (const RECT& around : place.Around) {
            // Within two pixels (the frames' rounding).
            const long dx = r.left - expected(around.left, around.right, r.right - r.left, work.left, work.right);
            const long dy = r.top - expected(around.top, around.bottom, r.bottom - r.top, work.top, work.bottom);
            if (dx >= -2 && dx <= 2 && (place.Horizontal || (dy >= -2 && dy <= 2))) return 0;
        }
        std::fprintf(stderr, "%s-%s: the window at (%ld, %ld)-(%ld, %ld) is not centred %s\n", name.c_str(), tag_.c_str(),
                     r.left, r.top, r.right, r.bottom, place.What.c_str());
        return 1;
    }
    void Check(HWND window, const std::string& name, const TPlace& place) { failures_ += Misplaced(window, name, place); }

private:
    // Visible controls that reach beyond the window's client area (cut off
    // for the user); each is reported.
    struct TOutsideSearch {
        HWND Window;
        RECT Client;
        std::vector<std::wstring> Outside;
    };
    static BOOL CALLBACK CheckControl(HWND control, LPARAM data) {
        auto& search = *reinterpret_cast<TOutsideSearch*>(data);
        if (!IsWindowVisible(control)) return TRUE;
        RECT r{};
        GetWindowRect(control, &r);
        MapWindowPoints(nullptr, search.Window, reinterpret_cast<POINT*>(&r), 2);
        if (r.left < 0 || r.top < 0 || r.right > search.Client.right || r.bottom > search.Client.bottom)
            search.Outside.push_back(CProgramDriver::Text(control));
        return TRUE;
    }
    int ControlsOutside(HWND window, const std::string& name) {
        TOutsideSearch search{window, {}, {}};
        GetClientRect(window, &search.Client);
        EnumChildWindows(window, CheckControl, reinterpret_cast<LPARAM>(&search));
        for (const std::wstring& text : search.Outside)
            std::fprintf(stderr, "%s-%s: a control reaches outside the window: \"%ls\"\n", name.c_str(),
                         tag_.c_str(), text.c_str());
        return static_cast<int>(search.Outside.size());
    }

    // Texts that do not fit their control, and visible controls that overlap
    // one another (frames, group boxes and panels hold others and are left out).
    struct TLayoutSearch {
        HWND Window;
        std::vector<HWND> Controls;
    };
    static bool IsContainer(HWND control) {
        wchar_t kind[32] = {};
        GetClassNameW(control, kind, 32);
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE));
        if (GetWindow(control, GW_CHILD)) return true;  // a panel
        if (lstrcmpiW(kind, L"Button") == 0) return (style & BS_TYPEMASK) == BS_GROUPBOX;
        if (lstrcmpiW(kind, L"Static") != 0) return false;
        const DWORD type = style & SS_TYPEMASK;
        if (type == SS_ETCHEDHORZ || type == SS_ETCHEDVERT || type == SS_ETCHEDFRAME || type == SS_BLACKFRAME ||
            type == SS_GRAYFRAME || type == SS_WHITEFRAME)
            return true;
        // A sunken frame around other controls is an empty text.
        return type == SS_LEFT && CProgramDriver::Text(control).empty() && (style & SS_SUNKEN);
    }
    // A control without text that takes no input: a picture or a drawing.
    static bool IsPicture(HWND control) {
        wchar_t kind[32] = {};
        GetClassNameW(control, kind, 32);
        if (lstrcmpiW(kind, L"Button") == 0 || lstrcmpiW(kind, L"Edit") == 0) return false;
        return CProgramDriver::Text(control).empty();
    }
    static BOOL CALLBACK CollectControl(HWND control, LPARAM data) {
        auto& search = *reinterpret_cast<TLayoutSearch*>(data);
        if (IsWindowVisible(control)) search.Controls.push_back(control);
        return TRUE;
    }
    static std::wstring Describe(HWND control) {
        wchar_t kind[32] = {};
        GetClassNameW(control, kind, 32);
        const std::wstring text = CProgramDriver::Text(control);
        return std::wstring(kind) + L" \"" + (text.empty() ? L"(no text)" : text) + L"\"";
    }
    int LayoutFaults(HWND window, const std::string& name) {
        TLayoutSearch search{window, {}};
        EnumChildWindows(window, CollectControl, reinterpret_cast<LPARAM>(&search));
        int faults = 0;
        for (HWND control : search.Controls)
            if (CProgramDriver::TextFit(window, control) == 2) {
                std::fprintf(stderr, "%s-%s: the text does not fit its control or the frame around it: %ls\n", name.c_str(), tag_.c_str(),
                             Describe(control).c_str());
                ++faults;
            }
        for (std::size_t i = 0; i < search.Controls.size(); ++i) {
            HWND a = search.Controls[i];
            if (IsContainer(a)) continue;
            for (std::size_t j = i + 1; j < search.Controls.size(); ++j) {
                HWND b = search.Controls[j];
                if (IsContainer(b) || IsChild(a, b) || IsChild(b, a)) continue;
                // Pictures laid over one another (an icon on an animation) are a design.
                if (IsPicture(a) && IsPicture(b)) continue;
                RECT ra{}, rb{}, common{};
                GetWindowRect(a, &ra);
                GetWindowRect(b, &rb);
                if (!IntersectRect(&common, &ra, &rb)) continue;
                std::fprintf(stderr, "%s-%s: two controls overlap: %ls and %ls\n", name.c_str(), tag_.c_str(),
                             Describe(a).c_str(), Describe(b).c_str());
                ++faults;
            }
        }
        return faults;
    }

    // A window as the screen shows it: 24-bit rows, bottom row first.
    struct TScreenPicture {
        RECT Window{};
        int Width = 0, Height = 0;
        DWORD Stride = 0;
        std::vector<BYTE> Pixels;
        COLORREF At(int x, int y) const {  // window pixels, from its top-left corner
            const BYTE* p = &Pixels[static_cast<std::size_t>(Height - 1 - y) * Stride + static_cast<std::size_t>(x) * 3];
            return RGB(p[2], p[1], p[0]);
        }
    };
    static bool Capture(HWND window, TScreenPicture& picture) {
        SetForegroundWindow(window);
        GetWindowRect(window, &picture.Window);
        picture.Width = picture.Window.right - picture.Window.left;
        picture.Height = picture.Window.bottom - picture.Window.top;
        if (picture.Width <= 0 || picture.Height <= 0) return false;
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, picture.Width, picture.Height);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, picture.Width, picture.Height, screen, picture.Window.left, picture.Window.top, SRCCOPY);
        SelectObject(memory, old);
        BITMAPINFOHEADER info = PictureHeader(picture);
        picture.Stride = (static_cast<DWORD>(picture.Width) * 3 + 3) & ~3u;
        picture.Pixels.assign(picture.Stride * static_cast<DWORD>(picture.Height), 0);
        const int lines = GetDIBits(memory, bitmap, 0, static_cast<UINT>(picture.Height), picture.Pixels.data(),
                                    reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
        return lines == picture.Height;
    }
    static BITMAPINFOHEADER PictureHeader(const TScreenPicture& picture) {
        BITMAPINFOHEADER info{};
        info.biSize = sizeof(info);
        info.biWidth = picture.Width;
        info.biHeight = picture.Height;
        info.biPlanes = 1;
        info.biBitCount = 24;
        info.biCompression = BI_RGB;
        return info;
    }
    static bool SavePicture(const TScreenPicture& picture, const std::string& path) {
        const BITMAPINFOHEADER info = PictureHeader(picture);
        BITMAPFILEHEADER file{};
        file.bfType = 0x4D42;  // "BM"
        file.bfOffBits = sizeof(file) + sizeof(info);
        file.bfSize = file.bfOffBits + static_cast<DWORD>(picture.Pixels.size());
        FILE* out = std::fopen(path.c_str(), "wb");
        if (!out) return false;
        bool written = std::fwrite(&file, sizeof(file), 1, out) == 1 && std::fwrite(&info, sizeof(info), 1, out) == 1 &&
                       std::fwrite(picture.Pixels.data(), picture.Pixels.size(), 1, out) == 1;
        written = std::fclose(out) == 0 && written;
        return written;
    }

    // Texts the user must read: labels and read-only memos with a text.
    static bool IsReadText(HWND control) {
        wchar_t kind[32] = {};
        GetClassNameW(control, kind, 32);
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE));
        if (CProgramDriver::Text(control).empty()) return false;
        if (lstrcmpiW(kind, L"Edit") == 0) return (style & ES_READONLY) != 0;
        if (lstrcmpiW(kind, L"Static") != 0) return false;
        const DWORD type = style & SS_TYPEMASK;
        return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE;
    }
    // The relative luminance of a colour (sRGB), as contrast rules define it.
    static double Luminance(COLORREF colour) {
        const auto linear = [](BYTE value) {
            const double v = value / 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(GetRValue(colour)) + 0.7152 * linear(GetGValue(colour)) + 0.0722 * linear(GetBValue(colour));
    }
    static double Contrast(COLORREF a, COLORREF b) {
        const double la = Luminance(a), lb = Luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    }
    // Texts whose strokes stand out from their background by less than
    // 4.5:1: the background is the colour the text's rectangle shows most,
    // the text's colour the pixel that differs most from it (the middle of a
    // stroke; the edges are smoothed toward the background).
    int LowContrast(HWND window, const TScreenPicture& picture, const std::string& name) {
        TLayoutSearch search{window, {}};
        EnumChildWindows(window, CollectControl, reinterpret_cast<LPARAM>(&search));
        int faults = 0;
        for (HWND control : search.Controls) {
            if (!IsReadText(control)) continue;
            RECT r{};
            GetWindowRect(control, &r);
            OffsetRect(&r, -picture.Window.left, -picture.Window.top);
            const RECT whole{0, 0, picture.Width, picture.Height};
            IntersectRect(&r, &r, &whole);
            std::map<COLORREF, int> counts;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) ++counts[picture.At(x, y)];
            if (counts.empty()) continue;
            COLORREF background = counts.begin()->first;
            for (const auto& [colour, count] : counts)
                if (count > counts[background]) background = colour;
            double best = 1.0;
            for (const auto& entry : counts) best = std::max(best, Contrast(entry.first, background));
            if (best >= 4.5) continue;
            std::fprintf(stderr, "%s-%s: the text stands out from its background by %.2f:1 only (4.5:1 at least): %ls\n",
                         name.c_str(), tag_.c_str(), best, Describe(control).c_str());
            ++faults;
        }
        return faults;
    }

    std::string pictures_, tag_;
    CTempFolder folder_;
    std::string out_ = folder_ / "out";
    int failures_ = 0;
    int missing_ = 0;  // windows waited for that never appeared
};

void Press(HWND window, const wchar_t* button) {
    if (window) CProgramDriver::Click(CProgramDriver::FindControl(window, button));
}
// A message box's buttons speak the system's language, not the program's.
void Answer(HWND messageBox, int answer) {
    if (messageBox) PostMessageW(messageBox, WM_COMMAND, static_cast<WPARAM>(answer), 0);
}

int Run(const std::string& pictures, const std::string& language, const std::string& tag) {
    const bool spanish = language == "es";
    SetLanguagePreference(spanish ? "Spanish" : "English");
    CTour tour(pictures, tag);
    const std::string sw = std::string("\"/QORTAXLUPN:") + kTestPassphrase + "\"";
    const std::wstring passphrase = Wide(kTestPassphrase);

    {  // passphrase dialog, progress window, Cancel's question
        const std::string big = tour.MakeCopies("big.bin.kve", SampleContent(48u << 20), "T", 8);
        CProgramDriver program("-t " + tour.Out() + " " + big, tour.Folder());
        // The progress window is up behind the dialog; it takes input again
        // once the passphrase is in.
        HWND progress = program.WaitForWindow(spanish ? L"Desencriptando - " : L"Decrypting - ");
        HWND dialog = tour.Shoot(program, spanish ? L"Introducir frase" : L"Enter Passphrase", "passphrase",
                                 Over(progress, "progress window"));
        if (dialog && progress) {
            CProgramDriver::Type(FindWindowExW(dialog, nullptr, L"Edit", nullptr), passphrase);
            Press(dialog, spanish ? L"Aceptar" : L"OK");
            CProgramDriver::WaitUntil([dialog, progress] {
                return !CProgramDriver::Showing(dialog) && IsWindowEnabled(progress) != FALSE;
            });
            tour.Shoot(program, spanish ? L"Desencriptando - " : L"Decrypting - ", "progress", OnScreen());
            Press(progress, spanish ? L"Cancelar" : L"Cancel");
            HWND question = program.WaitForMessageBox(L"Kestrelvane Decrypter");
            tour.Picture(question, "cancel-question", OverOrOnScreen(progress, "progress window"));
            Answer(question, IDYES);
        }
        program.WaitForExit();
    }
    tour.Step("wrong passphrase", [&] {
        const std::string file = tour.Make("file.txt.kve", "a picture");
        CProgramDriver program("\"/QORTAXLUPN:not the passphrase\" -t " + tour.Out() + " " + file, tour.Folder());
        Press(tour.Shoot(program, L"Error - ", "wrong-passphrase", OnScreen()), spanish ? L"&Abortar" : L"&Abort");
        program.WaitForExit();
    });
    {  // overwrite question, then a system error on the locked target
        const std::string file = tour.Make("locked.txt.kve", "a picture");
        WriteWholeFile(tour.OutFile("locked.txt"), "old");
        HANDLE lock = CreateFileA(tour.OutFile("locked.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        CProgramDriver program(sw + " -t " + tour.Out() + " " + file, tour.Folder());
        Press(tour.Shoot(program, spanish ? L"Advertencia - " : L"Warning - ", "overwrite", OnScreen()),
              spanish ? L"&Sí" : L"&Yes");
        Press(tour.Shoot(program, L"Error - ", "system-error", OnScreen()), spanish ? L"&Abortar" : L"&Abort");
        program.WaitForExit();
        CloseHandle(lock);
    }
    tour.Step("newer version", [&] {
        const std::string file = tour.Make("newer.txt.kve", "a picture", "B", '6', '0');
        CProgramDriver program(sw + " -t " + tour.Out() + " " + file, tour.Folder());
        Press(tour.Shoot(program, spanish ? L"Advertencia - " : L"Warning - ", "newer-version", OnScreen()), L"&No");
        program.WaitForExit();
    });
    tour.Step("obsolete version", [&] {
        const std::string file = tour.Make("old.txt.kve", "a picture", "B", '4', '9');
        CProgramDriver program(sw + " -t " + tour.Out() + " " + file, tour.Folder());
        Press(tour.Shoot(program, L"Kestrelvane Decrypter", "obsolete-version", OnScreen()), spanish ? L"Aceptar" : L"OK");
        program.WaitForExit();
    });
    tour.Step("a file that is no container", [&] {
        WriteWholeFile(tour.Folder() + "broken.kve", "%Not a container at all, just text%");
        CProgramDriver program(sw + " -t " + tour.Out() + " \"" + tour.Folder() + "broken.kve\"", tour.Folder());
        Answer(tour.Shoot(program, L"Kestrelvane Decrypter", "invalid-file", OnScreen()), IDOK);
        program.WaitForExit();
    });
    {  // the main window idle, with its result line, the About box and the licence
        const std::string file = tour.Make("pasted.txt.kve", "a picture");
        CProgramDriver program("", tour.Folder());
        HWND main = tour.Shoot(program, L"Kestrelvane Decrypter", "main", OnScreen());
        if (main) {
            // Away from the screen's centre: a run's windows follow the main window.
            SetWindowPos(main, nullptr, 200, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            const TPlace overMain = Over(main, "main window");
            SetClipboardFiles({tour.Folder() + "pasted.txt.kve"});
            CProgramDriver::PressKeys(main, {VK_CONTROL}, 'V');
            HWND dialog = program.WaitForWindow(spanish ? L"Introducir frase" : L"Enter Passphrase");
            HWND progress = program.WaitForWindow(spanish ? L"Desencriptando - " : L"Decrypting - ");
            tour.Check(progress, "progress-over-main", overMain);
            tour.Check(dialog, "passphrase-over-progress", Over(progress, "progress window"));
            if (dialog) {
                CProgramDriver::Type(FindWindowExW(dialog, nullptr, L"Edit", nullptr), passphrase);
                Press(dialog, spanish ? L"Aceptar" : L"OK");
            }
            const std::wstring line = spanish ? L"Se han desencriptado 1 archivos correctamente."
                                              : L"Successfully decrypted 1 files.";
            if (CProgramDriver::WaitUntil([main, &line] {
                    HWND label = CProgramDriver::FindControl(main, line);
                    return label && IsWindowVisible(label);
                }))
                tour.Picture(main, "main-result", TPlace{overMain.Around, "where it stood", true});
            else
                tour.Picture(nullptr, "main-result", overMain);
            Press(main, spanish ? L"Acerca de" : L"About");
            HWND about = tour.Shoot(program, spanish ? L"Acerca de Kestrelvane" : L"About Kestrelvane", "about",
                                    Over(main, "main window"));
            Press(about, spanish ? L"Licencia" : L"License");
            HWND licence = tour.Shoot(program, spanish ? L"Contrato de licencia" : L"End User License Agreement", "licence",
                                      Over(about, "About box"));
            if (licence) PostMessageW(licence, WM_CLOSE, 0, 0);
            if (about) CProgramDriver::WaitUntil([licence] { return !CProgramDriver::Showing(licence); });
            Press(about, spanish ? L"Cerrar" : L"Close");
            CProgramDriver::WaitUntil([about] { return !CProgramDriver::Showing(about); });
            Press(main, spanish ? L"Cerrar" : L"Close");
        }
        SetClipboardFiles({});
        program.WaitForExit();
    }
    SetLanguagePreference("");
    return tour.Failures() == 0 ? 0 : 1;
}

}  // namespace
}  // namespace kv::test

int main(int argc, char** argv) {
    if ((argc != 3 && argc != 4) || (std::strcmp(argv[2], "en") != 0 && std::strcmp(argv[2], "es") != 0)) {
        std::fprintf(stderr, "usage: window_tour <folder for the pictures> en|es [name suffix]\n");
        return 2;
    }
    return kv::test::Run(argv[1], argv[2], std::string(argv[2]) + (argc == 4 ? argv[3] : ""));
}

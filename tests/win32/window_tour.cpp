// Walks KVDecrypt.exe through every window a run can show, the way a user
// reaches them, and saves a picture of each (24-bit BMP) so that layouts can
// be looked at in both languages. A window that does not appear, a control
// that reaches beyond its window, a text that does not fit its control
// (measured by the program in the control's own font) or two visible
// controls that overlap is a failure.
//   window_tour.exe <folder for the pictures> en|es [suffix of the picture names]
// The pictures are taken from the screen, so the windows must be on a real
// display (Xvfb will do).
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/container_encoder.h"
#include "tests/support/temp_folder.h"
#include "tests/win32/program_driver.h"

namespace kv::test {
namespace {

std::wstring Wide(const char* text) { return std::wstring(text, text + std::strlen(text)); }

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

    // Waits for the window, saves it as <name>-<tag>.bmp; null when it
    // did not appear (counted as a failure). Picture saves a window found
    // otherwise.
    HWND Shoot(CProgramDriver& program, const std::wstring& caption, const std::string& name) {
        return Picture(program.WaitForWindow(caption), name);
    }
    HWND Picture(HWND window, const std::string& name) {
        if (!window) {
            std::fprintf(stderr, "%s: the window did not appear\n", name.c_str());
            ++failures_;
            return nullptr;
        }
        // The picture comes from the screen: have the window repaint itself
        // and give the display time to show it.
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Sleep(1000);
        failures_ += ControlsOutside(window, name);
        failures_ += LayoutFaults(window, name);
        const std::string path = pictures_ + "\\" + name + "-" + tag_ + ".bmp";
        if (SaveWindowPicture(window, path)) std::printf("saved %s\n", path.c_str());
        else std::fprintf(stderr, "%s: could not save the picture\n", name.c_str()), ++failures_;
        return window;
    }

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
                std::fprintf(stderr, "%s-%s: the text does not fit its control: %ls\n", name.c_str(), tag_.c_str(),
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

    static bool SaveWindowPicture(HWND window, const std::string& path) {
        SetForegroundWindow(window);
        RECT r{};
        GetWindowRect(window, &r);
        const int width = r.right - r.left, height = r.bottom - r.top;
        if (width <= 0 || height <= 0) return false;
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
        SelectObject(memory, old);

        BITMAPINFOHEADER info{};
        info.biSize = sizeof(info);
        info.biWidth = width;
        info.biHeight = height;
        info.biPlanes = 1;
        info.biBitCount = 24;
        info.biCompression = BI_RGB;
        const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
        std::vector<BYTE> pixels(stride * static_cast<DWORD>(height));
        const int lines = GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(),
                                    reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
        if (lines != height) return false;

        BITMAPFILEHEADER file{};
        file.bfType = 0x4D42;  // "BM"
        file.bfOffBits = sizeof(file) + sizeof(info);
        file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
        FILE* out = std::fopen(path.c_str(), "wb");
        if (!out) return false;
        bool written = std::fwrite(&file, sizeof(file), 1, out) == 1 && std::fwrite(&info, sizeof(info), 1, out) == 1 &&
                       std::fwrite(pixels.data(), pixels.size(), 1, out) == 1;
        written = std::fclose(out) == 0 && written;
        return written;
    }

    std::string pictures_, tag_;
    CTempFolder folder_;
    std::string out_ = folder_ / "out";
    int failures_ = 0;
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
        HWND dialog = tour.Shoot(program, spanish ? L"Introducir frase" : L"Enter Passphrase", "passphrase");
        // The progress window is up behind the dialog; it takes input again
        // once the passphrase is in.
        HWND progress = program.WaitForWindow(spanish ? L"Desencriptando - " : L"Decrypting - ");
        if (dialog && progress) {
            CProgramDriver::Type(FindWindowExW(dialog, nullptr, L"Edit", nullptr), passphrase);
            Press(dialog, spanish ? L"Aceptar" : L"OK");
            CProgramDriver::WaitUntil([dialog, progress] {
                return !CProgramDriver::Showing(dialog) && IsWindowEnabled(progress) != FALSE;
            });
            tour.Shoot(program, spanish ? L"Desencriptando - " : L"Decrypting - ", "progress");
            Press(progress, spanish ? L"Cancelar" : L"Cancel");
            HWND question = program.WaitForMessageBox(L"Kestrelvane Decrypter");
            tour.Picture(question, "cancel-question");
            Answer(question, IDYES);
        }
        program.WaitForExit();
    }
    {  // wrong passphrase
        const std::string file = tour.Make("file.txt.kve", "a picture");
        CProgramDriver program("\"/QORTAXLUPN:not the passphrase\" -t " + tour.Out() + " " + file, tour.Folder());
        Press(tour.Shoot(program, L"Error - ", "wrong-passphrase"), spanish ? L"&Abortar" : L"&Abort");
        program.WaitForExit();
    }
    {  // overwrite question, then a system error on the locked target
        const std::string file = tour.Make("locked.txt.kve", "a picture");
        WriteWholeFile(tour.OutFile("locked.txt"), "old");
        HANDLE lock = CreateFileA(tour.OutFile("locked.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        CProgramDriver program(sw + " -t " + tour.Out() + " " + file, tour.Folder());
        Press(tour.Shoot(program, spanish ? L"Advertencia - " : L"Warning - ", "overwrite"), spanish ? L"&Sí" : L"&Yes");
        Press(tour.Shoot(program, L"Error - ", "system-error"), spanish ? L"&Abortar" : L"&Abort");
        program.WaitForExit();
        CloseHandle(lock);
    }
    {  // newer version
        const std::string file = tour.Make("newer.txt.kve", "a picture", "B", '6', '0');
        CProgramDriver program(sw + " -t " + tour.Out() + " " + file, tour.Folder());
        Press(tour.Shoot(program, spanish ? L"Advertencia - " : L"Warning - ", "newer-version"), L"&No");
        program.WaitForExit();
    }
    {  // obsolete version
        const std::string file = tour.Make("old.txt.kve", "a picture", "B", '4', '9');
        CProgramDriver program(sw + " -t " + tour.Out() + " " + file, tour.Folder());
        Press(tour.Shoot(program, L"Kestrelvane Decrypter", "obsolete-version"), spanish ? L"Aceptar" : L"OK");
        program.WaitForExit();
    }
    {  // a file that is no container
        WriteWholeFile(tour.Folder() + "broken.kve", "%Not a container at all, just text%");
        CProgramDriver program(sw + " -t " + tour.Out() + " \"" + tour.Folder() + "broken.kve\"", tour.Folder());
        Answer(tour.Shoot(program, L"Kestrelvane Decrypter", "invalid-file"), IDOK);
        program.WaitForExit();
    }
    {  // the main window idle, with its result line, the About box and the licence
        const std::string file = tour.Make("pasted.txt.kve", "a picture");
        CProgramDriver program("", tour.Folder());
        HWND main = tour.Shoot(program, L"Kestrelvane Decrypter", "main");
        if (main) {
            SetClipboardFiles({tour.Folder() + "pasted.txt.kve"});
            CProgramDriver::PressKeys(main, {VK_CONTROL}, 'V');
            HWND dialog = program.WaitForWindow(spanish ? L"Introducir frase" : L"Enter Passphrase");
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
                tour.Picture(main, "main-result");
            else
                tour.Picture(nullptr, "main-result");
            Press(main, spanish ? L"Acerca de" : L"About");
            HWND about = tour.Shoot(program, spanish ? L"Acerca de Kestrelvane" : L"About Kestrelvane", "about");
            Press(about, spanish ? L"Licencia" : L"License");
            HWND licence = tour.Shoot(program, spanish ? L"Contrato de licencia" : L"End User License Agreement", "licence");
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

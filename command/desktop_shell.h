#pragma once
// What a command needs of the desktop besides the file system: shell
// shortcuts, the user's network-places folder and the windows that dialogs
// are centred on. Windows supplies a real one; elsewhere NoDesktopShell()
// has no shortcuts, no network places and no windows.
#include <cstdint>
#include <string>

namespace kv {

// A window's rectangle in screen coordinates.
struct TWindowRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

class CDesktopShell {
public:
    virtual ~CDesktopShell() = default;
    // Whether ".lnk" files are shortcuts to resolve (false: ordinary files).
    virtual bool ResolvesShortcuts() const = 0;
    // The target of a shortcut file; raises CCOMError when it cannot be loaded or resolved.
    virtual std::string ResolveShortcut(const std::string& path) = 0;
    // The user's network-places folder; "" when there is none.
    virtual std::string NetworkPlacesFolder() = 0;
    // The window rectangle of the root owner of `window` (the window itself
    // when it has none); false when `window` is 0, not a window, or its
    // rectangle cannot be read.
    virtual bool RootOwnerRect(std::uintptr_t window, TWindowRect& rect) = 0;
    // The rectangle is exactly the whole virtual desktop.
    virtual bool IsWholeDesktop(const TWindowRect& rect) = 0;
};

// A desktop without shortcuts, network places or windows.
CDesktopShell& NoDesktopShell();

}  // namespace kv

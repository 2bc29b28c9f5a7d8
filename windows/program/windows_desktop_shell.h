#pragma once
// The Windows desktop behind a command: shell shortcuts resolved through the
// shell's link object, the user's network-places folder and window rectangles.
#include "command/desktop_shell.h"

namespace kv::win {

class CWindowsDesktopShell : public CDesktopShell {
public:
    bool ResolvesShortcuts() const override { return true; }
    std::string ResolveShortcut(const std::string& path) override;
    std::string NetworkPlacesFolder() override;
    bool RootOwnerRect(std::uintptr_t window, TWindowRect& rect) override;
    bool IsWholeDesktop(const TWindowRect& rect) override;
};

// The system's Windows folder (GetSystemWindowsDirectoryA looked up at run
// time, GetWindowsDirectoryA where it is missing), without a trailing backslash.
std::string HTGetSystemWindowsDirectory();

}  // namespace kv::win

#include "command/desktop_shell.h"

#include "base/errors.h"

namespace kv {

namespace {

class CNoDesktopShell : public CDesktopShell {
public:
    bool ResolvesShortcuts() const override { return false; }
    std::string ResolveShortcut(const std::string&) override {
        // TCustomCommand asks ResolvesShortcuts() before each call, so it does not get here.
        throw CLogicError("Shortcuts are not resolved on this system.");
    }
    std::string NetworkPlacesFolder() override { return std::string(); }
    bool RootOwnerRect(std::uintptr_t, TWindowRect&) override { return false; }
    bool IsWholeDesktop(const TWindowRect&) override { return false; }
};

}  // namespace

CDesktopShell& NoDesktopShell() {
    // Created on the first call; it holds no state.
    static CNoDesktopShell instance;
    return instance;
}

}  // namespace kv

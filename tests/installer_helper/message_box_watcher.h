#pragma once
// Reads the message boxes a call shows, from the real boxes: a watcher thread
// finds each box the calling thread opens, reads its title, text, owner, icon
// and buttons, and answers it with OK so that the call can return.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kv::test {

struct ShownMessageBox {
    std::string title;
    std::string text;
    HWND owner = nullptr;
    bool warningIcon = false;
    std::vector<int> buttons;  // control IDs of the visible buttons
};

struct WatchedCall {
    std::int32_t result = 0;
    std::vector<ShownMessageBox> boxes;
};

// Runs `call` on this thread and returns its result with every box it showed.
WatchedCall CallAnsweringMessageBoxes(const std::function<std::int32_t()>& call);

}  // namespace kv::test

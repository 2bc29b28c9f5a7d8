/*
 * Runs a call that may block in message boxes while a second thread polls the calling thread's
 * windows, records each new box and presses its OK button. The boxes are collected by the watcher
 * thread alone and handed over after it has been joined, so they need no lock.
 */
#include "tests/installer_helper/message_box_watcher.h"

#include <atomic>
#include <cstring>
#include <thread>

namespace kv::test {
namespace {

// The window class that the system gives to dialogs, message boxes included.
constexpr char kDialogClass[] = "#32770";
constexpr DWORD kPollMs = 10;

std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string TextOf(HWND window) {
    char text[4096] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

BOOL CALLBACK FindVisibleDialog(HWND window, LPARAM found) {
    if (ClassOf(window) == kDialogClass && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK ReadControl(HWND control, LPARAM into) {
    auto& box = *reinterpret_cast<ShownMessageBox*>(into);
    const std::string kind = ClassOf(control);
    if (kind == "Button" && IsWindowVisible(control)) {
        box.buttons.push_back(GetDlgCtrlID(control));
    } else if (kind == "Static") {
        // The icon and the text are both Static controls; only the type bits of the style tell
        // them apart.
        if ((GetWindowLongA(control, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            const auto icon = reinterpret_cast<HICON>(SendMessageA(control, STM_GETICON, 0, 0));
            // LoadIcon returns a shared handle for a system icon, so equal handles mean the same
            // icon.
            box.warningIcon = icon != nullptr && icon == LoadIcon(nullptr, IDI_WARNING);
        } else if (box.text.empty()) {
            box.text = TextOf(control);
        }
    }
    return TRUE;
}

ShownMessageBox ReadBox(HWND window) {
    ShownMessageBox box;
    box.title = TextOf(window);
    box.owner = GetWindow(window, GW_OWNER);
    EnumChildWindows(window, &ReadControl, reinterpret_cast<LPARAM>(&box));
    return box;
}

class Watcher {
public:
    explicit Watcher(DWORD threadId)
        : threadId_(threadId), thread_(&Watcher::Watch, this) {}

    std::vector<ShownMessageBox> Stop() {
        // The watcher sees the flag after at most one more round and one sleep. Joining first
        // makes boxes_ complete before it is copied.
        stop_ = true;
        thread_.join();
        return boxes_;
    }

private:
    void Watch() {
        HWND answered = nullptr;
        while (!stop_) {
            HWND box = nullptr;
            EnumThreadWindows(threadId_, &FindVisibleDialog, reinterpret_cast<LPARAM>(&box));
            // An answered box may stay visible for a moment while it closes.
            if (box != nullptr && box != answered) {
                boxes_.push_back(ReadBox(box));
                // Posted, so the watcher does not wait for the box to close. The message is the
                // one that a click on OK would send.
                PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                answered = box;
            }
            Sleep(kPollMs);
        }
    }

    const DWORD threadId_;
    std::atomic<bool> stop_{false};
    std::vector<ShownMessageBox> boxes_;
    // Declared last because the thread starts in the initialiser list and uses the members above
    // at once.
    std::thread thread_;
};

}  // namespace

WatchedCall CallAnsweringMessageBoxes(const std::function<std::int32_t()>& call) {
    // Taken on the calling thread, whose windows are the ones to watch; inside Watch it would name
    // the watcher's own thread.
    Watcher watcher(GetCurrentThreadId());
    WatchedCall watched;
    watched.result = call();
    watched.boxes = watcher.Stop();
    return watched;
}

}  // namespace kv::test

#pragma once
// A stand-in for one of the family's programs: a hidden top-level window of
// the program's class and title, served by a thread of its own, so that it
// answers while the library blocks the test's thread. It counts the quit
// requests ("KestrelvaneKVFilesUpdateRequestMsg") and WM_CLOSE messages it
// gets; WM_CLOSE destroys its window, as it does in every real program.
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

namespace kv::test {

inline constexpr char kMainProgramClass[] = "TKestrelvaneFiles30MainFrm";
inline constexpr char kTextToolClass[] = "TFormaMain";
inline constexpr char kUpdaterClass[] = "TKestrelvaneAutoUpdateMainFrm";

class FakeProgram {
public:
    // quitOnRequest > 0: the window is destroyed when that quit request (1 for
    // the first) arrives, as the main encryption program does; 0: requests are
    // ignored. Returns once the window exists.
    FakeProgram(std::string windowClass, std::string title, int quitOnRequest = 0);
    // Destroys the window if it still exists and ends the thread.
    ~FakeProgram();
    FakeProgram(const FakeProgram&) = delete;
    FakeProgram& operator=(const FakeProgram&) = delete;

    HWND Window() const { return window_; }

    // Returns once every message posted to the program so far has been
    // handled, so that the counts below are final. Messages sent to the
    // calling thread meanwhile are handled too.
    void Settle();

    // Settles the living program whose window `window` is or was, if any.
    static void SettleOwnerOf(HWND window);

    int QuitRequests() const { return quitRequests_; }
    int CloseRequests() const { return closeRequests_; }
    bool Running() const { return running_; }

private:
    void Serve();
    HWND CreateProgramWindow();
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnQuitRequest(HWND window);
    LRESULT OnClose(HWND window);
    LRESULT OnDestroy();

    const std::string windowClass_;
    const std::string title_;
    const int quitOnRequest_;
    const UINT quitRequestMessage_;
    HANDLE ready_;
    HANDLE settled_;
    DWORD threadId_ = 0;
    HWND window_ = nullptr;
    std::atomic<int> quitRequests_{0};
    std::atomic<int> closeRequests_{0};
    std::atomic<bool> running_{false};
    std::thread thread_;
};

}  // namespace kv::test

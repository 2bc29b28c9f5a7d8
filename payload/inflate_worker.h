#pragma once
// An inflater run on a thread of its own, so that a compressed body inflates
// on one processor while the caller reads, decrypts and checks on the other.
// The worker only inflates: it never calls the body's channel, so every read,
// write, progress report and dialog stays on the caller's thread, in order.
//
// The caller hands over blocks of decrypted stream (Submit) and takes back,
// block by block and in order, what the inflater made of them (Next): the
// windows it produced, the refusal of a damaged stream, or the news that the
// stream had already ended before the block (the block is then not inflated).
// A block's data must stay valid until its last event has been taken (a
// window with `More` false, a refusal or the already-ended news).
//
// Memory is bounded: the worker inflates into kWindows reused windows of
// TMyZlib::kWindowSize bytes and waits while the caller still holds all of
// them; the caller gives a window back with Release once it is done with it.
//
// Construction starts the thread (std::system_error when it cannot be
// started: nothing has happened then). Destruction stops the worker after
// the window it is making, if any, and joins it, whatever state the caller
// left it in (an abort, a failure): the inflater (whose Ended then tells
// whether the stream ended) and the blocks may be used, wiped and freed
// afterwards. The windows hold plaintext: the destructor
// wipes what each of them held (12 passes) once the worker has stopped.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace kv {

class CInflater;

class CInflateWorker {
public:
    static constexpr std::size_t kWindows = 3;

    struct TEvent {
        enum TKind { Window, Refused, AlreadyEnded } Kind = Window;
        const std::uint8_t* Data = nullptr;  // Window: the produced bytes
        std::size_t Size = 0;
        bool More = false;                   // Window: the block has more events
    };

    explicit CInflateWorker(CInflater& inflater);
    ~CInflateWorker();
    CInflateWorker(const CInflateWorker&) = delete;
    CInflateWorker& operator=(const CInflateWorker&) = delete;

    void Submit(const std::uint8_t* data, std::size_t size);
    // Waits for the next event. An exception the inflater raised other than
    // CCompressionError (which is a refusal) is rethrown here, in its place.
    TEvent Next();
    // Gives back the window of the last Window event taken.
    void Release();

private:
    struct TBlock {
        const std::uint8_t* Data;
        std::size_t Size;
    };
    struct TOutcome {
        TEvent Event;
        std::exception_ptr Failure;
    };

    void Loop();
    void InflateBlock(const TBlock& block);
    void Publish(const TOutcome& outcome);

    CInflater& inflater_;
    std::unique_ptr<std::uint8_t[]> windows_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<TBlock> blocks_;      // submitted, not yet begun by the worker
    std::deque<TOutcome> outcomes_;  // made, not yet taken
    std::size_t windowsMade_ = 0;
    std::size_t windowsReleased_ = 0;
    std::size_t used_[kWindows] = {};  // the most bytes each window held
    bool busy_ = false;  // the worker is inside a block
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace kv

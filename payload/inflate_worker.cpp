/*
 * Inflates submitted blocks on a second thread and hands the results back in order. Submit queues
 * a block, Loop turns it into outcomes, and Next takes them one at a time on the caller's thread.
 * The output windows form a ring: Release gives back the oldest, and the worker waits while all
 * are in use. One mutex guards the queues and counters, and one condition variable wakes both
 * sides. Submitted data is not copied, so it must stay unchanged until its block is finished.
 */
#include "payload/inflate_worker.h"

#include <algorithm>

#include "base/errors.h"
#include "base/wipe_memory.h"
#include "payload/compression_error.h"
#include "payload/inflater.h"
#include "payload/my_zlib.h"

namespace kv {

namespace {

constexpr int kWipePasses = 12;

}  // namespace

CInflateWorker::CInflateWorker(CInflater& inflater)
    : inflater_(inflater), windows_(new std::uint8_t[kWindows * TMyZlib::kWindowSize]) {
    // Started in the body, once the inflater reference and the windows are set, because Loop may
    // run at once.
    thread_ = std::thread([this] { Loop(); });
}

CInflateWorker::~CInflateWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    // Joined before the wipe, since the worker may still be writing into a window. Blocks still
    // queued at that point are dropped.
    thread_.join();
    for (std::size_t w = 0; w < kWindows; ++w) WipeMemory(windows_.get() + w * TMyZlib::kWindowSize, used_[w], kWipePasses);
}

void CInflateWorker::Submit(const std::uint8_t* data, std::size_t size) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        blocks_.push_back({data, size});
    }
    changed_.notify_all();
}

CInflateWorker::TEvent CInflateWorker::Next() {
    TOutcome outcome;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // busy_ covers a block that has left blocks_ but may still publish. Without this check, a
        // call with nothing pending would wait forever.
        if (outcomes_.empty() && blocks_.empty() && !busy_)
            throw CLogicError("The inflate worker was asked for more than it was given.");
        changed_.wait(lock, [this] { return !outcomes_.empty(); });
        outcome = outcomes_.front();
        outcomes_.pop_front();
    }
    if (outcome.Failure) std::rethrow_exception(outcome.Failure);
    return outcome.Event;
}

// Call once for each Window event, after its Data has been used; the other kinds occupy no window.
void CInflateWorker::Release() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++windowsReleased_;
    }
    changed_.notify_all();
}

void CInflateWorker::Loop() {
    for (;;) {
        TBlock block{};
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return stop_ || !blocks_.empty(); });
            if (stop_) return;
            block = blocks_.front();
            blocks_.pop_front();
            busy_ = true;
        }
        InflateBlock(block);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            busy_ = false;
        }
        changed_.notify_all();
    }
}

// What the single-threaded decoder does with one block, with every result
// published instead of used; nothing may escape this thread.
void CInflateWorker::InflateBlock(const TBlock& block) {
    TOutcome outcome;
    try {
        // Asked when the block's turn comes, not in Submit, because an earlier block may be the
        // one that ends the stream.
        if (inflater_.Ended()) {
            outcome.Event.Kind = TEvent::AlreadyEnded;
            Publish(outcome);
            return;
        }
        inflater_.BeginBlock(block.Data, static_cast<unsigned>(block.Size));
    } catch (...) {
        outcome.Failure = std::current_exception();
        Publish(outcome);
        return;
    }
    for (bool more = true; more;) {
        std::size_t index = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Window number kWindows goes into slot 0 again, so it waits until the first window is
            // released. stop_ is tested too, or the destructor's join could hang on a window
            // nobody releases.
            changed_.wait(lock, [this] { return stop_ || windowsMade_ - windowsReleased_ < kWindows; });
            if (stop_) return;
            index = windowsMade_ % kWindows;
        }
        std::uint8_t* const window = windows_.get() + index * TMyZlib::kWindowSize;
        outcome = TOutcome{};
        try {
            outcome.Event.Size = inflater_.NextWindow(window, more);
            outcome.Event.Data = window;
            outcome.Event.More = more;
        } catch (const CCompressionError&) {
            outcome.Event.Kind = TEvent::Refused;
            more = false;
        } catch (...) {
            outcome.Failure = std::current_exception();
            more = false;
        }
        Publish(outcome);
    }
}

void CInflateWorker::Publish(const TOutcome& outcome) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A failure keeps the default Kind, so Failure is tested as well. Only a delivered window
        // advances the ring; otherwise a slot would be counted that no Release gives back.
        if (outcome.Event.Kind == TEvent::Window && !outcome.Failure) {
            std::size_t& used = used_[windowsMade_ % kWindows];
            used = std::max(used, outcome.Event.Size);
            ++windowsMade_;
        }
        outcomes_.push_back(outcome);
    }
    changed_.notify_all();
}

}  // namespace kv

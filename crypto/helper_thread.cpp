#include "crypto/helper_thread.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace kv {

namespace {

// One call of RunParts, shared by the caller and the helper.
struct TPartRun {
    TPartRun(TPartJob job, void* context, std::size_t parts) : job(job), context(context), parts(parts) {}

    // Takes and runs parts until none are left or one failed.
    void TakeParts() {
        for (;;) {
            const std::size_t part = next.fetch_add(1);
            if (part >= parts) return;
            try {
                job(context, part);
            } catch (...) {
                next.store(parts);  // nobody begins another part
                std::lock_guard<std::mutex> lock(errorMutex);
                if (!error) error = std::current_exception();
                return;
            }
        }
    }

    TPartJob job;
    void* context;
    std::size_t parts;
    std::atomic<std::size_t> next{0};
    std::mutex errorMutex;
    std::exception_ptr error;
};

class CHelperThread {
public:
    CHelperThread() : thread_([this] { Loop(); }) { thread_.detach(); }

    std::mutex& Reservation() { return reservation_; }

    void Invite(TPartRun* run) {
        std::lock_guard<std::mutex> lock(mutex_);
        invited_ = run;
        working_ = false;
        wake_.notify_one();
    }

    // Withdraws the invitation when the helper has not taken it yet; else
    // waits until the helper is done with the run.
    void Dismiss() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (invited_ != nullptr) {
            invited_ = nullptr;
            return;
        }
        finished_.wait(lock, [this] { return !working_; });
    }

private:
    void Loop() {
        for (;;) {
            TPartRun* run;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return invited_ != nullptr; });
                run = invited_;
                invited_ = nullptr;
                working_ = true;
            }
            run->TakeParts();
            std::lock_guard<std::mutex> lock(mutex_);
            working_ = false;
            finished_.notify_one();
        }
    }

    std::mutex reservation_;  // held by the caller whose run the helper may join
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    TPartRun* invited_ = nullptr;
    bool working_ = false;
    std::thread thread_;
};

// Never destroyed: the thread waits for work until the process ends, so no
// exit-time join can hang.
CHelperThread* Helper() {
    static CHelperThread* const helper = []() -> CHelperThread* {
        if (std::thread::hardware_concurrency() < 2) return nullptr;
        try {
            return new CHelperThread();
        } catch (...) {
            return nullptr;  // no thread: every part runs on the caller's
        }
    }();
    return helper;
}

}  // namespace

void RunParts(TPartJob job, void* context, std::size_t parts) {
    TPartRun run(job, context, parts);
    CHelperThread* helper = parts > 1 ? Helper() : nullptr;
    std::unique_lock<std::mutex> reserved;
    if (helper != nullptr) reserved = std::unique_lock<std::mutex>(helper->Reservation(), std::try_to_lock);
    if (reserved.owns_lock()) helper->Invite(&run);
    run.TakeParts();
    if (reserved.owns_lock()) helper->Dismiss();
    if (run.error) std::rethrow_exception(run.error);
}

}  // namespace kv

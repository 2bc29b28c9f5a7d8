#pragma once
// What reading one container (its header, then its body) needs from the run
// around it: file calls that ask Retry/Skip/Abort, the header's questions and
// messages, and the work accounting that feeds the progress. The session
// provides them; tests, benchmarks and fuzzers provide their own.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/user_interaction.h"
#include "platform/file_system.h"

namespace kv {

// A file call to run (and run again), by reference: the body's reads and
// writes pass one per chunk, so it neither copies nor allocates. Valid while
// the callable it was made from lives (a lambda written in the call).
class CFileCallRef {
public:
    template <class TCall, class = std::enable_if_t<!std::is_same_v<std::remove_cvref_t<TCall>, CFileCallRef>>>
    CFileCallRef(TCall&& call)  // NOLINT: made implicitly from the lambda at each call
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(call)))),
          invoke_([](void* object) -> SystemCode { return (*static_cast<std::remove_reference_t<TCall>*>(object))(); }) {}
    SystemCode operator()() const { return invoke_(object_); }

private:
    void* object_;
    SystemCode (*invoke_)(void*);
};

class CReadingServices {
public:
    virtual ~CReadingServices() = default;
    // Runs `call` until it succeeds (true), asking Retry/Skip/Abort about
    // `path` after each failure: Skip gives false, Abort raises EUserAbort.
    virtual bool Retrying(const std::string& path, CFileCallRef call) = 0;
    // Yes, No or YesToAll; EUserAbort on Abort.
    virtual TQuestionAnswer AskNewerVersion(const std::string& path, int major, int minor) = 0;
    virtual void ShowObsoleteVersion(const std::string& path, int major, int minor) = 0;
    virtual void ShowMessageBox(const TNotice& notice, TMessageIcon icon) = 0;
    // `count` bytes of the container were read (or passed over).
    virtual void TakeWork(std::uint64_t count) = 0;
    // A chance to report progress and to notice an abort (EUserAbort).
    virtual void UpdateProgress() = 0;
};

}  // namespace kv

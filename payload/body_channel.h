#pragma once
// What the body decoder asks of whoever runs it: the source's bytes, writes to
// the target, work accounting and progress. Read and Write ask the user
// themselves when the system call fails; they return false when the user
// chose to skip the file, and raise EUserAbort when the user aborts.
#include <cstdint>

namespace kv {

class CBodyChannel {
public:
    virtual ~CBodyChannel() = default;
    // Up to `count` bytes from the source's current position; done = 0 at end of file.
    virtual bool Read(void* buffer, std::uint32_t count, std::uint32_t& done) = 0;
    // All `count` bytes at the target's current position.
    virtual bool Write(const void* data, std::uint32_t count) = 0;
    // `count` bytes of the source were read.
    virtual void Consumed(std::uint32_t count) = 0;
    // Called once for every decoded chunk before its bytes are used; may let
    // the user's side stay responsive and raise EUserAbort.
    virtual void Progress() = 0;
};

}  // namespace kv

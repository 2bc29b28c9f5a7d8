#pragma once
// A body channel over memory: the source is a string, writes append to
// Target. Reads can be cut short by ReadLimits; a write can be made to fail
// as if the user skipped the file.
#include <cstdint>
#include <deque>
#include <string>

#include "payload/body_channel.h"

namespace kv::test {

class CMemoryBodyChannel : public CBodyChannel {
public:
    explicit CMemoryBodyChannel(std::string source) : source_(std::move(source)) {}

    std::deque<std::uint32_t> ReadLimits;  // the next reads return at most these many bytes
    int SkipWriteNumber = 0;               // the write with this number (from 1) returns false
    std::string Target;
    std::uint64_t ConsumedBytes = 0;
    int ProgressCalls = 0;
    int Reads = 0;
    int Writes = 0;

    bool Read(void* buffer, std::uint32_t count, std::uint32_t& done) override;
    bool Write(const void* data, std::uint32_t count) override;
    void Consumed(std::uint32_t count) override { ConsumedBytes += count; }
    void Progress() override { ++ProgressCalls; }

private:
    std::string source_;
    std::size_t position_ = 0;
};

}  // namespace kv::test

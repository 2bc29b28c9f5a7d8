#pragma once
// The installer's side of AdvancedEntry: a record laid out as the installer
// lays it out (hint flag at 0x20, the ask function at 0x2C and the tell
// function at 0x34, pointer-sized in 64-bit builds; every other byte a filler
// pattern), with stdcall callbacks that record how they were called. One
// FakeInstaller exists at a time.
#include <cstdint>
#include <string>
#include <vector>

namespace kv::test {

class FakeInstaller {
public:
    // `quietFlag` goes to 0x20; the ask function answers `askAnswer`.
    explicit FakeInstaller(std::int32_t quietFlag = 0, std::int32_t askAnswer = 0);
    ~FakeInstaller();
    FakeInstaller(const FakeInstaller&) = delete;
    FakeInstaller& operator=(const FakeInstaller&) = delete;

    const void* Record() const { return record_; }

    struct Told {
        std::string text;
        std::int32_t value;
    };
    std::vector<std::string> asked;  // texts the function at 0x2C got
    std::vector<Told> told;          // arguments the function at 0x34 got
    std::int32_t askAnswer;

private:
    unsigned char record_[0x40];
};

}  // namespace kv::test

#include "tests/installer_helper/fake_installer.h"

#include <windows.h>

#include <cstring>

namespace kv::test {
namespace {

constexpr std::size_t kQuietFlagOffset = 0x20;
constexpr std::size_t kAskOffset = 0x2C;
constexpr std::size_t kTellOffset = 0x34;
// Any field read at a wrong offset sees this pattern (non-zero, not a valid
// function address).
constexpr unsigned char kFiller = 0xA5;

FakeInstaller* g_installer = nullptr;

std::int32_t WINAPI Ask(const char* text) {
    g_installer->asked.emplace_back(text);
    return g_installer->askAnswer;
}

std::int32_t WINAPI Tell(const char* text, std::int32_t value) {
    g_installer->told.push_back({text, value});
    // The library ignores this result.
    return 0x5A5A;
}

template <typename Field>
void WriteField(unsigned char* record, std::size_t offset, Field value) {
    std::memcpy(record + offset, &value, sizeof value);
}

}  // namespace

FakeInstaller::FakeInstaller(std::int32_t quietFlag, std::int32_t askAnswer)
    : askAnswer(askAnswer) {
    std::memset(record_, kFiller, sizeof record_);
    WriteField(record_, kQuietFlagOffset, quietFlag);
    WriteField(record_, kAskOffset, &Ask);
    WriteField(record_, kTellOffset, &Tell);
    g_installer = this;
}

FakeInstaller::~FakeInstaller() {
    g_installer = nullptr;
}

}  // namespace kv::test

#include "installer_helper/installer_record.h"

#include <windows.h>

#include <cstddef>
#include <cstring>

namespace kv::installer {
namespace {

using AskFunction = std::int32_t(WINAPI*)(const char* text);
using TellFunction = std::int32_t(WINAPI*)(const char* text, std::int32_t value);

constexpr std::size_t kQuietFlagOffset = 0x20;
constexpr std::size_t kAskOffset = 0x2C;
constexpr std::size_t kTellOffset = 0x34;

const unsigned char* g_record = nullptr;

// The fields are read with memcpy: in the 64-bit build the function pointers at
// 0x2C and 0x34 are not aligned to their size.
template <typename Field>
Field ReadField(std::size_t offset) {
    Field value;
    std::memcpy(&value, g_record + offset, sizeof value);
    return value;
}

}  // namespace

void KeepInstallerRecord(const void* record) {
    g_record = static_cast<const unsigned char*>(record);
}

bool InstallerAcceptsHints() {
    return g_record != nullptr && ReadField<std::int32_t>(kQuietFlagOffset) == 0;
}

std::int32_t AskInstaller(const char* text) {
    return ReadField<AskFunction>(kAskOffset)(text);
}

void TellInstaller(const char* text, std::int32_t value) {
    ReadField<TellFunction>(kTellOffset)(text, value);
}

}  // namespace kv::installer

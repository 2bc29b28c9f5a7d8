#pragma once
// What the fuzz targets share: a file over memory, a user who never waits,
// and a reader that takes typed fields off the front of the fuzzer's bytes.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/user_interaction.h"
#include "platform/file_system.h"

namespace kv::fuzz {

// The passphrase of every seed container (the test encoder's).
constexpr const char* kPassphrase = "correct horse battery";

// Reads from a string; writes are counted and dropped.
class CMemoryFile : public CFile {
public:
    explicit CMemoryFile(std::string data) : data_(std::move(data)) {}
    SystemCode Read(void* buffer, std::uint32_t count, std::uint32_t& done) override {
        done = static_cast<std::uint32_t>(std::min<std::size_t>(count, data_.size() - std::min(position_, data_.size())));
        if (done > 0) std::memcpy(buffer, data_.data() + position_, done);
        position_ += done;
        return 0;
    }
    SystemCode Write(const void*, std::uint32_t count) override {
        Written += count;
        return 0;
    }
    SystemCode Seek(std::uint64_t offset) override {
        position_ = static_cast<std::size_t>(offset);
        return 0;
    }
    SystemCode Size(std::int64_t& size) override {
        size = static_cast<std::int64_t>(data_.size());
        return 0;
    }
    SystemCode GetTimes(TFileTimes&) override { return 0; }
    SystemCode SetTimes(const TFileTimes&) override { return 0; }
    SystemCode GetPermissions(TPermissions& permissions) override {
        permissions = TPermissions{0600, kNoGroup};
        return 0;
    }
    SystemCode SetPermissions(const TPermissions&) override { return 0; }
    SystemCode Flush() override { return 0; }
    SystemCode Close() override { return 0; }
    SystemCode Identity(TFileIdentity& identity) override {
        identity = TFileIdentity{1, reinterpret_cast<std::uintptr_t>(this)};
        return 0;
    }

    std::uint64_t Written = 0;

private:
    std::string data_;
    std::size_t position_ = 0;
};

// Answers every question at once: skip, no, or go on where that reaches more code.
class CQuietUser : public CUserInteraction {
public:
    std::unique_ptr<CProgressView> CreateProgress() override { return nullptr; }
    bool StopRequested() override { return false; }
    bool RequestKey(CKey&) override { return false; }
    TOsErrorAnswer AskOsError(const std::string&, int) override { return TOsErrorAnswer::Skip; }
    TWrongKeyAnswer AskWrongKey(const std::string&) override { return TWrongKeyAnswer::Skip; }
    TQuestionAnswer AskOverwrite(int, const std::string&) override { return TQuestionAnswer::No; }
    void ShowMessageBox(const TNotice&, TMessageIcon) override {}
    TQuestionAnswer AskNewerVersion(const std::string&, int, int) override { return TQuestionAnswer::Yes; }
    void ShowObsoleteVersion(const std::string&, int, int) override {}
};

// Takes fields off the front of the input; what is left is the rest.
class CInput {
public:
    CInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t Byte() {
        if (size_ == 0) return 0;
        --size_;
        return *data_++;
    }
    std::string Rest() const { return std::string(reinterpret_cast<const char*>(data_), size_); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

}  // namespace kv::fuzz

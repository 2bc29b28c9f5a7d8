#pragma once
// COutputFolder over an open folder descriptor (owned; closed on
// destruction): every call is an *at call relative to it, so what the path
// that opened it leads to later does not matter.
#include "platform/file_system.h"

namespace kv {

class CPosixOutputFolder : public COutputFolder {
public:
    explicit CPosixOutputFolder(int descriptor) : descriptor_(descriptor) {}
    ~CPosixOutputFolder() override;
    CPosixOutputFolder(const CPosixOutputFolder&) = delete;
    CPosixOutputFolder& operator=(const CPosixOutputFolder&) = delete;

    SystemCode CreateNew(const std::string& name, std::unique_ptr<CFile>& file) override;
    SystemCode GetIdentity(const std::string& name, TFileIdentity& identity) override;
    SystemCode GetAttributes(const std::string& name, std::uint32_t& attributes) override;
    SystemCode SetAttributes(const std::string& name, std::uint32_t attributes) override;
    SystemCode Delete(const std::string& name) override;
    SystemCode Move(const std::string& from, const std::string& to) override;
    SystemCode Replace(const std::string& from, const std::string& to) override;
    SystemCode Flush() override;

private:
    int descriptor_;
};

}  // namespace kv

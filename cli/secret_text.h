#pragma once
// A passphrase copy that is wiped (WipeString) when it is replaced
// or goes, so that no copy outlives its use.
#include <string>

#include "base/wipe_memory.h"

namespace kv::cli {

class CSecretText {
public:
    CSecretText() = default;
    explicit CSecretText(std::string text) : text_(std::move(text)) {}
    ~CSecretText() { Wipe(); }
    CSecretText(const CSecretText&) = delete;
    CSecretText& operator=(const CSecretText&) = delete;
    CSecretText(CSecretText&& other) noexcept : text_(std::move(other.text_)) { other.Wipe(); }
    CSecretText& operator=(CSecretText&& other) noexcept;

    const std::string& Text() const { return text_; }
    std::string& Mutable() { return text_; }
    bool Empty() const { return text_.empty(); }
    void Wipe();

private:
    std::string text_;
};

}  // namespace kv::cli

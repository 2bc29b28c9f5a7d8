#pragma once
// A passphrase copy that is wiped (shell/wipe_memory.h) when it is replaced
// or goes, so that no copy outlives its use.
#include <string>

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

// Wipes the bytes of any string that held a secret, then empties it.
void WipeString(std::string& text);

}  // namespace kv::cli

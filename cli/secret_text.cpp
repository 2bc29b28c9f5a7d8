#include "cli/secret_text.h"

#include "shell/wipe_memory.h"

namespace kv::cli {

void WipeString(std::string& text) {
    // The whole capacity: a shorter text may have left older bytes behind it.
    text.resize(text.capacity());
    WipeMemory(text.data(), text.size(), 1);
    text.clear();
}

CSecretText& CSecretText::operator=(CSecretText&& other) noexcept {
    if (this != &other) {
        Wipe();
        text_ = std::move(other.text_);
        other.Wipe();
    }
    return *this;
}

void CSecretText::Wipe() { WipeString(text_); }

}  // namespace kv::cli

/*
 * Moves a secret between holders, wiping the replaced text first and the source afterwards.
 */
#include "cli/secret_text.h"

#include "base/wipe_memory.h"

namespace kv::cli {

CSecretText& CSecretText::operator=(CSecretText&& other) noexcept {
    if (this != &other) {
        Wipe();
        text_ = std::move(other.text_);
        // A moved-from string may still hold short text in its internal buffer.
        other.Wipe();
    }
    return *this;
}

void CSecretText::Wipe() { WipeString(text_); }

}  // namespace kv::cli

/*
 * Copies text byte by byte into the caller's buffer: with size 4, "abcd" is kept as "abc" and
 * marked truncated.
 */
#include "installer_helper/bounded_text.h"

namespace kv::installer {

BoundedText::BoundedText(char* buffer, std::size_t size) : buffer_(buffer), size_(size) {
    buffer_[0] = '\0';
}

void BoundedText::Append(const char* text) {
    while (*text != '\0' && length_ + 1 < size_) {
        buffer_[length_++] = *text++;
    }
    if (*text != '\0') {
        truncated_ = true;
    }
    buffer_[length_] = '\0';
}

}  // namespace kv::installer

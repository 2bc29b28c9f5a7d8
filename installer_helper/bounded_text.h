#pragma once
// Builds text in a fixed buffer owned by the caller without ever writing past
// its end. Text that does not fit is cut off; the buffer always holds a
// NUL-terminated string.
#include <cstddef>

namespace kv::installer {

class BoundedText {
public:
    // `buffer` holds `size` bytes, size >= 1; it starts out empty.
    BoundedText(char* buffer, std::size_t size);

    // Appends as much of `text` as still fits before the terminating NUL.
    void Append(const char* text);

    std::size_t Length() const { return length_; }
    // True once some appended text had to be cut off.
    bool Truncated() const { return truncated_; }

private:
    char* buffer_;
    std::size_t size_;
    std::size_t length_ = 0;
    bool truncated_ = false;
};

}  // namespace kv::installer

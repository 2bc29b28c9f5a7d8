// The warning text is built with bounded appends in its fixed 1524-byte
// buffer: the longest warning fits whole, and a buffer too small for a text
// gets a cut-off, terminated string and nothing past its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "installer_helper/bounded_text.h"
#include "installer_helper/warning_text.h"
#include "tests/installer_helper/expected_warnings.h"

namespace kv::test {
namespace {

using installer::BoundedText;
using installer::ComposeWarningText;
using installer::kFamilyProgramCount;
using installer::kWarningBufferSize;
using installer::TextLanguage;

// An overrun that wrote this same value would go unseen, so it must be a byte that neither the
// texts nor their terminator contain.
constexpr char kUnwritten = '\x7F';
constexpr std::size_t kGuardBytes = 64;

// A buffer of `size` bytes followed by guard bytes that must stay unwritten.
class GuardedBuffer {
public:
    // The usable part is filled as well, so a missing terminator shows up in Text() as extra
    // characters instead of passing by luck on a zeroed buffer.
    explicit GuardedBuffer(std::size_t size) : size_(size), bytes_(size + kGuardBytes, kUnwritten) {}

    char* Data() { return bytes_.data(); }
    std::size_t Size() const { return size_; }
    std::string Text() const { return std::string(bytes_.data()); }
    bool GuardIntact() const {
        for (std::size_t i = size_; i < bytes_.size(); ++i) {
            if (bytes_[i] != kUnwritten) {
                return false;
            }
        }
        return true;
    }

private:
    std::size_t size_;
    std::vector<char> bytes_;
};

struct AppendCase {
    std::size_t size;
    std::vector<const char*> appends;
    const char* text;
    bool truncated;
};

TEST(BoundedText, CutsOffWhatDoesNotFit) {
    // The size counts the terminator. With 4 bytes there is room for 3 characters: "ab" fits, "cd"
    // is cut to "c", and the text is "abc". With 5 bytes the same appends fit exactly and nothing
    // is truncated. An empty append never counts as truncation, even when the buffer is full.
    const AppendCase cases[] = {
        {1, {"abc"}, "", true},
        {1, {""}, "", false},
        {4, {"ab", "cd"}, "abc", true},
        {5, {"ab", "cd"}, "abcd", false},
        {5, {"abcd", "", "e"}, "abcd", true},
        {5, {"abcdefgh", "ij"}, "abcd", true},
        {16, {"ab", "", "cd"}, "abcd", false},
    };
    for (const AppendCase& c : cases) {
        GuardedBuffer buffer(c.size);
        BoundedText text(buffer.Data(), buffer.Size());
        for (const char* append : c.appends) {
            text.Append(append);
        }
        SCOPED_TRACE(c.text);
        EXPECT_EQ(buffer.Text(), c.text);
        EXPECT_EQ(text.Length(), std::strlen(c.text));
        // Checked after the last append, so an early cut must still be reported when more appends
        // follow it.
        EXPECT_EQ(text.Truncated(), c.truncated);
        EXPECT_TRUE(buffer.GuardIntact());
    }
}

TEST(WarningText, LongestWarningFitsItsBuffer) {
    // If kFamilyProgramCount grew, the entries not listed here would be false and the text would
    // no longer be the longest one.
    const bool everyProgram[kFamilyProgramCount] = {true, true, true};
    struct Case {
        TextLanguage language;
        const char* expected;
    };
    const Case cases[] = {{TextLanguage::English, kLongestEnglishWarning},
                          {TextLanguage::Spanish, kLongestSpanishWarning}};
    for (const Case& c : cases) {
        GuardedBuffer buffer(kWarningBufferSize);
        const std::size_t length =
            ComposeWarningText(everyProgram, c.language, buffer.Data(), buffer.Size());
        EXPECT_EQ(buffer.Text(), c.expected);
        EXPECT_EQ(length, std::strlen(c.expected));
        // Strictly less, because the terminator needs a byte of its own.
        EXPECT_LT(length, kWarningBufferSize);
        EXPECT_TRUE(buffer.GuardIntact());
    }
}

TEST(WarningText, TooSmallBufferIsNeverOverrun) {
    const bool everyProgram[kFamilyProgramCount] = {true, true, true};
    const std::string whole = kLongestSpanishWarning;
    // The last two sizes lie on either side of the exact fit: whole.size() loses one character to
    // the terminator, whole.size() + 1 is the first that holds everything.
    for (std::size_t size : {std::size_t{1}, std::size_t{2}, std::size_t{48}, std::size_t{49},
                             std::size_t{200}, whole.size(), whole.size() + 1}) {
        GuardedBuffer buffer(size);
        const std::size_t length =
            ComposeWarningText(everyProgram, TextLanguage::Spanish, buffer.Data(), buffer.Size());
        SCOPED_TRACE(size);
        EXPECT_EQ(buffer.Text(), whole.substr(0, size - 1));
        // The returned length is what was written, not what the whole text would need: 48 for a
        // size of 49.
        EXPECT_EQ(length, std::min(size - 1, whole.size()));
        EXPECT_TRUE(buffer.GuardIntact());
    }
}

}  // namespace
}  // namespace kv::test

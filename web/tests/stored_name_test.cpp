// Stored names (Windows-1252 bytes) become the page's UTF-8 names: letters
// of the upper half, the signs that only the code page has, the bytes it
// leaves unassigned, and names that are plain ASCII.
#include <gtest/gtest.h>

#include <string>

#include "web/stored_name.h"

namespace kv::web {
namespace {

struct TNameCase {
    const char* What;
    std::string Stored;
    std::string Shown;
};

TEST(StoredName, BecomesUtf8) {
    const TNameCase cases[] = {
        {"ASCII unchanged", "Report (final).pdf", "Report (final).pdf"},
        {"empty", "", ""},
        {"accented letters", "r\xE9sum\xE9.txt", "r\u00E9sum\u00E9.txt"},
        {"the euro sign and quotes of 0x80-0x9F", "\x80 \x93q\x94 \x85", "\u20AC \u201Cq\u201D \u2026"},
        {"last letters of both halves", "\x9F\xFF\xA0", "\u0178\u00FF\u00A0"},
        {"Spanish", "a\xF1o \xBF" "d\xF3nde?", "a\u00F1o \u00BFd\u00F3nde?"},
        {"unassigned bytes keep distinct names", std::string("\x81\x8D\x8F\x90\x9D"), "\u0081\u008D\u008F\u0090\u009D"},
    };
    for (const TNameCase& c : cases) EXPECT_EQ(Windows1252ToUtf8(c.Stored), c.Shown) << c.What;
}

}  // namespace
}  // namespace kv::web

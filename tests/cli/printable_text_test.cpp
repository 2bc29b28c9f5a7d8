// What the terminal is shown of a name: controls escaped, text kept.
#include <gtest/gtest.h>

#include "cli/printable_text.h"

namespace kv::cli {
namespace {

TEST(PrintableText, EscapesEveryControlAndKeepsText) {
    struct Case {
        const char* what;
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"plain text", "report 2026.txt", "report 2026.txt"},
        {"line controls", "a\nb\rc\td", "a\\nb\\rc\\td"},
        {"an escape sequence", "x\x1b]0;owned\x07", "x\\x1B]0;owned\\x07"},
        {"DEL", "a\x7f", "a\\x7F"},
        {"CSI encoded in UTF-8 (U+009B)", "a\xC2\x9B" "2J", "a\\x9B2J"},
#ifdef _WIN32
        // Names here are in the ANSI code page, where these bytes are signs ("\x80" is the euro sign in 1252).
        {"a lone byte of the C1 range", "a\x80", "a\x80"},
#else
        {"a lone 8-bit CSI byte", "a\x9B" "2J", "a\\x9B2J"},
        {"lone bytes at both ends of the C1 range", "\x80-\x9F", "\\x80-\\x9F"},
        {"a C1 byte after a cut-off sequence", "\xE2\x9B", "\xE2\\x9B"},
#endif
        {"accented letters", "caf\xC3\xA9 \xC3\xB1", "caf\xC3\xA9 \xC3\xB1"},
        {"a valid character whose last byte is 0x9B (U+201B)", "\xE2\x80\x9B", "\xE2\x80\x9B"},
        {"a four-byte character", "\xF0\x9F\x94\x92", "\xF0\x9F\x94\x92"},
        {"a lone byte that is no control", "a\xFF" "b", "a\xFF" "b"},
    };
    for (const Case& c : cases) EXPECT_EQ(Printable(c.text), c.shown) << c.what;
}

}  // namespace
}  // namespace kv::cli

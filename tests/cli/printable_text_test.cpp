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
        // Format characters: invisible, and the bidirectional ones reorder what is shown.
        {"a right-to-left override (U+202E)", "bidi\xE2\x80\xAEtxt.exe", "bidi\\u202Etxt.exe"},
        {"the isolates (U+2066..U+2069)", "\xE2\x81\xA6" "a\xE2\x81\xA7" "b\xE2\x81\xA8" "c\xE2\x81\xA9",
         "\\u2066a\\u2067b\\u2068c\\u2069"},
        {"a zero-width space and a byte-order mark", "a\xE2\x80\x8B" "b\xEF\xBB\xBF", "a\\u200Bb\\uFEFF"},
        {"a soft hyphen (U+00AD)", "a\xC2\xAD" "b", "a\\u00ADb"},
        {"a tag character (U+E0041)", "a\xF3\xA0\x81\x81", "a\\U000E0041"},
        {"letters beside the format ranges (U+2065, U+2070)", "\xE2\x81\xA5\xE2\x81\xB0", "\xE2\x81\xA5\xE2\x81\xB0"},
    };
    for (const Case& c : cases) EXPECT_EQ(Printable(c.text), c.shown) << c.what;
}

// The progress line shows the end of a long name: cut between characters,
// never inside one, so that no byte of a character (0x9B ends U+201B) is
// left alone for the terminal to read as a control.
TEST(PrintableText, ShortenedTailCutsBetweenCharacters) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t characters;
        std::string shown;
    };
    const Case cases[] = {
        {"short enough", "report.txt.kve", 14, "report.txt.kve"},
        {"plain text", "abcdefghij", 8, "...fghij"},
        {"a character whose last byte is 0x9B at the cut", "abcd\xE2\x80\x9B" "cde", 7, "...\xE2\x80\x9B" "cde"},
        {"counted in characters, not bytes", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 4, "...\xC3\xA9"},
        {"a lone byte counts as one", "abc\x9B" "de", 5, "...de"},
        {"too narrow for any of it", "abcdef", 3, "..."},
    };
    for (const Case& c : cases) EXPECT_EQ(ShortenedTail(c.text, c.characters), c.shown) << c.what;
}

}  // namespace
}  // namespace kv::cli
